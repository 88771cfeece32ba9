// Input from SDL events: mouse, wheel, the game's keys and touch fingers, mapped into the view.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/input.h"
#include "platform/window.h"

namespace gloam::platform {

class SdlInput : public InputSource {
 public:
  // Pointer positions are mapped through the letter-box of the window's drawable, whose real
  // size `drawable` gives (SDL's own idea of it when null).
  explicit SdlInput(SDL_Window* window, const Window* drawable = nullptr)
      : window_(window), drawable_(drawable) {}

  void poll(InputState& state) override;
  // One event into the state (poll's body; also lets a caller feed events it pumped itself).
  void handle(const SDL_Event& e, InputState& state);

 private:
  void mouse_motion(const SDL_MouseMotionEvent& e, InputState& s);
  void mouse_button(const SDL_MouseButtonEvent& e, InputState& s);
  void mouse_wheel(const SDL_MouseWheelEvent& e, InputState& s);
  void key(const SDL_KeyboardEvent& e, InputState& s);
  void finger(const SDL_TouchFingerEvent& e, InputState& s);
  void window_event(const SDL_WindowEvent& e, InputState& s);
  void release_all(InputState& s);
  void set_key(int physical, bool down, InputState& s);
  void point_at_window(double wx, double wy, InputState& s) const;  // window (logical) units
  void point_at_pixel(double px, double py, InputState& s) const;   // drawable pixels

  SDL_Window* window_;
  const Window* drawable_;
  std::vector<int> held_;  // physical keys (SDL keycodes) held now, for keys with two sources
  std::vector<SDL_FingerID> fingers_;  // fingers down, first one drives the pointer
  bool finger_pointer_ = false;        // the first finger is pressing the left button
  SDL_FingerID pointer_finger_ = 0;
};

}  // namespace gloam::platform
