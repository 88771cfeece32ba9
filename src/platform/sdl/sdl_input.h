// Input from SDL events: mouse, wheel, the game's keys and touch fingers, mapped into the view.
#pragma once

#include <SDL.h>

#include <deque>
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

  // Takes the events that have come, in order, until one belongs to a later step: one that came
  // after this step's moment (take_until), a second edge of a button or key that already has
  // one in this step (a double click, or a key tapped twice, within one frame), or a move of the
  // pointer after a button's edge (the press is seen where it was made). The rest waits in
  // order for the next poll; at a low frame rate that is the next step of the same frame.
  void poll(InputState& state) override;
  static constexpr size_t MAX_WAITING = 512;  // events held for later steps, at most
  void frame_begins() override;
  void take_until(double seconds_before_frame) override;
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
  bool belongs_to_later_step(const SDL_Event& e, const InputState& s) const;
  bool pointer_finger_event(const SDL_TouchFingerEvent& e) const;
  void set_key(int physical, bool down, InputState& s);
  void point_at_window(double wx, double wy, InputState& s) const;  // window (logical) units
  void point_at_pixel(double px, double py, InputState& s) const;   // drawable pixels

  SDL_Window* window_;
  const Window* drawable_;
  std::vector<int> held_;  // physical keys (SDL keycodes) held now, for keys with two sources
  std::vector<SDL_FingerID> fingers_;  // fingers down, first one drives the pointer
  bool finger_pointer_ = false;        // the first finger is pressing the left button
  SDL_FingerID pointer_finger_ = 0;
  std::deque<SDL_Event> queue_;  // events pumped from SDL and not yet taken by a step
  Uint32 frame_ticks_ = 0;       // SDL's clock when the frame began
  bool limited_ = false;         // the next poll takes only the events up to limit_
  Uint32 limit_ = 0;
};

}  // namespace gloam::platform
