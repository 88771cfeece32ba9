// The gun: the controller's left press, the shot and what it hits, the attack's damage, and the
// radar that follows the nearest enemy.
#include <vector>

#include "inventory/enemy.h"
#include "inventory/inventory.h"
#include "inventory/inventory_internal.h"
#include "scene/scene.h"

namespace gloam {

namespace {

// The controller's collision box at the pointer (the cursor's); a point box without a cursor.
rt::BBox shot_box() {
  rt::BBox box{inv::pointer_x(), inv::pointer_y(), inv::pointer_x() + 1, inv::pointer_y() + 1};
  ControllerState* c = controller();
  if (c) {
    const double x = c->x, y = c->y;
    c->x = inv::pointer_x();
    c->y = inv::pointer_y();
    inv::W().bbox(*c, box);
    c->x = x;
    c->y = y;
  }
  return box;
}

std::vector<rt::Instance*> under_shot(const rt::BBox& box, const char* kind) {
  const rt::Kind* k = rt::find_kind(kind);
  return k ? inv::W().instances_in(box, k) : std::vector<rt::Instance*>{};
}

void hit_chained(oQuiraChained& q) {
  q.hp -= 1;
  inv::make_effect("spr_blood", inv::pointer_x(), inv::pointer_y(), 0);
  if (q.hp == 2) inv::run_as(controller(), "dialog=show,304");
  if (q.hp == 0) inv::run_as(controller(), "dialog=show,1000");
}

bool is_sprite(const rt::Instance& i, const char* name) {
  return i.sprite_index >= 0 && i.sprite_index == sprite_named(name);
}

// A chain drawn unmirrored is the left one. VAR: 0 both hold, 2 left broken, 4 right broken,
// 6 free; the second break frees the character.
void break_chain(OBJECT& chain) {
  chain.sprite_index = sprite_named("spr_Chain_left_broken");
  const rt::Kind* k = rt::find_kind("oQuiraChained");
  std::vector<rt::Instance*> found = k ? inv::W().instances(k) : std::vector<rt::Instance*>{};
  if (found.empty()) return;
  auto* q = static_cast<oQuiraChained*>(found.front());
  const bool left = chain.image_xscale == 1;
  const double first = left ? 2 : 4, other_broken = left ? 4 : 2;
  if (q->VAR == 0) {
    q->VAR = first;
  } else if (q->VAR == other_broken) {
    q->VAR = 6;
    inv::run_as(&chain, "dialog=show,305");
  } else {
    return;
  }
  q->frame = q->VAR;
}

bool reacts_to_bullets(const rt::Instance& i) {
  return (is_sprite(i, "spr_handler") && i.image_index < 2) || is_sprite(i, "spr_Chain_left");
}

// Of the hotspots under the shot, the one that reacts to bullets (a lever or a chain).
void hit_hotspot(const rt::BBox& box) {
  for (rt::Instance* i : under_shot(box, "OBJECT")) {
    if (!reacts_to_bullets(*i)) continue;
    if (is_sprite(*i, "spr_handler"))
      i->image_index += 1;
    else
      break_chain(static_cast<OBJECT&>(*i));
    return;
  }
}

}  // namespace

void shoot() {
  ControllerState& c = inv::ctl();
  if (c.bullets <= 0) {
    inv::play_once("sound_Emptygun");
    inv::run_as(controller(), "fusion.fast=12,11");
    return;
  }
  c.bullets -= 1;
  inv::play_once("sound_Gunshot");
  const rt::BBox box = shot_box();
  std::vector<rt::Instance*> chained = under_shot(box, "oQuiraChained");
  if (!chained.empty()) hit_chained(*static_cast<oQuiraChained*>(chained.front()));
  std::vector<rt::Instance*> worms = under_shot(box, "oEnemy");
  if (!worms.empty())
    worms.front()->on_user(0);
  else
    hit_hotspot(box);
  inv::make_effect("spr_gun_spark", inv::pointer_x(), inv::pointer_y(), 0);
}

void damage(rt::Instance* fx) {
  if (auto* o = dynamic_cast<OBJECT*>(fx)) o->command = "FX=shake,0.2,20;FX=flash,0.2,#FF0000";
}

namespace inv {

// The controller's left press, after the instances' own press handlers of the step.
void left_press() {
  ControllerState& c = ctl();
  if (c.single_tap == 0 || dialog_open()) return;
  if (holding_gun()) {
    if (c.weapon_ready == 1) {
      shoot();
      c.weapon_ready = 0;
    } else {
      play_once("sound_Emptygun");
    }
    if (c.alarm[2] <= 0) c.alarm[2] = static_cast<int>(c.weapon_delay);
    return;
  }
  if (c.inventory == 0) G().item_hold = -1;
}

namespace {

// Level 1 is no enemy, 6 the nearest; exactly 1000 pixels keeps the level it had.
double radar_level(double gap, double current) {
  if (gap > 4000) return 2;
  if (gap > 3000) return 3;
  if (gap > 2000) return 4;
  if (gap > 1000) return 5;
  if (gap < 1000) return 6;
  return current;
}

double enemy_gap(const rt::Instance& enemy) {
  const rt::BBox me = shot_box();
  rt::BBox them;
  if (!W().bbox(enemy, them)) them = {enemy.x, enemy.y, enemy.x, enemy.y};
  return std::max(1.0, rt::World::box_gap(me, them));
}

}  // namespace

void radar_step() {
  ControllerState& c = ctl();
  const rt::Kind* k = rt::find_kind("oEnemy");
  rt::Instance* near = k ? W().nearest_position(pointer_x(), pointer_y(), k) : nullptr;
  c.radar = near ? radar_level(enemy_gap(*near), c.radar) : 1;
  c.radar_i += c.radar_s;
  if (c.radar_i >= c.radar) {
    c.radar_i = c.radar;
    c.radar_s = -c.radar_s;
  } else if (c.radar_i <= 0) {
    c.radar_i = 0;
    c.radar_s = -c.radar_s;
  }
}

}  // namespace inv

}  // namespace gloam
