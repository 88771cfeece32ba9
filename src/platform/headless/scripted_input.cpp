/*
 * Replay calls edit one pending state between polls, and poll copies it out before clearing its
 * edges, so a press and a release made between two polls both arrive, with the button already up.
 */
#include "platform/headless/scripted_input.h"

namespace gloam::platform {

void ScriptedInput::poll(InputState& state) {
  state = next_;
  next_.pressed.fill(false);
  next_.released.fill(false);
  next_.key_pressed.fill(false);
  next_.key_released.fill(false);
  // The pointer position, held buttons and a quit request stay, so later polls repeat them.
  next_.wheel = 0;
}

void ScriptedInput::press(int button) {
  if (button < 0 || button > 2) return;
  // Pressing a button that is already held makes no new edge.
  if (!next_.down[button]) next_.pressed[button] = true;
  next_.down[button] = true;
}

void ScriptedInput::release(int button) {
  if (button < 0 || button > 2) return;
  if (next_.down[button] || next_.pressed[button]) next_.released[button] = true;
  next_.down[button] = false;
}

void ScriptedInput::key_press(Key k) {
  int i = static_cast<int>(k);
  if (i < 0 || i >= KEY_COUNT) return;
  if (!next_.key_down[i]) next_.key_pressed[i] = true;
  next_.key_down[i] = true;
}

void ScriptedInput::key_release(Key k) {
  int i = static_cast<int>(k);
  if (i < 0 || i >= KEY_COUNT) return;
  if (next_.key_down[i] || next_.key_pressed[i]) next_.key_released[i] = true;
  next_.key_down[i] = false;
}

}  // namespace gloam::platform
