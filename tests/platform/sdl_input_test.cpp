// SDL events pushed into the queue, read back through SdlInput as the game's input state.
#include "platform/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <functional>

namespace gloam::platform {
namespace {

// A 1000 × 1000 window shows the view 1000 × 562.5 with bars of 218.75 above and below.
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("input", 0, 0, 1000, 1000, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    // Creating the window queues events of its own. They are dropped here so that the first poll
    // sees only what a test has pushed.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    input_ = std::make_unique<SdlInput>(window_);
  }
  // Runs even when an ASSERT in SetUp failed, hence the null check. The input goes before the
  // window it was built on.
  void TearDown() override {
    input_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // A button edge stamped `ms_ago` milliseconds before SDL's clock now (SDL_PushEvent would
  // stamp it with the present).
  void stamped_button(bool down, Uint32 ms_ago) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = e.button.y = 500;
    e.common.timestamp = SDL_GetTicks() - ms_ago;
    ASSERT_EQ(SDL_PeepEvents(&e, 1, SDL_ADDEVENT, 0, 0), 1) << SDL_GetError();
  }
  void motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
  }
  void button(Uint8 b, bool down, int x = 500, int y = 500, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = b;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  void wheel(int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = direction;
    push(e);
  }
  void key(SDL_Keycode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    push(e);
  }
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    push(e);
  }
  void window_event(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(window_);
    push(e);
  }
  InputState& poll() {
    input_->poll(state_);
    return state_;
  }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlInput> input_;
  InputState state_;
};

TEST_F(SdlInputTest, MousePositionIsMappedThroughTheLetterbox) {
  struct Case {
    int wx, wy;
    double vx, vy;
  };
  // One window pixel is 1920 / 1000 = 1.92 view units, and the bar comes off y first. The last row
  // gives 250 × 1.92 = 480 and (100 - 218.75) × 1.92 = -228, so positions on a bar are not clamped
  // to the view.
  const Case cases[] = {
      {500, 500, 960, 540},  // centre to centre
      {0, 219, 0, 0.48},     // just inside the view's top-left (bar is 218.75 high)
      {1000, 781, 1920, 1079.52},
      {250, 100, 480, -228},  // on the top bar: outside the view, above it
  };
  for (const Case& c : cases) {
    motion(c.wx, c.wy);
    InputState& s = poll();
    EXPECT_NEAR(s.pointer_x, c.vx, 0.01) << c.wx << "," << c.wy;
    EXPECT_NEAR(s.pointer_y, c.vy, 0.01) << c.wx << "," << c.wy;
    EXPECT_FALSE(s.touch);
  }
}

TEST_F(SdlInputTest, ButtonEdgesLastOneStepAndLevelsCarryOver) {
  button(SDL_BUTTON_LEFT, true, 500, 500);
  button(SDL_BUTTON_RIGHT, true);
  InputState& s = poll();
  EXPECT_TRUE(s.pressed[0] && s.down[0] && s.pressed[1] && s.down[1]);
  EXPECT_FALSE(s.down[2]);
  EXPECT_NEAR(s.pointer_x, 960, 0.01);  // the press itself moves the pointer

  poll();
  EXPECT_TRUE(s.down[0] && s.down[1]);
  EXPECT_FALSE(s.pressed[0] || s.pressed[1] || s.released[0]);

  // The right button gets no event in this step and must still be down, while the extra button
  // must not show up as one of the three.
  button(SDL_BUTTON_LEFT, false);
  button(SDL_BUTTON_X1, true);  // not a button of the game
  poll();
  EXPECT_TRUE(s.released[0]);
  EXPECT_FALSE(s.down[0]);
  EXPECT_TRUE(s.down[1]);
  EXPECT_EQ(s.down[2], false);
}

// Both edges are kept although the level ends up false, so a click shorter than a step is not
// lost.
TEST_F(SdlInputTest, PressAndReleaseInOneStepGiveBothEdges) {
  button(SDL_BUTTON_MIDDLE, true);
  button(SDL_BUTTON_MIDDLE, false);
  InputState& s = poll();
  EXPECT_TRUE(s.pressed[2]);
  EXPECT_TRUE(s.released[2]);
  EXPECT_FALSE(s.down[2]);
}

// A quick hand on a slow frame: the move onto a place, the press and the release (or a finger's
// tap, or a key's) all come before the next step. That step sees all of it, with the pointer
// already where the press was made.
TEST_F(SdlInputTest, AMoveAndAClickOrTapWithinOneStepAreAllSeenInIt) {
  struct Case {
    const char* name;
    std::function<void()> give;
    double vx, vy;  // where the pointer must be in that step
    bool touch;
  };
  const Case cases[] = {
      {"a move and a click",
       [this] {
         motion(1000, 781);
         button(SDL_BUTTON_LEFT, true, 1000, 781);
         button(SDL_BUTTON_LEFT, false, 1000, 781);
       },
       1920, 1079.52, false},
      {"a tap of a finger",
       [this] {
         finger(SDL_FINGERDOWN, 5, 0.75f, 0.5f);
         finger(SDL_FINGERUP, 5, 0.75f, 0.5f);
       },
       1440, 540, true},
  };
  for (const Case& c : cases) {
    motion(0, 300);  // the pointer rests elsewhere first
    poll();
    c.give();
    const InputState& s = poll();
    EXPECT_TRUE(s.pressed[0] && s.released[0]) << c.name;
    EXPECT_FALSE(s.down[0]) << c.name;
    EXPECT_NEAR(s.pointer_x, c.vx, 0.01) << c.name;
    EXPECT_NEAR(s.pointer_y, c.vy, 0.01) << c.name;
    EXPECT_EQ(s.touch, c.touch) << c.name;
    EXPECT_EQ(s.touches, 0) << c.name;
    const InputState& next = poll();
    EXPECT_FALSE(next.pressed[0] || next.released[0]) << c.name << ": nothing left for later";
  }
  key(SDLK_SPACE, true);
  key(SDLK_SPACE, false);
  const InputState& s = poll();
  EXPECT_TRUE(s.key_press(Key::Space) && s.key_release(Key::Space) && !s.key(Key::Space));
}

// Notches within a step add up with their sign, 1 + 1 - 1 = 1, and a poll without wheel events
// gives 0.
TEST_F(SdlInputTest, WheelCountsNotchesOfOneStep) {
  wheel(1);
  wheel(1);
  wheel(-1);
  EXPECT_EQ(poll().wheel, 1);
  wheel(2, SDL_MOUSEWHEEL_FLIPPED);  // "natural" scrolling reports the other sign
  EXPECT_EQ(poll().wheel, -2);
  EXPECT_EQ(poll().wheel, 0);
}

TEST_F(SdlInputTest, EveryGameKeyHasItsSdlKeys) {
  struct Case {
    SDL_Keycode code;
    Key key;
  };
  const Case cases[] = {{SDLK_ESCAPE, Key::Escape}, {SDLK_BACKSPACE, Key::Backspace},
                        {SDLK_SPACE, Key::Space},   {SDLK_f, Key::F},
                        {SDLK_F5, Key::F5},         {SDLK_F11, Key::F11},
                        {SDLK_UP, Key::Up},         {SDLK_DOWN, Key::Down},
                        {SDLK_LALT, Key::Alt},      {SDLK_RALT, Key::Alt},
                        {SDLK_RETURN, Key::Enter},  {SDLK_KP_ENTER, Key::Enter}};
  // Each key is released before the next row, so the second code for Alt or Enter starts from a
  // key that is up and can give a fresh press edge.
  for (const Case& c : cases) {
    key(c.code, true);
    InputState& s = poll();
    EXPECT_TRUE(s.key(c.key) && s.key_press(c.key)) << SDL_GetKeyName(c.code);
    key(c.code, true, true);  // auto-repeat
    poll();
    EXPECT_TRUE(s.key(c.key));
    EXPECT_FALSE(s.key_press(c.key)) << "repeat counted as press: " << SDL_GetKeyName(c.code);
    key(c.code, false);
    poll();
    EXPECT_TRUE(s.key_release(c.key) && !s.key(c.key)) << SDL_GetKeyName(c.code);
  }
  // A key the game does not use must leave the whole array untouched, not just the keys in the
  // table.
  key(SDLK_a, true);
  InputState& s = poll();
  for (int k = 0; k < KEY_COUNT; ++k) EXPECT_FALSE(s.key_down[k] || s.key_pressed[k]);
}

// Two physical keys share one game key, so the release edge has to wait for the last of them
// instead of following the first key-up.
TEST_F(SdlInputTest, EitherAltHoldsAltUntilBothAreUp) {
  key(SDLK_LALT, true);
  key(SDLK_RALT, true);
  InputState& s = poll();
  EXPECT_TRUE(s.key_press(Key::Alt));
  key(SDLK_LALT, false);
  poll();
  EXPECT_TRUE(s.key(Key::Alt));
  EXPECT_FALSE(s.key_release(Key::Alt));
  key(SDLK_RALT, false);
  poll();
  EXPECT_TRUE(s.key_release(Key::Alt));
  EXPECT_FALSE(s.key(Key::Alt));
}

TEST_F(SdlInputTest, FirstFingerDrivesThePointerAndTheLeftButton) {
  finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
  InputState& s = poll();
  EXPECT_TRUE(s.touch);
  EXPECT_EQ(s.touches, 1);
  EXPECT_TRUE(s.pressed[0] && s.down[0]);
  EXPECT_NEAR(s.pointer_x, 960, 0.5);
  EXPECT_NEAR(s.pointer_y, 540, 0.5);

  finger(SDL_FINGERDOWN, 8, 0.1f, 0.5f);  // a second finger only counts
  finger(SDL_FINGERMOTION, 8, 0.2f, 0.5f);
  poll();
  EXPECT_EQ(s.touches, 2);
  // If the second finger moved the pointer, its 0.2 would put it at 384.
  EXPECT_NEAR(s.pointer_x, 960, 0.5);
  EXPECT_FALSE(s.pressed[0]);

  finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f);
  poll();
  EXPECT_NEAR(s.pointer_x, 1440, 0.5);

  // Lifting the first finger releases the button although another finger is still down; that one
  // neither takes over the pointer nor keeps the button held.
  finger(SDL_FINGERUP, 7, 0.75f, 0.5f);
  poll();
  EXPECT_TRUE(s.released[0]);
  EXPECT_FALSE(s.down[0]);
  EXPECT_EQ(s.touches, 1);
  EXPECT_TRUE(s.touch);  // the pointer stays where the finger left it

  finger(SDL_FINGERUP, 8, 0.2f, 0.5f);
  poll();
  EXPECT_EQ(s.touches, 0);
  EXPECT_FALSE(s.released[0]);  // the second finger never pressed
}

// SDL can send mouse events that mirror a touch. They are told apart by their mouse id and
// ignored, since the finger events have already moved the pointer and pressed the button.
TEST_F(SdlInputTest, MouseEventsSynthesisedFromTouchDoNotCountAgain) {
  finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
  motion(500, 500, SDL_TOUCH_MOUSEID);
  button(SDL_BUTTON_LEFT, true, 500, 500, SDL_TOUCH_MOUSEID);
  InputState& s = poll();
  EXPECT_TRUE(s.pressed[0]);
  EXPECT_TRUE(s.touch);

  finger(SDL_FINGERUP, 3, 0.5f, 0.5f);
  button(SDL_BUTTON_LEFT, false, 500, 500, SDL_TOUCH_MOUSEID);
  poll();
  EXPECT_TRUE(s.released[0]);

  // SDL's synthetic press after the finger is up would press the button again.
  button(SDL_BUTTON_LEFT, true, 100, 300, SDL_TOUCH_MOUSEID);
  // Taken as a real mouse, this would move the pointer to 100 × 1.92 = 192; it has to stay at 960.
  motion(100, 300, SDL_TOUCH_MOUSEID);
  wheel(0);
  poll();
  EXPECT_FALSE(s.pressed[0] || s.down[0]);
  EXPECT_NEAR(s.pointer_x, 960, 0.5);
  EXPECT_TRUE(s.touch);

  motion(250, 500);  // a real mouse takes the pointer back
  poll();
  EXPECT_FALSE(s.touch);
  EXPECT_NEAR(s.pointer_x, 480, 0.5);
}

TEST_F(SdlInputTest, ClosingTheWindowQuits) {
  window_event(SDL_WINDOWEVENT_CLOSE);
  EXPECT_TRUE(poll().quit);
  // A new state, because quit is already true in the shared one and would hide an SDL_QUIT that
  // had no effect.
  InputState fresh;
  SDL_Event e{};
  e.type = SDL_QUIT;
  push(e);
  input_->poll(fresh);
  EXPECT_TRUE(fresh.quit);
}

TEST_F(SdlInputTest, LosingTheFocusLetsGoOfKeysAndButtons) {
  key(SDLK_SPACE, true);
  button(SDL_BUTTON_LEFT, true);
  InputState& s = poll();
  ASSERT_TRUE(s.key(Key::Space) && s.down[0]);
  // Once the focus is gone the key-up may go to another window, so anything still held would stay
  // down. Letting go here also gives the release edges, just as real releases would.
  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  poll();
  EXPECT_FALSE(s.key(Key::Space) || s.down[0]);
  EXPECT_TRUE(s.key_release(Key::Space) && s.released[0]);
  key(SDLK_SPACE, false);  // the late key-up of a key let go already changes nothing
  poll();
  EXPECT_FALSE(s.key_release(Key::Space));
}

// Within one frame a slow machine gets several clicks or taps at once: each edge after the
// first of its button or key waits, with everything behind it, for the next step.
TEST_F(SdlInputTest, ASecondClickOrTapWithinOneStepWaitsForTheNext) {
  struct Case {
    const char* name;
    std::function<void()> give;
    std::function<bool(const InputState&)> pressed;
  };
  const auto left = [](const InputState& s) { return s.pressed[0] && s.released[0]; };
  const Case cases[] = {
      {"a double click",
       [this] {
         for (int i = 0; i < 2; ++i) button(SDL_BUTTON_LEFT, true), button(SDL_BUTTON_LEFT, false);
       },
       left},
      {"two taps of a finger",
       [this] {
         for (SDL_FingerID id : {7, 8}) {
           finger(SDL_FINGERDOWN, id, 0.5f, 0.5f);
           finger(SDL_FINGERUP, id, 0.5f, 0.5f);
         }
       },
       left},
      {"Space tapped twice",
       [this] {
         for (int i = 0; i < 2; ++i) key(SDLK_SPACE, true), key(SDLK_SPACE, false);
       },
       [](const InputState& s) { return s.key_press(Key::Space) && s.key_release(Key::Space); }},
  };
  for (const Case& c : cases) {
    c.give();
    EXPECT_TRUE(c.pressed(poll())) << c.name << ": the first";
    EXPECT_TRUE(c.pressed(poll())) << c.name << ": the second, one step later";
    EXPECT_FALSE(c.pressed(poll())) << c.name << ": nothing more";
  }
}

// A flood of clicks (a clicking tool) is not held back without end: past a bound everything
// that has come is taken at once, and the queue is empty again.
TEST_F(SdlInputTest, AFloodOfClicksIsTakenAtOnce) {
  for (size_t i = 0; i < SdlInput::MAX_WAITING; ++i) {
    button(SDL_BUTTON_LEFT, true);
    button(SDL_BUTTON_LEFT, false);
  }
  InputState& s = poll();
  EXPECT_TRUE(s.pressed[0] && s.released[0] && !s.down[0]);
  poll();
  EXPECT_FALSE(s.pressed[0] || s.released[0]) << "nothing left waiting";
}

// A press is seen where it was made: a move after it in the same frame waits for the next step.
TEST_F(SdlInputTest, AMoveAfterAPressWaitsForTheNextStep) {
  motion(0, 300);
  button(SDL_BUTTON_LEFT, true, 500, 500);
  motion(1000, 781);
  InputState& s = poll();
  EXPECT_TRUE(s.pressed[0]);
  EXPECT_NEAR(s.pointer_x, 960, 0.01);
  poll();
  EXPECT_NEAR(s.pointer_x, 1920, 0.01);
  EXPECT_TRUE(s.down[0]);
}

// The steps a long frame runs to catch up each take the events of their own moment.
TEST_F(SdlInputTest, AStepTakesOnlyTheEventsUpToItsMoment) {
  stamped_button(true, 3000);
  stamped_button(false, 3000);
  stamped_button(true, 20);  // made just before the frame
  stamped_button(false, 20);
  input_->frame_begins();
  input_->take_until(1.0);  // a step standing for a second before the frame began
  InputState& s = poll();
  EXPECT_TRUE(s.pressed[0] && s.released[0]) << "the click of three seconds ago";
  input_->take_until(0.5);
  poll();
  EXPECT_FALSE(s.pressed[0]) << "the recent click is not yet due";
  input_->take_until(-1);  // the frame's shown step takes everything
  poll();
  EXPECT_TRUE(s.pressed[0] && s.released[0]) << "the recent click";
}

}  // namespace
}  // namespace gloam::platform
