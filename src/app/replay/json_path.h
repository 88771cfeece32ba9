// Dotted paths into a dump: "controller.FX", "globals.FASE.5", "instances.0.fields.state".
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace gloam::replay {

// The node the path names, or null when any part of it is missing. Map keys are matched
// exactly; a part that is a whole number indexes a list.
nlohmann::json find_path(const nlohmann::json& root, const std::string& path);
// The first part of a path ("controller" of "controller.FX").
std::string path_head(const std::string& path);

}  // namespace gloam::replay
