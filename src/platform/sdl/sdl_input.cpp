#include "platform/sdl/sdl_input.h"

#include <algorithm>
#include <array>

#include "platform/window.h"

namespace gloam::platform {
namespace {

struct KeyRow {
  SDL_Keycode code;
  Key key;
};

// The keys the game reads; Alt and Enter each have two physical keys.
constexpr std::array<KeyRow, 12> KEY_TABLE{{
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_SPACE, Key::Space},
    {SDLK_f, Key::F},
    {SDLK_F5, Key::F5},
    {SDLK_F11, Key::F11},
    {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},
    {SDLK_LALT, Key::Alt},
    {SDLK_RALT, Key::Alt},
    {SDLK_RETURN, Key::Enter},
    {SDLK_KP_ENTER, Key::Enter},
}};

const KeyRow* key_row(SDL_Keycode code) {
  for (const KeyRow& row : KEY_TABLE)
    if (row.code == code) return &row;
  return nullptr;
}

// Left, right, middle as InputState indexes them; -1 for the buttons the game ignores.
int button_index(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

void set_button(int i, bool down, InputState& s) {
  if (i < 0 || s.down[i] == down) return;
  s.down[i] = down;
  (down ? s.pressed : s.released)[i] = true;
}

}  // namespace

void SdlInput::frame_begins() {
  frame_ticks_ = SDL_GetTicks();
  limited_ = false;
}

void SdlInput::take_until(double seconds_before_frame) {
  limited_ = seconds_before_frame >= 0;
  limit_ = frame_ticks_ - static_cast<Uint32>(seconds_before_frame * 1000 + 0.5);
}

void SdlInput::poll(InputState& state) {
  state.pressed = {};
  state.released = {};
  state.key_pressed = {};
  state.key_released = {};
  state.wheel = 0;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) queue_.push_back(e);
  // More clicks than steps (a stuck button, a clicking tool) would pile up without end: then
  // everything that has come is taken at once, as one step.
  const bool flood = queue_.size() > MAX_WAITING;
  while (!queue_.empty()) {
    const SDL_Event& next = queue_.front();
    // A closed window at the front of the queue is taken whatever its time.
    if (!flood && next.type != SDL_QUIT && belongs_to_later_step(next, state)) break;
    handle(next, state);
    queue_.pop_front();
  }
  limited_ = false;
}

bool SdlInput::pointer_finger_event(const SDL_TouchFingerEvent& e) const {
  if (e.touchId == SDL_MOUSE_TOUCHID) return false;
  if (e.type == SDL_FINGERDOWN) return !finger_pointer_;
  return finger_pointer_ && e.fingerId == pointer_finger_;
}

bool SdlInput::belongs_to_later_step(const SDL_Event& e, const InputState& s) const {
  // SDL stamps events with its millisecond clock, which wraps after 49 days.
  if (limited_ && static_cast<Sint32>(e.common.timestamp - limit_) > 0) return true;
  const bool button_edge = std::find(s.pressed.begin(), s.pressed.end(), true) != s.pressed.end() ||
                           std::find(s.released.begin(), s.released.end(), true) != s.released.end();
  switch (e.type) {
    case SDL_MOUSEMOTION:
      return e.motion.which != SDL_TOUCH_MOUSEID && button_edge;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      const int i = button_index(e.button.button);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      return i >= 0 && edge_waits_for_next_step(s.down[i], down, s.pressed[i], s.released[i]);
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
      return pointer_finger_event(e.tfinger) &&
             edge_waits_for_next_step(s.down[0], e.type == SDL_FINGERDOWN, s.pressed[0],
                                      s.released[0]);
    case SDL_FINGERMOTION:
      return pointer_finger_event(e.tfinger) && button_edge;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const KeyRow* row = key_row(e.key.keysym.sym);
      if (row == nullptr || e.key.repeat != 0) return false;
      const int k = static_cast<int>(row->key);
      return edge_waits_for_next_step(s.key_down[k], e.type == SDL_KEYDOWN, s.key_pressed[k],
                                      s.key_released[k]);
    }
    default:
      return false;
  }
}

void SdlInput::handle(const SDL_Event& e, InputState& s) {
  switch (e.type) {
    case SDL_QUIT:
      s.quit = true;
      break;
    case SDL_WINDOWEVENT:
      window_event(e.window, s);
      break;
    case SDL_MOUSEMOTION:
      mouse_motion(e.motion, s);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      mouse_button(e.button, s);
      break;
    case SDL_MOUSEWHEEL:
      mouse_wheel(e.wheel, s);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(e.key, s);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      finger(e.tfinger, s);
      break;
    default:
      break;
  }
}

void SdlInput::window_event(const SDL_WindowEvent& e, InputState& s) {
  if (e.event == SDL_WINDOWEVENT_CLOSE) s.quit = true;
  // Keys and buttons let go while another window has the focus would otherwise stay held.
  if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) release_all(s);
}

void SdlInput::release_all(InputState& s) {
  for (int i = 0; i < 3; ++i) set_button(i, false, s);
  for (int code : std::vector<int>(held_)) set_key(code, false, s);
  fingers_.clear();
  finger_pointer_ = false;
  s.touches = 0;
}

// Touches arrive twice: as finger events and as SDL's synthetic mouse events. Only the
// finger events count.
void SdlInput::mouse_motion(const SDL_MouseMotionEvent& e, InputState& s) {
  if (e.which == SDL_TOUCH_MOUSEID) return;
  s.touch = false;
  point_at_window(e.x, e.y, s);
}

void SdlInput::mouse_button(const SDL_MouseButtonEvent& e, InputState& s) {
  if (e.which == SDL_TOUCH_MOUSEID) return;
  s.touch = false;
  point_at_window(e.x, e.y, s);
  set_button(button_index(e.button), e.type == SDL_MOUSEBUTTONDOWN, s);
}

void SdlInput::mouse_wheel(const SDL_MouseWheelEvent& e, InputState& s) {
  if (e.which == SDL_TOUCH_MOUSEID) return;
  int notches = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.y : e.y;
  s.wheel += notches;
}

void SdlInput::key(const SDL_KeyboardEvent& e, InputState& s) {
  if (e.repeat != 0) return;  // held keys repeat; the game wants one press
  set_key(e.keysym.sym, e.type == SDL_KEYDOWN, s);
}

// A game key is down while any of its physical keys is, so letting go of one Alt while the
// other is still held releases nothing.
void SdlInput::set_key(int physical, bool down, InputState& s) {
  const KeyRow* row = key_row(physical);
  if (row == nullptr) return;
  auto it = std::find(held_.begin(), held_.end(), physical);
  if (down && it == held_.end()) held_.push_back(physical);
  if (!down && it != held_.end()) held_.erase(it);
  bool any = std::any_of(held_.begin(), held_.end(),
                         [&](int code) { return key_row(code)->key == row->key; });
  int k = static_cast<int>(row->key);
  if (s.key_down[k] == any) return;
  s.key_down[k] = any;
  (any ? s.key_pressed : s.key_released)[k] = true;
}

// The first finger down is the pointer and the left button; more fingers only count.
void SdlInput::finger(const SDL_TouchFingerEvent& e, InputState& s) {
  if (e.touchId == SDL_MOUSE_TOUCHID) return;  // a mouse posing as a finger
  auto it = std::find(fingers_.begin(), fingers_.end(), e.fingerId);
  bool first = finger_pointer_ && e.fingerId == pointer_finger_;
  if (e.type == SDL_FINGERDOWN && it == fingers_.end()) {
    fingers_.push_back(e.fingerId);
    if (!finger_pointer_) {
      finger_pointer_ = true;
      pointer_finger_ = e.fingerId;
      first = true;
    }
  }
  if (e.type == SDL_FINGERUP && it != fingers_.end()) fingers_.erase(it);
  s.touches = static_cast<int>(fingers_.size());
  if (!first) return;
  s.touch = true;
  int pw = 0, ph = 0;
  SDL_GetWindowSizeInPixels(window_, &pw, &ph);
  point_at_pixel(e.x * pw, e.y * ph, s);
  if (e.type == SDL_FINGERDOWN) set_button(0, true, s);
  if (e.type == SDL_FINGERUP) {
    set_button(0, false, s);
    finger_pointer_ = false;
  }
}

void SdlInput::point_at_window(double wx, double wy, InputState& s) const {
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetWindowSizeInPixels(window_, &pw, &ph);
  // On high-density screens window units and drawable pixels differ.
  double sx = ww > 0 ? static_cast<double>(pw) / ww : 1;
  double sy = wh > 0 ? static_cast<double>(ph) / wh : 1;
  point_at_pixel(wx * sx, wy * sy, s);
}

// Events come in SDL's units, which stay right when SDL's size is wrong (a refused full-screen
// request); the letter-box is the one the renderer draws, in the drawable's real size.
void SdlInput::point_at_pixel(double px, double py, InputState& s) const {
  int pw = 0, ph = 0;
  if (drawable_ != nullptr) {
    pw = drawable_->width();
    ph = drawable_->height();
  } else {
    SDL_GetWindowSizeInPixels(window_, &pw, &ph);
  }
  Letterbox::fit(pw, ph).to_view(px, py, s.pointer_x, s.pointer_y);
}

}  // namespace gloam::platform
