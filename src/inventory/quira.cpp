// The two scripted characters: the chained one, whose frames follow its chains, and the phantom,
// which turns and runs once its triggers hold or the flashlight finds it.
#include <cmath>

#include "inventory/enemy.h"
#include "inventory/inventory_internal.h"
#include "script/script.h"

namespace gloam {

namespace {

constexpr int PHANTOM_ALARM_TURN = 0;   // turn left again
constexpr int PHANTOM_ALARM_CHECK = 1;  // trigger checks
constexpr double RUN_SPEED = 15;

bool pointer_over(const rt::Instance& inst) {
  rt::BBox b;
  if (!inv::W().bbox(inst, b)) return false;
  const double px = inv::pointer_x(), py = inv::pointer_y();
  return px >= b.left && px < b.right && py >= b.top && py < b.bottom;
}

bool box_outside_view(const rt::Instance& inst) {
  rt::BBox b;
  if (!inv::W().bbox(inst, b)) return !position_in_view(inst);
  const rt::World& w = inv::W();
  return b.right <= w.view_x || b.left >= w.view_x + w.view_w || b.bottom <= w.view_y ||
         b.top >= w.view_y + w.view_h;
}

}  // namespace

bool in_flashlight(const rt::Instance& inst) {
  const ControllerState& c = inv::ctl();
  return c.LIGHT == 0 && c.FOCO != 0 && pointer_over(inst);
}

// --- the chained character ---

void oQuiraChained::on_create() {
  OBJECT::on_create();
  frame = 0;
  frame_speed = 0.1;
  hp = 3;
  focus = 0;
  image_speed = 0;
}

// Two frames per chain state; a state changed from outside (a restored VAR) starts at its first
// frame rather than playing the frames below it.
void oQuiraChained::on_step() {
  frame += frame_speed;
  if (frame >= VAR + 2 || frame < VAR) frame = VAR;
  image_index = std::floor(frame);
  image_speed = 0;
  if (focus == 0 && in_flashlight(*this)) {
    focus = 1;
    inv::run_as(this, "dialog=show,100");
  }
}

void oQuiraChained::dump_kind_fields(nlohmann::json& fields) const {
  fields["frame"] = frame;
  fields["frame_speed"] = frame_speed;
  fields["hp"] = hp;
  fields["focus"] = focus;
}

// --- the phantom ---

int oQuiraPhantom::default_sprite() const {
  return sprite_named("spr_kidquira_idle");
}

void oQuiraPhantom::on_create() {
  OBJECT::on_create();
  focus = 0;
  image_speed = 0.7;
  EnemyFields::trigger = {"view", "", ""};
  alarm[PHANTOM_ALARM_CHECK] = 1;
}

void oQuiraPhantom::set_sprite(const char* name, double speed) {
  sprite_index = sprite_named(name);
  image_speed = speed;
}

// "mouse.over" ends the checks for good: the phantom then waits for the flashlight.
void oQuiraPhantom::check_triggers() {
  bool all = true;
  for (const std::string& slot : EnemyFields::trigger) {
    if (slot == "mouse.over") return;
    if (slot.empty()) continue;
    all = all && slot == "view" && position_in_view(*this);
  }
  focus = 1;
  if (!all) {
    alarm[PHANTOM_ALARM_CHECK] = R / 2;
    return;
  }
  image_index = 0;
  sprite_index = sprite_named("spr_kidquira_turnleft");
  alarm[PHANTOM_ALARM_TURN] = 2 * R;
}

void oQuiraPhantom::on_alarm(int slot) {
  if (slot == PHANTOM_ALARM_CHECK) return check_triggers();
  if (slot == PHANTOM_ALARM_TURN) set_sprite("spr_kidquira_turnleft", 1);
}

// Keeps the hotspot's glide toward where it was placed, which holds a runner back by a pixel.
void oQuiraPhantom::on_step() {
  OBJECT::on_step();
  if (focus == 0 && in_flashlight(*this)) {
    focus = 1;
    image_index = 0;
    sprite_index = sprite_named("spr_kidquira_headsup");
  }
  if (sprite_index >= 0 && sprite_index == sprite_named("spr_kidquira_run") &&
      box_outside_view(*this)) {
    if (!is_null(Value(command))) COMMAND(this, command);
    inv::ctl().noise = 0.2;
    inv::W().destroy(this);
  }
}

void oQuiraPhantom::on_animation_end() {
  const int s = sprite_index;
  if (s < 0) return;
  if (s == sprite_named("spr_kidquira_headsup")) {
    set_sprite("spr_kidquira_armsup", 1);
  } else if (s == sprite_named("spr_kidquira_armsup")) {
    image_speed = 0;
    alarm[PHANTOM_ALARM_TURN] = R;
    inv::run_as(this, "FX=flash,1,#FFFFFF");
  } else if (s == sprite_named("spr_kidquira_turnleft")) {
    set_sprite("spr_kidquira_run", 1);
    hspeed = -RUN_SPEED * image_xscale;
  }
}

void oQuiraPhantom::dump_kind_fields(nlohmann::json& fields) const {
  fields["focus"] = focus;
  fields["trigger"] = EnemyFields::trigger;
  fields["sprite_state"] =
      inv::W().services().assets ? inv::W().services().assets->sprite_name(sprite_index) : "";
}

}  // namespace gloam
