#include "controller/assets_named.h"

#include "platform/assets.h"
#include "runtime/world.h"

namespace gloam {
namespace {

const platform::Assets* assets() {
  return rt::has_world() ? rt::world().services().assets : nullptr;
}

}  // namespace

int sprite_named(const std::string& name) {
  const platform::Assets* a = assets();
  return a ? a->sprite(name) : -1;
}

int picture_named(const std::string& name) {
  const platform::Assets* a = assets();
  return a ? a->picture(name) : -1;
}

int sound_named(const std::string& name) {
  const platform::Assets* a = assets();
  return a ? a->sound(name) : -1;
}

int font_named(const std::string& name) {
  const platform::Assets* a = assets();
  return a ? a->font(name) : -1;
}

}  // namespace gloam
