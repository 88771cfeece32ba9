// The game's main loop: steps the world at R steps per second whatever the display's pace, and
// shows the last step of each frame. Header-only, like launch.h, so the game and the tests run
// the same loop.
//
// At a frame rate below R a frame runs several steps. Every one of them runs the whole step,
// its draw phase included: the steps that are not shown draw into a renderer that discards the
// drawing but still measures text. The draw handlers test presses as they draw (the inventory's
// item squares, the action menu's labels, the HUD's buttons), so a press that falls in an unshown
// step is seen exactly as in a shown one. Holding input back for the shown step instead would
// move presses to later steps than the ones they arrived in; drawing every step keeps each step
// the same as a step of gloam-replay, which draws them all.
//
// Each of those steps also takes only the input of its own moment: a press made late in a long
// frame reaches the step of that moment, not the frame's first one, so that a press made just
// after a wait or an effect ended is taken at any frame rate, and one made during it is ignored
// at any frame rate (platform/input.h, take_until).
#pragma once

#include <algorithm>
#include <functional>
#include <utility>

#include "app/common/scene_watch.h"
#include "platform/discarding_renderer.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/window.h"
#include "runtime/world.h"

namespace gloam::app {

// Where the loop's time comes from.
class LoopClock {
 public:
  virtual ~LoopClock() = default;
  virtual double seconds() = 0;  // a steady clock
  virtual void rest() = 0;       // no step is due: give the processor back for a moment
};

class MainLoop {
 public:
  // Steps behind by more than this (a stall, a debugger) are dropped rather than caught up.
  static constexpr int MAX_CATCH_UP = 5;

  // `screen` draws the frames that are shown; the world's renderer service is pointed at it or
  // at the discarding renderer around each step. Nothing is owned.
  MainLoop(rt::World& world, platform::Renderer& screen, platform::Window& window, LoopClock& clock)
      : world_(world), screen_(screen), discard_(screen), window_(window), clock_(clock) {
    last_ = clock_.seconds();
  }
  ~MainLoop() { world_.before_draw = nullptr; }
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // One frame: the letter-box follows the drawable's real size, then the steps that are due run
  // and the last of them is shown. False once the game has ended or the window was closed.
  bool frame() {
    const double now = clock_.seconds();
    behind_ += now - last_;
    last_ = now;
    if (platform::InputSource* in = world_.services().input) in->frame_begins();
    screen_.set_output_size(window_.width(), window_.height());
    return run_due_steps();
  }

  void run() {
    while (frame()) {
    }
  }

  long long frames_shown() const { return shown_; }

  // The next frame runs its step at once instead of waiting a step's time for it: the first
  // frame after start-up is shown as soon as it is ready.
  void step_now() { behind_ = std::max(behind_, 1.0 / rt::R); }

  // Called once for each room entered (not for the one the loop starts in): before the first
  // frame of a room a step's handlers entered is drawn, so that frame's pictures take the places
  // the last room leaves instead of growing the renderer's pages beside them; after the step for
  // a room the runtime switches to at its end.
  void on_room_change(std::function<void()> f) {
    room_change_ = std::move(f);
    scenes_.moved_on(world_);
    world_.before_draw = [this] {
      if (room_change_ && scenes_.moved_on(world_)) room_change_();
    };
  }

 private:
  bool run_due_steps() {
    const double step_time = 1.0 / rt::R;
    // A hair of slack, so that a frame of exactly two steps' time is not read as 1.999… steps.
    int due = static_cast<int>(behind_ / step_time + 1e-6);
    if (due > MAX_CATCH_UP) behind_ = (due = MAX_CATCH_UP) * step_time;
    bool going = true;
    for (int i = 0; i < due && going; ++i) {
      const bool shown = i == due - 1;
      world_.services().renderer = shown ? &screen_ : static_cast<platform::Renderer*>(&discard_);
      // This step stands for the moment behind_ - step_time before the frame began; the shown
      // one takes everything that has come.
      if (platform::InputSource* in = world_.services().input)
        in->take_until(shown ? -1 : behind_ - step_time);
      world_.step();
      behind_ -= step_time;
      if (room_change_ && scenes_.moved_on(world_)) room_change_();
      if (shown) {
        window_.frame_done();
        ++shown_;
      }
      going = !world_.ended() && !world_.input().quit;
    }
    world_.services().renderer = &screen_;
    if (due == 0) clock_.rest();
    return going;
  }

  rt::World& world_;
  platform::Renderer& screen_;
  platform::DiscardingRenderer discard_;
  platform::Window& window_;
  LoopClock& clock_;
  double last_ = 0;
  double behind_ = 0;
  long long shown_ = 0;
  SceneWatch scenes_;
  std::function<void()> room_change_;
};

}  // namespace gloam::app
