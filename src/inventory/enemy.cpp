// The worm enemy: trigger checks every half second, the path of its side, growth while it
// crawls, and the state table of its animation ends.
#include "inventory/enemy.h"

#include <algorithm>

#include "inventory/inventory.h"
#include "inventory/inventory_internal.h"
#include "platform/log.h"
#include "script/script.h"

namespace gloam {

namespace {

constexpr int ALARM_PATH = 0;   // one step after creation: the path, then the first check
constexpr int ALARM_CHECK = 1;  // trigger checks
constexpr double CRAWL_SPEED = 2;
// What an attack does when it lands (the attack effect runs it at its end, see damage()).
constexpr const char* ATTACK_DAMAGE = "FX=shake,0.2,20;FX=flash,0.2,#FF0000";

struct SideRow {
  const char* side;
  double angle;
  double end_x, end_y;  // last point relative to where the worm stands
  bool random_sign;     // the floor worm turns left or right at random
};

// ORDER: the sides a room file may name.
constexpr SideRow SIDES[] = {
    {"left", -90, -320, 175, false},
    {"right", 90, 320, 175, false},
    {"floor", 0, 112, 290, true},
};

const SideRow* side_row(const std::string& side) {
  for (const SideRow& row : SIDES)
    if (side == row.side) return &row;
  return nullptr;
}

bool is_worm(const oEnemy& e) {
  return e.type == "worm";
}

}  // namespace

bool position_in_view(const rt::Instance& inst) {
  const rt::World& w = inv::W();
  return inst.x >= w.view_x && inst.x <= w.view_x + w.view_w && inst.y >= w.view_y &&
         inst.y <= w.view_y + w.view_h;
}

void oEnemy::on_create() {
  type = "worm";
  state = "wait";
  side = "left";
  hp = 1;
  delay = 20;
  trigger = {"view", "", ""};
  command.clear();
  scale = 0.1;
  visible = false;
  image_speed = 0.05;
  sprite_index = sprite_named("spr_worm_out");
  alarm[ALARM_PATH] = 1;
}

void oEnemy::on_alarm(int slot) {
  if (slot == ALARM_PATH) {
    // Only worms have behaviour. Any other type could never come out nor be shot, yet would keep
    // the radar busy all visit: it leaves the room at once.
    if (!is_worm(*this)) {
      platform::log_line("oEnemy: type [" + type + "] has no behaviour, removed");
      return inv::W().destroy(this);
    }
    build_path();
    alarm[ALARM_CHECK] = 1;
  } else if (slot == ALARM_CHECK && state == "wait") {
    check_triggers();
  }
}

// A side that is none of the three gets a path without points: the worm comes out where it
// stands and attacks there at once.
void oEnemy::build_path() {
  path_ = std::make_shared<rt::Path>();
  path_->smooth = true;
  path_->precision = 4;
  const SideRow* row = side_row(side);
  if (!row) {
    platform::log_line("oEnemy: unknown side [" + side + "], it attacks where it stands");
    return;
  }
  const double sign = row->random_sign ? (inv::W().irandom(1) == 0 ? -1 : 1) : 1;
  image_angle = row->angle;
  path_->points = {{0, 0, 10}, {row->end_x * sign, row->end_y, 100}};
}

void oEnemy::check_triggers() {
  bool all = true;
  for (const std::string& slot : trigger) {
    if (slot.empty()) continue;
    if (slot == "view") {
      inv::W().randomize();
      const bool lucky = inv::W().random(100) <= delay;
      all = all && position_in_view(*this) && lucky;
    } else {
      all = false;
    }
  }
  if (!all) {
    alarm[ALARM_CHECK] = R / 2;
    return;
  }
  state = "idle";
  on_animation_end();
  visible = true;
}

void oEnemy::on_step() {
  if (state == "move") {
    const bool moving = path.active() && path.path->length() > 0;
    scale = 0.1 + (moving ? std::clamp(path.position, 0.0, 1.0) : 1.0);
  }
  image_xscale = image_yscale = scale;
}

void oEnemy::set_state(const std::string& s, const char* sprite_name) {
  state = s;
  sprite_index = sprite_named(sprite_name);
  image_index = 0;
}

void oEnemy::start_moving() {
  set_state("move", "spr_worm_move");
  image_speed = 0.2;
  inv::W().path_start(*this, path_, CRAWL_SPEED, rt::PathEnd::Stop, false);
}

void oEnemy::attack_lands() {
  rt::Instance* fx = inv::make_effect("spr_worm_attack_2", x, y, image_angle);
  if (fx)
    damage(fx);
  else
    COMMAND(controller(), std::string(ATTACK_DAMAGE));
  if (!is_null(Value(command))) COMMAND(this, command);
  inv::W().destroy(this);
}

void oEnemy::dies() {
  G().KILLS += 1;
  if (!is_null(Value(command))) COMMAND(this, command);
  inv::W().destroy(this);
}

void oEnemy::on_animation_end() {
  image_index = 0;
  if (state == "idle") {
    set_state("out", "spr_worm_out");
    image_speed = 0.2;
  } else if (state == "out") {
    start_moving();
  } else if (state == "attack") {
    attack_lands();
  } else if (state == "death") {
    dies();
  }
}

void oEnemy::on_path_end() {
  if (state == "move") set_state("attack", "spr_worm_attack");
}

// Hits count only while it crawls or attacks; a fatal hit stops it where it is.
void oEnemy::on_user(int n) {
  if (n != 0 || !visible) return;
  if (state != "move" && state != "attack") return;
  hp -= 1;
  inv::make_effect("spr_blood_worm", x, y, image_angle);
  if (hp > 0) return;
  rt::World::path_end(*this);
  set_state("death", "spr_worm_death");
}

void oEnemy::dump_fields(nlohmann::json& out) const {
  out["fields"] = {{"type", type},   {"state", state},     {"side", side},       {"hp", hp},
                   {"delay", delay}, {"trigger", trigger}, {"command", command}, {"scale", scale}};
}

}  // namespace gloam
