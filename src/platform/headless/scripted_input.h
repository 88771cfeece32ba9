// Input from a replay script instead of a device. The script changes a pending state; each
// poll hands it to the step and then drops the edges, so a press, a release, a wheel notch or a
// key edge lasts exactly one step while buttons and keys stay down until released.
#pragma once

#include "platform/input.h"

namespace gloam::platform {

class ScriptedInput : public InputSource {
 public:
  void poll(InputState& state) override;

  void pointer(double x, double y) { next_.pointer_x = x, next_.pointer_y = y; }  // view coords
  void press(int button);  // 0 left, 1 right, 2 middle
  void release(int button);
  void wheel(int notches) { next_.wheel += notches; }  // positive up
  void key_press(Key k);
  void key_release(Key k);
  void quit() { next_.quit = true; }
  // The state the next poll delivers.
  const InputState& pending() const { return next_; }

 private:
  InputState next_;
};

}  // namespace gloam::platform
