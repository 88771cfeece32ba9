// oKey: a key of a keypad or panel. A press beeps at once; the value reaches the owner 0.2 seconds
// later, so keys pressed in quick succession arrive in press order, and the same key pressed again
// within that time restarts its delay and arrives once.
#include <cmath>
#include <string>

#include "dialog/dialog.h"
#include "puzzles/puzzles.h"
#include "puzzles/puzzles_internal.h"

namespace gloam {
namespace {

constexpr double DELIVERY_SECONDS = 0.2;

bool is_digit_key(const Value& key) {
  const double d = key.number();
  return d >= 1 && d <= 9 && d == std::floor(d) && key.text().size() == 1;
}

}  // namespace

void oKey::on_create() {
  sprite_index = sprite_named("spr_0");
  image_index = 0;
  image_speed = 0;
  alarm[puzzles::KEY_SPRITE_ALARM] = 1;
}

void oKey::on_alarm(int slot) {
  if (slot == puzzles::KEY_SPRITE_ALARM && is_digit_key(key)) {
    const int s = sprite_named("spr_" + key.text());
    if (s >= 0) sprite_index = s;
  }
  if (slot != puzzles::KEY_DELIVER_ALARM) return;
  if (!symbol) image_index = 0;
  rt::Instance* owner = rt::world().get(parent);
  if (!owner) return;
  if (auto* entry = dynamic_cast<CodeEntry*>(owner)) entry->input = key;
  owner->on_user(0);
}

// The press is the key's alone: handlers later in the step (the gun, the inventory's grid) must
// not see it too.
void oKey::on_left_press() {
  if (dialog_open()) return;
  rt::world().io_clear();
  puzzles::play_sound("sound_beep");
  if (!symbol) image_index = 1;
  alarm[puzzles::KEY_DELIVER_ALARM] = puzzles::steps_of(DELIVERY_SECONDS);
}

void oKey::dump_fields(nlohmann::json& out) const {
  out["fields"] = {{"key", key.text()}, {"parent", parent}, {"symbol", symbol}};
}

}  // namespace gloam
