// Phones have no right button. On a touch screen a two-finger tap, or one finger held still for
// half a second, is the right press; the controller's own handling of the left press that the
// touch began as waits until the touch shows which it is (released or moved: a left press; held
// or joined by a second finger: a right press, and the left press is dropped). The instances
// under the finger still get their press at once, as the runtime delivers it.
#include <cmath>

#include "inventory/inventory_internal.h"

namespace gloam::inv {

namespace {

constexpr int HOLD_STEPS = R / 2;
constexpr double STILL_RADIUS = 24;  // view pixels a held finger may wander and still count as held

struct Touch {
  bool pending = false;  // a left press waits for the touch to tell what it is
  double x = 0, y = 0;   // where it went down (view coordinates)
  int held = 0;          // steps it has stayed down and still
  int fingers = 0;       // fingers in the previous step
};
Touch g_touch;

bool on_touch_screen() {
  return W().input().touch;
}

void become_right_press() {
  g_touch.pending = false;
  right_press();
}

void deliver_left_press() {
  g_touch.pending = false;
  left_press();
}

}  // namespace

void touch_reset() {
  g_touch = Touch{};
}

bool touch_takes_left_press() {
  return on_touch_screen();
}

void touch_press(rt::Button b) {
  if (b != rt::Button::Left || !on_touch_screen()) return;
  const platform::InputState& in = W().input();
  g_touch.pending = true;
  g_touch.x = in.pointer_x;
  g_touch.y = in.pointer_y;
  g_touch.held = 0;
}

void touch_release(rt::Button b) {
  if (b == rt::Button::Left && g_touch.pending) deliver_left_press();
}

void touch_step() {
  const platform::InputState& in = W().input();
  const int fingers = in.touch ? in.touches : 0;
  const bool second_finger = fingers >= 2 && g_touch.fingers < 2;
  g_touch.fingers = fingers;
  if (!in.touch) return;
  if (second_finger) return become_right_press();
  if (!g_touch.pending) return;
  if (!in.down[0]) return deliver_left_press();
  const double moved = std::hypot(in.pointer_x - g_touch.x, in.pointer_y - g_touch.y);
  if (moved > STILL_RADIUS) return deliver_left_press();
  if (++g_touch.held >= HOLD_STEPS) become_right_press();
}

}  // namespace gloam::inv
