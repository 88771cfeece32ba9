// Instance queries and the default draw.
#include "runtime/instance.h"

#include "runtime/kinds.h"
#include "runtime/world.h"

namespace gloam::rt {

bool Instance::is_a(const Kind* k) const {
  return kind != nullptr && kind->derives_from(k);
}

bool Instance::is_a(std::string_view kind_name) const {
  return is_a(find_kind(kind_name));
}

std::string_view Instance::kind_name() const {
  return kind == nullptr ? std::string_view() : std::string_view(kind->name);
}

// Kinds that draw nothing special show their own sprite as it stands.
void Instance::on_draw() {
  if (sprite_index < 0 || !has_world()) return;
  platform::Renderer* r = world().services().renderer;
  if (r == nullptr) return;
  r->sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend,
            image_alpha);
}

void Instance::draw_additive() {
  if (!has_world()) return;
  platform::Renderer* r = world().services().renderer;
  if (r == nullptr) return;
  r->set_blend(platform::Blend::Add);
  Instance::on_draw();
  r->set_blend(platform::Blend::Normal);
}

}  // namespace gloam::rt
