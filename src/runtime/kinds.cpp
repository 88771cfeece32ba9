// The kind registry. Records live for the whole program so that Kind pointers held by instances
// and queries never dangle.
#include "runtime/kinds.h"

#include <deque>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "platform/log.h"

namespace gloam::rt {
namespace {

// Looked up by a view of the name, without making a string of it.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Registry {
  std::deque<Kind> kinds;  // stable addresses, registration order
  std::unordered_map<std::string, const Kind*, NameHash, std::equal_to<>> by_name;
};

// Built on the first call, so registration during static initialization works in any file order.
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

bool Kind::derives_from(const Kind* k) const {
  if (k == nullptr) return false;
  // Starts at this kind itself, so a kind counts as derived from itself.
  for (const Kind* c = this; c != nullptr; c = c->parent) {
    if (c == k) return true;
  }
  return false;
}

const Kind* register_kind(std::string name, std::string_view parent,
                          std::function<std::unique_ptr<Instance>()> make, bool watches_view) {
  Registry& r = registry();
  if (auto it = r.by_name.find(name); it != r.by_name.end()) return it->second;
  const Kind* base = parent.empty() ? nullptr : find_kind(parent);
  if (!parent.empty() && base == nullptr) {
    platform::log_line("kind " + name + ": unknown parent " + std::string(parent));
  }
  Kind& k = r.kinds.emplace_back();
  k.name = std::move(name);
  k.parent = base;
  k.make = std::move(make);
  k.index = static_cast<int>(r.kinds.size()) - 1;
  k.watches_view = watches_view;
  r.by_name.emplace(k.name, &k);
  return &k;
}

const Kind* find_kind(std::string_view name) {
  const Registry& r = registry();
  auto it = r.by_name.find(name);
  return it == r.by_name.end() ? nullptr : it->second;
}

// Registration order; a kind's position here is the number room saves write as "o".
std::vector<const Kind*> all_kinds() {
  std::vector<const Kind*> out;
  for (const Kind& k : registry().kinds) out.push_back(&k);
  return out;
}

}  // namespace gloam::rt
