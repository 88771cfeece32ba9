// The sections of the dump that need more than a line each (dump.cpp assembles them).
#pragma once

#include <nlohmann/json.hpp>

#include "app/replay/session.h"

namespace gloam::replay {

nlohmann::json dump_controller(Session& s);  // null while there is no controller
nlohmann::json dump_globals();
nlohmann::json dump_instances(Session& s);
nlohmann::json dump_instance(Session& s, const rt::Instance& inst);
nlohmann::json dump_dialog(Session& s);  // null while no dialog is open

}  // namespace gloam::replay
