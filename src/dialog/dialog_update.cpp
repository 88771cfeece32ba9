// The typewriter: one tick of alarm 0 reveals a character, moves the speaker's mouth, plays a
// typing blip when no voice line speaks, and pauses after commas and full stops.
#include <cmath>
#include <string>

#include "controller/comfort.h"
#include "controller/state.h"
#include "dialog/dialog_internal.h"
#include "runtime/world.h"

namespace gloam {
namespace {

constexpr int TYPING_BLIPS = 5;

// A random speaking frame for the sprite, or -1 when it is no valid asset.
int pick_frame(int sprite) {
  const platform::Assets* a = rt::world().services().assets;
  if (!a || sprite < 0 || sprite >= a->sprite_count()) return -1;
  const int frames = a->sprite_at(sprite).frames;
  return speaking_frame(frames, rt::world().irandom(frames));
}

void move_mouth(oDialog& d) {
  if (d.char_active == 0) {
    const int f = pick_frame(d.CHAR0);
    if (f >= 0) d.speak = f;
    return;
  }
  oDialogChar* c = d.speaker();
  if (!c) return;
  const int f = pick_frame(c->sprite_index);
  if (f >= 0) c->image_index = f;
}

void typing_blip() {
  if (controller()->audio_voice != -1) return;
  rt::World& w = rt::world();
  const int n = 1 + w.irandom(TYPING_BLIPS - 1);
  const int sound = w.services().assets->sound("sound_type" + std::to_string(n));
  if (sound >= 0) w.services().audio->play(sound, 1, false);
}

void type_one(oDialog& d) {
  d.TEXT_i += 1;
  if (d.italic == 0) move_mouth(d);
  typing_blip();
  const std::string ch = utf8_at(d.TEXT_f, static_cast<size_t>(d.TEXT_i));
  const double p = pause_after(ch, d.tspeed);
  if (p > 0) d.pause = p;
  d.TEXT = utf8_prefix(d.TEXT_f, static_cast<size_t>(d.TEXT_i));
}

void stop_animation(oDialog& d) {
  for (int s = 1; s <= 3; ++s) {
    if (oDialogChar* c = d.character(s)) c->image_speed = 0;
  }
}

void text_complete(oDialog& d) {
  if (controller()->dialog_autoplay != 0) {
    dialog_next(d);
  } else if (d.auto_close != 0) {
    d.auto_close = 0;
    d.alarm[1] = R;
  }
}

}  // namespace

void dialog_update(oDialog& d) {
  if (!controller()) return;
  if (d.type != 3) d.alarm[0] = alarm_steps(d.tspeed);
  const bool fast = comfort().text_speed == TextSpeed::Fast;
  if (fast && d.alarm[0] > 1) d.alarm[0] = (d.alarm[0] + 1) / 2;  // ticks twice as often
  if (d.pause > 0) {
    d.speak = 0;
    d.pause -= 1;
    return;
  }
  if (d.type == 3) {
    dialog_next(d);
    return;
  }
  stop_animation(d);
  d.italic = d.TEXT.rfind('|', 0) == 0 ? 1 : 0;
  if (!d.typing()) return text_complete(d);
  switch (comfort().text_speed) {
    case TextSpeed::Instant:  // the whole line at once
      d.TEXT_i = d.text_length() - 1;
      type_one(d);
      d.pause = 0;
      break;
    case TextSpeed::Fast:  // two characters a tick, half the pauses
      type_one(d);
      if (d.typing() && d.pause <= 0) type_one(d);
      d.pause = std::floor(d.pause / 2);
      break;
    default:
      type_one(d);
  }
}

}  // namespace gloam
