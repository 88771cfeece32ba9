// The kind registry: every object kind by its name, with its parent, so that content creates
// kinds by name and queries cover a kind with all kinds derived from it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/instance.h"

namespace gloam::rt {

struct Kind {
  std::string name;
  const Kind* parent = nullptr;
  std::function<std::unique_ptr<Instance>()> make;
  // Registration order from 0: the world keeps its instances of each kind under this number.
  int index = -1;
  // False when the kind's class has no left-the-view handler of its own: the world then skips
  // the view test after its movement, which nothing would hear.
  bool watches_view = true;

  // True when this kind is k or derives from k.
  bool derives_from(const Kind* k) const;
};

// Registers a kind; the parent must have been registered before (or be empty for none).
// Registering the same name twice replaces nothing and returns the existing record.
const Kind* register_kind(std::string name, std::string_view parent,
                          std::function<std::unique_ptr<Instance>()> make,
                          bool watches_view = true);
// The kind with that name, or nullptr.
const Kind* find_kind(std::string_view name);
// Every registered kind (for tests and tools).
std::vector<const Kind*> all_kinds();

// Registers class T under `name` with parent `parent` ("" for none).
template <class T>
const Kind* register_kind_of(std::string name, std::string_view parent) {
  // &T::on_outside_view names the class that declares the handler T has.
  constexpr bool watches = !std::is_same_v<decltype(&T::on_outside_view), void (Instance::*)()>;
  return register_kind(
      std::move(name), parent, [] { return std::make_unique<T>(); }, watches);
}

}  // namespace gloam::rt
