// Comfort settings: how effects and text are shown, never what happens. They live in
// "config.ini" next to the screen settings and outlast a restart; the defaults show everything
// exactly as the game is written.
#pragma once

namespace gloam {

enum class TextSpeed { Normal = 1, Fast = 2, Instant = 3 };

struct Comfort {
  bool reduce_flashes = false;  // flashes, the alarm light and shaking drawn gently
  TextSpeed text_speed = TextSpeed::Normal;
  bool subtitles = false;       // a voiced line is also shown whole while it is spoken
  bool large_interface = false;  // dialog text drawn larger, for small screens
};

Comfort& comfort();

// How strongly a flash, the alarm light or a shake shows: 1, or a fraction when reduced.
double flash_strength();
double shake_strength();
// The size of dialog text: 1, or larger for the large interface.
double text_scale();

}  // namespace gloam
