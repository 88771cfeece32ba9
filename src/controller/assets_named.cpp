/*
 * Finds asset indexes by name through one shared helper, to which each public function passes the
 * platform::Assets member to call.
 */
#include "controller/assets_named.h"

#include <string_view>

#include "platform/assets.h"
#include "runtime/world.h"

namespace gloam {
namespace {

using Find = int (platform::Assets::*)(std::string_view name) const;

int named(Find find, std::string_view name) {
  // The asset set is fetched on each call, so no pointer outlives a change of world.
  const platform::Assets* a = rt::has_world() ? rt::world().services().assets : nullptr;
  return a ? (a->*find)(name) : -1;
}

}  // namespace

int sprite_named(std::string_view name) {
  return named(&platform::Assets::sprite, name);
}
int picture_named(std::string_view name) {
  return named(&platform::Assets::picture, name);
}
int sound_named(std::string_view name) {
  return named(&platform::Assets::sound, name);
}
int font_named(std::string_view name) {
  return named(&platform::Assets::font, name);
}

}  // namespace gloam
