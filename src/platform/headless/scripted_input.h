// Input from a replay script instead of a device. The script changes a pending state; each
// poll hands it to the step and then drops the edges, so a press, a release, a wheel notch or a
// key edge lasts exactly one step while buttons and keys stay down until released. As with a
// device, a button or key has at most one press and one release (in that order) in a step: a
// second click or tap given before the same step waits, with everything given after it, for the
// step after.
#pragma once

#include <deque>

#include "platform/input.h"

namespace gloam::platform {

class ScriptedInput : public InputSource {
 public:
  void poll(InputState& state) override;

  void pointer(double x, double y);  // view coords
  void press(int button);            // 0 left, 1 right, 2 middle
  void release(int button);
  void wheel(int notches);  // positive up
  void key_press(Key k);
  void key_release(Key k);
  void quit() { next_.quit = true; }
  // The state the next poll delivers.
  const InputState& pending() const { return next_; }

 private:
  enum class Op { Pointer, Press, Release, Wheel, KeyPress, KeyRelease };
  struct Event {
    Op op;
    int index;  // button, key or notches
    double x = 0, y = 0;
  };
  void give(const Event& e);
  bool belongs_to_later_step(const Event& e) const;
  void apply(const Event& e);

  InputState next_;
  std::deque<Event> later_;  // input for the steps after the next one, in order
};

}  // namespace gloam::platform
