// The input of one step: pointer, buttons, wheel and keys, filled by an input backend.
#pragma once

#include <array>

namespace gloam::platform {

enum class Key { Escape, Backspace, Space, F, F5, F11, Up, Down, Alt, Enter, Count };
constexpr int KEY_COUNT = static_cast<int>(Key::Count);

struct InputState {
  double pointer_x = 0, pointer_y = 0;  // view coordinates (0..1920, 0..1080)
  std::array<bool, 3> down{}, pressed{}, released{};  // left, right, middle
  int wheel = 0;  // notches this step, positive up
  std::array<bool, KEY_COUNT> key_down{}, key_pressed{}, key_released{};
  int touches = 0;  // fingers on a touch screen now (0 for a mouse)
  bool touch = false;  // the pointer is driven by a touch screen
  bool quit = false;  // the window was closed

  bool key(Key k) const { return key_down[static_cast<int>(k)]; }
  bool key_press(Key k) const { return key_pressed[static_cast<int>(k)]; }
  bool key_release(Key k) const { return key_released[static_cast<int>(k)]; }
};

// A button or key has at most one press and one release in a step, in that order, as at full
// speed: a press after this step's press or release, or a second release, is the next step's.
// `down` is its level now, `to_down` what the event makes it, `pressed`/`released` this step's
// edges so far. An event that changes nothing never waits.
inline bool edge_waits_for_next_step(bool down, bool to_down, bool pressed, bool released) {
  if (down == to_down) return false;
  return to_down ? pressed || released : released;
}

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Fills the state for the next step: edges (pressed, released, wheel) of this step only,
  // levels (down) carried over. The pointer is mapped into view coordinates by the caller's
  // letter-box (window.h) for window backends.
  virtual void poll(InputState& state) = 0;

  // A frame that took long runs several steps to catch up, and each step takes the input of its
  // own moment, as it would at full speed: the loop calls frame_begins() as it reads its clock,
  // then before each step take_until(ago) — the events that came later than `ago` seconds before
  // the frame began wait for a later step; a negative `ago` takes everything that has come.
  // Sources without times (a script) take everything at each poll.
  virtual void frame_begins() {}
  virtual void take_until(double /*seconds_before_frame*/) {}
};

}  // namespace gloam::platform
