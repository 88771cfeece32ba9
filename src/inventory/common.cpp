// Slot access, asset lookups and pointer tests shared by the inventory's files.
#include <algorithm>
#include <cmath>

#include "inventory/inventory.h"
#include "inventory/inventory_internal.h"
#include "platform/log.h"
#include "scene/scene.h"
#include "script/script.h"

namespace gloam::inv {

namespace {
// Ids are whole numbers; anything past this is a typo or an attack on the tables, not an item.
constexpr double MAX_ID = 2147483647.0;
}  // namespace

ControllerState& ctl() {
  return *controller();
}

void play_once(const std::string& name) {
  platform::Audio* audio = W().services().audio;
  const int s = sound_named(name);
  if (s >= 0 && audio) audio->play(s, 1, false);
}

bool valid_slot(int s) {
  return s >= 0 && s < ITEM_SLOTS;
}

bool slot_empty(int s) {
  return !valid_slot(s) || is_null(G().ITEMS[s][I_ID]);
}

double slot_id(int s) {
  return slot_empty(s) ? -1 : G().ITEMS[s][I_ID].number();
}

int held_slot() {
  const int s = G().item_hold;
  return slot_empty(s) ? -1 : s;
}

std::string cell_text(const Value& v) {
  return is_null(v) ? std::string() : v.text();
}

std::string lines_of(std::string text) {
  std::replace(text.begin(), text.end(), '#', '\n');
  return text;
}

bool parse_id(const std::string& text, const char* statement, double& id) {
  const bool number = text_is_number(text);
  id = number ? text_to_number(text) : -1;
  if (number && std::isfinite(id) && id >= 0 && id <= MAX_ID && id == std::floor(id)) return true;
  platform::log_line(std::string(statement) + ": not an item id: " + text);
  return false;
}

double pointer_x() {
  return W().pointer_room_x();
}
double pointer_y() {
  return W().pointer_room_y();
}
bool left_pressed() {
  return W().input().pressed[0];
}

bool pointer_in(double x, double y, double w, double h) {
  const double px = pointer_x(), py = pointer_y();
  return x <= px && px <= x + w && y <= py && py <= y + h;
}

void run_as(rt::Instance* self, const std::string& command) {
  COMMAND(self, command);
}

rt::Instance* make_effect(const std::string& sprite_name, double x, double y, double angle) {
  rt::Instance* fx = W().create("oFX", x, y);
  if (!fx) return nullptr;
  fx->sprite_index = sprite_named(sprite_name);
  if (fx->sprite_index < 0) {
    // Without frames the effect would never reach its animation end and never go away.
    platform::log_line("effect sprite missing: " + sprite_name);
    W().destroy(fx);
    return nullptr;
  }
  fx->image_index = 0;
  fx->image_speed = 0.2;
  fx->image_angle = angle;
  return fx;
}

}  // namespace gloam::inv
