/*
 * Resolves a dotted path by walking pointers down the JSON tree one part at a time and copying
 * only the node it ends on.
 */
#include "app/replay/json_path.h"

#include "app/replay/script_line.h"

namespace gloam::replay {

using json = nlohmann::json;

namespace {
const json* step_into(const json& node, const std::string& part) {
  if (node.is_object()) {
    auto it = node.find(part);
    return it == node.end() ? nullptr : &*it;
  }
  // Negative, out-of-range and non-numeric parts count as missing: in a list of 3, "2" is found,
  // "3" and "-1" are not.
  long long i = 0;
  if (node.is_array() && parse_int(part, i) && i >= 0 && i < static_cast<long long>(node.size()))
    return &node[static_cast<size_t>(i)];
  return nullptr;
}
}  // namespace

json find_path(const json& root, const std::string& path) {
  const json* node = &root;
  size_t start = 0;
  while (node) {
    size_t dot = path.find('.', start);
    node = step_into(*node, path.substr(start, dot - start));
    // Tested after the step, so the last part, which has no dot behind it, is still looked up.
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return node ? *node : json(nullptr);
}

std::string path_head(const std::string& path) {
  return path.substr(0, path.find('.'));
}

}  // namespace gloam::replay
