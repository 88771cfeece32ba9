// oFX: a one-shot effect sprite, drawn over everything, that may run a command at its end.
#include "runtime/world.h"
#include "scene/scene_kinds.h"
#include "script/script.h"

namespace gloam {

void oFX::on_create() {
  OBJECT::on_create();
  image_speed = 0.1;
}

void oFX::on_draw_end() {
  rt::Instance::on_draw();
}

void oFX::on_animation_end() {
  if (!command.empty()) COMMAND(this, command);
  rt::world().destroy(this);
}

}  // namespace gloam
