// What keypads and panels share: keys, the result of a complete entry and the reset a second
// later. Nothing is counted or locked: the player may try again at once after the reset.
#include <cmath>

#include "controller/state.h"
#include "platform/assets.h"
#include "puzzles/puzzles.h"
#include "puzzles/puzzles_internal.h"
#include "script/script.h"

namespace gloam {

namespace puzzles {

int steps_of(double seconds) {
  // About nineteen days of steps at most: longer is as good as forever and stays within an alarm.
  return clamp_to_int(std::round(seconds * R), 1, 100000000);
}

void play_sound(const std::string& name) {
  platform::Audio* audio = rt::world().services().audio;
  const int s = sound_named(name);
  if (audio && s >= 0) audio->play(s, 1, false);
}

}  // namespace puzzles

void CodeEntry::on_alarm(int slot) {
  if (slot != puzzles::RESET_ALARM) return;
  output.clear();
  result_color = image_blend = RESULT_REST;
}

void CodeEntry::finish(bool right, const std::string& command) {
  puzzles::play_sound(right ? "sound_beep" : "sound_error");
  COMMAND(this, command);
  result_color = image_blend = right ? RESULT_RIGHT : RESULT_WRONG;
  alarm[puzzles::RESET_ALARM] = R;
}

oKey* CodeEntry::make_key(const Value& value, double kx, double ky) {
  auto* k = rt::world().create_as<oKey>("oKey", kx, ky);
  if (!k) return nullptr;
  k->key = value;
  k->parent = id;
  k->depth = depth - 1;
  return k;
}

void CodeEntry::keys_to_front(const std::vector<rt::InstanceId>& ids) {
  for (rt::InstanceId kid : ids)
    if (rt::Instance* k = rt::world().get(kid)) k->depth = depth - 1;
}

void CodeEntry::dump_kind_fields(nlohmann::json& fields) const {
  fields["input"] = input.text();
  fields["output"] = output;
  fields["result_color"] = result_color;
}

}  // namespace gloam
