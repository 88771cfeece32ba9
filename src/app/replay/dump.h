// The state dump of gloam-replay: one JSON object of the world, the controller, the global
// tables and what happened since the previous dump. Built section by section so that `until`
// can look at one section without building all of them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "app/replay/session.h"

namespace gloam::replay {

// One top-level section of the dump by its key ("controller", "globals", "instances" …);
// null for a key that is not a section.
nlohmann::json dump_section(Session& s, const std::string& key);
// The whole dump; with `draws`, also the draw calls of the last frame.
nlohmann::json dump_all(Session& s, bool draws);

}  // namespace gloam::replay
