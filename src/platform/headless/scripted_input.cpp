#include "platform/headless/scripted_input.h"

namespace gloam::platform {

void ScriptedInput::poll(InputState& state) {
  state = next_;
  next_.pressed.fill(false);
  next_.released.fill(false);
  next_.key_pressed.fill(false);
  next_.key_released.fill(false);
  next_.wheel = 0;
  while (!later_.empty() && !belongs_to_later_step(later_.front())) {
    apply(later_.front());
    later_.pop_front();
  }
}

void ScriptedInput::pointer(double x, double y) {
  give({Op::Pointer, 0, x, y});
}
void ScriptedInput::press(int button) {
  if (button >= 0 && button <= 2) give({Op::Press, button});
}
void ScriptedInput::release(int button) {
  if (button >= 0 && button <= 2) give({Op::Release, button});
}
void ScriptedInput::wheel(int notches) {
  give({Op::Wheel, notches});
}
void ScriptedInput::key_press(Key k) {
  int i = static_cast<int>(k);
  if (i >= 0 && i < KEY_COUNT) give({Op::KeyPress, i});
}
void ScriptedInput::key_release(Key k) {
  int i = static_cast<int>(k);
  if (i >= 0 && i < KEY_COUNT) give({Op::KeyRelease, i});
}

// Once something waits, what follows it waits too, so the order stays as given.
void ScriptedInput::give(const Event& e) {
  if (later_.empty() && !belongs_to_later_step(e))
    apply(e);
  else
    later_.push_back(e);
}

// A press after a press or release of the same step, or a second release, is the next click's.
bool ScriptedInput::belongs_to_later_step(const Event& e) const {
  const InputState& s = next_;
  switch (e.op) {
    case Op::Press:
    case Op::Release:
      return edge_waits_for_next_step(s.down[e.index], e.op == Op::Press, s.pressed[e.index],
                                      s.released[e.index]);
    case Op::KeyPress:
    case Op::KeyRelease:
      return edge_waits_for_next_step(s.key_down[e.index], e.op == Op::KeyPress,
                                      s.key_pressed[e.index], s.key_released[e.index]);
    default:
      return false;
  }
}

namespace {

// A button or key goes down or up: a press is this step's edge only when it was up, a release
// only when it was down or pressed in this step.
void set_level(bool to_down, bool& down, bool& pressed, bool& released) {
  if (to_down && !down) pressed = true;
  if (!to_down && (down || pressed)) released = true;
  down = to_down;
}

}  // namespace

void ScriptedInput::apply(const Event& e) {
  InputState& s = next_;
  const int i = e.index;
  switch (e.op) {
    case Op::Pointer:
      s.pointer_x = e.x, s.pointer_y = e.y;
      break;
    case Op::Press:
    case Op::Release:
      set_level(e.op == Op::Press, s.down[i], s.pressed[i], s.released[i]);
      break;
    case Op::Wheel:
      s.wheel += i;
      break;
    case Op::KeyPress:
    case Op::KeyRelease:
      set_level(e.op == Op::KeyPress, s.key_down[i], s.key_pressed[i], s.key_released[i]);
      break;
  }
}

}  // namespace gloam::platform
