// oNav: a navigation arrow along an edge of the view. It is sized one step after creation (after
// the room file's keys), shows arrow cursors and obeys the NAV switch.
#include "controller/hooks.h"
#include "runtime/world.h"
#include "scene/scene_kinds.h"
#include "scene/scene_services.h"

namespace gloam {

int oNav::default_sprite() const {
  return sprite_named(NAV_SPRITE);
}

void oNav::on_create() {
  OBJECT::on_create();
  alarm[0] = 1;
}

// An arrow the room file scaled keeps its scale; one left at 1 stretches along its edge.
void oNav::on_alarm(int slot) {
  if (slot != 0 || image_xscale != 1 || image_yscale != 1) return;
  image_xscale = 1.875;
  image_yscale = (image_angle == 0 ? rt::World::view_h : rt::World::view_w) / 32;
}

void oNav::on_hover() {
  ControllerState* c = controller();
  if (!c || c->NAV == 0 || dialog_showing()) return;
  if (pointer_on_hud()) return on_leave();
  if (scene::pointer_blocked()) return;
  if (image_angle != 0) {
    c->image_index = 1;
  } else {
    const double middle = rt::world().view_x + rt::World::view_w / 2;
    c->image_index = x < middle ? 2 : 3;
  }
  c->image_blend = scene::RED;
}

void oNav::on_leave() {
  ControllerState* c = controller();
  if (!c) return;
  c->image_index = 0;
  c->image_blend = scene::WHITE;
}

void oNav::on_left_press() {
  if (controller() && controller()->NAV == 0) return;
  hotspot_press();
}

}  // namespace gloam
