// One map of a room file's "objs" list turned into an instance: the kind, the create position,
// then every present key in a fixed order. A null value (missing, -1 or "") leaves the kind's
// default; so does a value of the wrong type, with a debug line for the content author.
#include <cmath>
#include <string>

#include "content/tree.h"
#include "content/value.h"
#include "controller/assets_named.h"
#include "controller/state.h"
#include "platform/log.h"
#include "rooms/rooms.h"
#include "runtime/world.h"
#include "scene/scene.h"

namespace gloam {

namespace {

// A number, or text that reads as one; anything else is refused.
bool number_of(const std::string& key, const Value& v, double& out) {
  if (v.is_number()) {
    out = v.number();
    return true;
  }
  if (v.is_text() && text_is_number(v.text())) {
    out = text_to_number(v.text());
    return true;
  }
  platform::log_line("room object key [" + key + "] is not a number: " + v.text());
  return false;
}

OBJECT* hotspot(rt::Instance& i) {
  return dynamic_cast<OBJECT*>(&i);
}
EnemyFields* enemy(rt::Instance& i) {
  return dynamic_cast<EnemyFields*>(&i);
}

using Apply = void (*)(rt::Instance& inst, const std::string& key, const Value& v);

// Applies a numeric key through a setter when the value reads as a number.
template <class Set>
void with_number(const std::string& key, const Value& v, Set set) {
  double n = 0;
  if (number_of(key, v, n)) set(n);
}

void k_sprite(rt::Instance& i, const std::string&, const Value& v) {
  const int s = sprite_named("spr_" + v.text());
  if (s >= 0) i.sprite_index = s;
}
void k_background(rt::Instance& i, const std::string&, const Value& v) {
  const int p = picture_named("bg_" + v.text());
  if (p >= 0 && hotspot(i)) hotspot(i)->background = p;
}
// A negative scale mirrors horizontally only.
void k_scale(rt::Instance& i, const std::string& k, const Value& v) {
  with_number(k, v, [&](double n) {
    i.image_xscale = n;
    i.image_yscale = std::fabs(n);
  });
}
void k_z(rt::Instance& i, const std::string& k, const Value& v) {
  with_number(k, v, [&](double n) { i.depth = n; });
}
void k_scale_x(rt::Instance& i, const std::string& k, const Value& v) {
  with_number(k, v, [&](double n) { i.image_xscale = n; });
}
void k_scale_y(rt::Instance& i, const std::string& k, const Value& v) {
  with_number(k, v, [&](double n) { i.image_yscale = n; });
}
void k_visible(rt::Instance& i, const std::string&, const Value& v) {
  i.visible = is_true(v);
}
void k_image_speed(rt::Instance& i, const std::string& k, const Value& v) {
  with_number(k, v, [&](double n) { i.image_speed = n; });
}
// A frame given by the room stands still.
void k_image_index(rt::Instance& i, const std::string& k, const Value& v) {
  with_number(k, v, [&](double n) {
    i.image_index = n;
    i.image_speed = 0;
  });
}
// Only the current angle: the rotation target stays 0, so a hotspot turns back upright.
void k_image_angle(rt::Instance& i, const std::string& k, const Value& v) {
  with_number(k, v, [&](double n) { i.image_angle = n; });
}
void k_image_blend(rt::Instance& i, const std::string&, const Value& v) {
  i.image_blend = html_color(v);
}
void k_item(rt::Instance& i, const std::string& k, const Value& v) {
  if (OBJECT* h = hotspot(i)) with_number(k, v, [&](double n) { h->item = n; });
}
void k_title(rt::Instance& i, const std::string&, const Value& v) {
  if (OBJECT* h = hotspot(i)) h->title1 = v.text();
}
void k_trigger(rt::Instance& i, const std::string&, const Value& v) {
  if (OBJECT* h = hotspot(i)) h->trigger = v.text();
}
// Hotspots and enemies both run a command; a kind that is both keeps the hotspot's.
void k_command(rt::Instance& i, const std::string&, const Value& v) {
  if (OBJECT* h = hotspot(i))
    h->command = v.text();
  else if (EnemyFields* e = enemy(i))
    e->command = v.text();
}
void k_command2(rt::Instance& i, const std::string&, const Value& v) {
  if (OBJECT* h = hotspot(i)) h->command2 = Value(v.text());
}
void k_else(rt::Instance& i, const std::string&, const Value& v) {
  if (OBJECT* h = hotspot(i)) h->else1 = v.text();
}
void k_var(rt::Instance& i, const std::string& k, const Value& v) {
  if (OBJECT* h = hotspot(i)) with_number(k, v, [&](double n) { h->VAR = n; });
}
// The alarm fires a quarter of a second after the room is populated.
void k_alarm(rt::Instance& i, const std::string& k, const Value& v) {
  with_number(k, v, [&](double n) {
    if (n >= 0 && n < rt::ALARM_COUNT && std::floor(n) == n)
      i.alarm[static_cast<int>(n)] = R / 4;
    else
      platform::log_line("room object key [alarm] has no slot " + v.text());
  });
}
void k_id(rt::Instance& i, const std::string&, const Value& v) {
  if (OBJECT* h = hotspot(i)) h->ID = v.text();
}
void k_name(rt::Instance& i, const std::string&, const Value& v) {
  if (OBJECT* h = hotspot(i)) h->name = v.text();
}
void k_enemy_type(rt::Instance& i, const std::string&, const Value& v) {
  if (EnemyFields* e = enemy(i)) e->type = v.text();
}
void k_enemy_hp(rt::Instance& i, const std::string& k, const Value& v) {
  if (EnemyFields* e = enemy(i)) with_number(k, v, [&](double n) { e->hp = n; });
}
void k_enemy_side(rt::Instance& i, const std::string&, const Value& v) {
  if (EnemyFields* e = enemy(i)) e->side = v.text();
}
template <int Slot>
void k_enemy_trigger(rt::Instance& i, const std::string&, const Value& v) {
  if (EnemyFields* e = enemy(i)) e->trigger[Slot] = v.text();
}

using Form = ObjectKeyForm;
using Readers = ObjectKeyReaders;

struct KeyRow {
  const char* key;
  Form form;
  Readers readers;
  Apply apply;  // nullptr: read before the instance exists (its kind and create position)
};
// ORDER: the order keys apply in. "scale.x"/"scale.y" after "scale" and "image.index" after
// "image.speed" decide which wins; the enemy keys apply last, to the enemy kinds only.
constexpr KeyRow OBJECT_KEYS[] = {
    {"type", Form::Text, Readers::All, nullptr},
    {"x", Form::Number, Readers::All, nullptr},
    {"y", Form::Number, Readers::All, nullptr},
    {"sprite", Form::Text, Readers::All, k_sprite},
    {"background", Form::Text, Readers::Hotspots, k_background},
    {"scale", Form::Number, Readers::All, k_scale},
    {"z", Form::Number, Readers::All, k_z},
    {"scale.x", Form::Number, Readers::All, k_scale_x},
    {"scale.y", Form::Number, Readers::All, k_scale_y},
    {"visible", Form::Truth, Readers::All, k_visible},
    {"image.speed", Form::Number, Readers::All, k_image_speed},
    {"image.index", Form::Number, Readers::All, k_image_index},
    {"image.angle", Form::Number, Readers::All, k_image_angle},
    {"image.blend", Form::Color, Readers::All, k_image_blend},
    {"item", Form::Whole, Readers::Hotspots, k_item},
    {"title", Form::TextOrNumber, Readers::Hotspots, k_title},
    {"trigger", Form::Condition, Readers::Hotspots, k_trigger},
    {"command", Form::Command, Readers::HotspotsAndEnemies, k_command},
    {"command.2", Form::Command, Readers::Hotspots, k_command2},
    {"else", Form::Command, Readers::Hotspots, k_else},
    {"var", Form::Number, Readers::Hotspots, k_var},
    {"alarm", Form::Whole, Readers::All, k_alarm},
    {"id", Form::TextOrNumber, Readers::Hotspots, k_id},
    {"name", Form::TextOrNumber, Readers::Hotspots, k_name},
    {"enemy.type", Form::Text, Readers::Enemies, k_enemy_type},
    {"enemy.hp", Form::Number, Readers::Enemies, k_enemy_hp},
    {"enemy.side", Form::Text, Readers::Enemies, k_enemy_side},
    {"enemy.trigger.1", Form::Text, Readers::Enemies, k_enemy_trigger<0>},
    {"enemy.trigger.2", Form::Text, Readers::Enemies, k_enemy_trigger<1>},
    {"enemy.trigger.3", Form::Text, Readers::Enemies, k_enemy_trigger<2>},
};

// A create coordinate is taken as read: missing (or not a number) gives -1.
double coordinate(const Tree& entry, const char* key) {
  const Value v = value_of(json_key(entry, key));
  if (v.is_number()) return v.number();
  if (v.is_text() && text_is_number(v.text())) return text_to_number(v.text());
  return -1;
}

// The controller is never made from content: a second one would take over the game's state.
const rt::Kind* entry_kind(const Tree& entry) {
  const Value type = value_of(json_key(entry, "type"));
  if (is_null(type)) return rt::find_kind("OBJECT");
  const std::string name = type.text();
  return name == "SYSTEM" ? nullptr : rt::find_kind(name);
}

}  // namespace

std::vector<ObjectKey> object_keys() {
  std::vector<ObjectKey> out;
  for (const KeyRow& row : OBJECT_KEYS) out.push_back({row.key, row.form, row.readers});
  return out;
}

void apply_object_entry(rt::Instance& inst, const Tree& entry) {
  for (const KeyRow& row : OBJECT_KEYS) {
    if (!row.apply) continue;
    const Value v = value_of(json_key(entry, row.key));
    if (!is_null(v)) row.apply(inst, row.key, v);
  }
}

rt::Instance* create_object_entry(const Tree& entry) {
  if (!entry.is_object()) {
    platform::log_line("room object entry is not a map, skipped");
    return nullptr;
  }
  const rt::Kind* kind = entry_kind(entry);
  if (!kind) {
    platform::log_line("invalid object type");
    return nullptr;
  }
  rt::Instance* inst = rt::world().create(kind, coordinate(entry, "x"), coordinate(entry, "y"));
  if (inst) apply_object_entry(*inst, entry);
  return inst;
}

}  // namespace gloam
