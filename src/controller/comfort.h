// Comfort settings: how effects and text are shown, never what happens. They live in
// "config.ini" next to the screen settings and outlast a restart; the defaults show everything
// exactly as the game is written.
#pragma once

namespace gloam {

enum class TextSpeed { Normal = 1, Fast = 2, Instant = 3 };
// How large the interface a player reads and presses is drawn: for small screens (a phone shows
// the 1920 × 1080 view at about a third of its size).
enum class InterfaceSize { Normal = 0, Large = 1, Largest = 2 };

struct Comfort {
  bool reduce_flashes = false;  // flashes, the alarm light and shaking drawn gently
  TextSpeed text_speed = TextSpeed::Normal;
  bool subtitles = false;  // a voiced line is also shown whole while it is spoken
  InterfaceSize interface_size = InterfaceSize::Normal;
};

Comfort& comfort();

// How strongly a flash, the alarm light or a shake shows: 1, or a fraction when reduced.
double flash_strength();
double shake_strength();
// The interface's scale: 1, or larger for a larger interface.
double ui_scale();
// The size of dialog text: the interface's scale.
double text_scale();

// A piece of the interface laid out for the normal size and enlarged about its anchor (a corner,
// an edge's middle or its own centre, whatever keeps it in the view and off its neighbours).
// Whatever draws the piece and whatever tests presses on it take their positions and sizes from
// the same UiScale, so a press lands exactly where the piece is drawn.
struct UiScale {
  double ax = 0, ay = 0;  // the anchor, which stays put
  double s = 1;

  double x(double v) const { return ax + (v - ax) * s; }
  double y(double v) const { return ay + (v - ay) * s; }
  double len(double v) const { return v * s; }
};

// Enlarged about (ax, ay) by the interface's scale, never by more than `most`.
UiScale ui_about(double ax, double ay, double most = 0);

}  // namespace gloam
