// The plain hotspot: defaults and first identity, glide and turn, hover, leave, press, draw.
#include <string>

#include "content/value.h"
#include "controller/held_item.h"
#include "controller/hooks.h"
#include "controller/state.h"
#include "scene/scene.h"
#include "scene/scene_services.h"
#include "script/script.h"

namespace gloam {

namespace scene {

bool pointer_blocked() {
  const ControllerState* c = controller();
  if (!c) return true;
  return c->WAIT != 0 || c->inventory != 0 || (!c->FX.empty() && c->FX != "alarm") ||
         pointer_on_hud();
}

}  // namespace scene

// Defaults first, then the identity from the kind's default depth and sprite: the room file's
// keys apply only afterwards, so a first visit's identity never names the file's "z" or "sprite".
void OBJECT::on_create() {
  ID.clear();
  name.clear();
  item = 0;
  title1.clear();
  trigger.clear();
  command.clear();
  else1.clear();
  color = scene::WHITE;
  VAR = 0;
  rotate = 0;
  sprite_index = default_sprite();
  depth = default_depth();
  NAME = object_identity(*this);
  image_speed = 0;
  move_x = x;
  move_y = y;
}

void OBJECT::on_step() {
  glide_and_turn();
}

// No shortest-way wrap and no snapping: each axis walks one unit per step, so a target a
// fractional distance away makes the hotspot rock by one unit (content relies on whole targets).
void OBJECT::glide_and_turn() {
  if (image_angle != rotate) image_angle += image_angle > rotate ? -1 : 1;
  if (y != move_y) y += y < move_y ? 1 : -1;
  if (x != move_x) x += x < move_x ? 1 : -1;
}

// Over a HUD button the hotspot under it is no target: the cursor shows the plain pointer.
void OBJECT::on_hover() {
  if (dialog_showing() || !controller() || controller()->inventory != 0) return;
  if (pointer_on_hud()) {
    controller()->image_index = 0;
    return;
  }
  if (!command.empty()) controller()->image_index = 4;
}

// A tint from the room file or a command is lost once the pointer has passed over the hotspot.
void OBJECT::on_leave() {
  if (controller()) controller()->image_index = 0;
  image_blend = color;
}

void OBJECT::on_left_press() {
  hotspot_press();
}

// The held item is cleared last so that the condition and command still see it.
void OBJECT::hotspot_press() {
  if (scene::pointer_blocked() || dialog_showing()) return;
  close_menus();
  if (holding_gun()) return;
  std::string look_label, look_command;
  if (item > 0) {
    look_label = "LOOK AT";
    look_command = "item.info=" + number_to_text(item);
  }
  if (title1.empty()) {
    COMMAND(this, TRIGGER(this, trigger) ? command : else1);
  } else {
    Menu(x, y - 30 * G().SCALE, title1, trigger, command, else1, look_label, look_command);
  }
  G().item_hold = -1;
}

void OBJECT::on_draw() {
  rt::Instance::on_draw();
  const auto& in = rt::world().input();
  if (name.empty() || !in.key(platform::Key::Alt) || !scene::renderer()) return;
  platform::TextStyle style;
  style.color = scene::WHITE;
  style.alpha = 1;
  scene::renderer()->text(x, y, name, style);
}

void OBJECT::dump_fields(nlohmann::json& out) const {
  out["NAME"] = NAME;
  out["ID"] = ID;
  out["VAR"] = VAR;
  out["command"] = command;
  out["trigger"] = trigger;
  out["else1"] = else1;
  out["title1"] = title1;
  out["rotate"] = rotate;
  out["move_x"] = move_x;
  out["move_y"] = move_y;
  nlohmann::json fields = nlohmann::json::object();
  fields["name"] = name;
  fields["item"] = item;
  fields["color"] = color;
  if (background >= 0 && scene::assets())
    fields["background"] = scene::assets()->picture_name(background);
  dump_kind_fields(fields);
  out["fields"] = fields;
}

}  // namespace gloam
