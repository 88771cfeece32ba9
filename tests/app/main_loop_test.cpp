// The game's main loop at frame rates below the step rate: every step of a frame runs its draw
// phase, so the presses that the inventory, the action menu and the HUD test while drawing are
// seen even when they fall in a step that is never shown.
#include "app/common/main_loop.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <string>

#include "inventory/inventory_fixture.h"

namespace gloam {
namespace {

using invtest::json;

// A display that takes `frame_seconds` to show each frame: every pass of the loop finds that
// much time gone since the last.
class SlowDisplayClock : public app::LoopClock {
 public:
  explicit SlowDisplayClock(double frame_seconds) : frame_(frame_seconds) {}
  double seconds() override { return now_ += frame_; }
  void rest() override {}
  double now() const { return now_; }  // the time the last frame began

 private:
  double frame_;
  double now_ = 0;
};

class MainLoopTest : public ::testing::Test {
 protected:
  // A room with a hotspot whose action menu offers "Open", two items carried, the title card
  // and the new items' preview over; the loop then runs the game at `fps` frames a second.
  void start(double fps) {
    game.room_file("hall", invtest::room("Hall", json::array({json{{"id", "chest"},
                                                                     {"x", 400},
                                                                     {"y", 400},
                                                                     {"sprite", "box"},
                                                                     {"title", "Open"},
                                                                     {"command", "fase=3,1"}}})));
    game.start();
    game.enter("hall");
    ASSERT_TRUE(game.step_until([&] { return game.c().FX.empty(); }, 600));
    game.run("item=add,20");
    game.run("item=add,21");
    ASSERT_TRUE(game.step_until([&] { return game.c().WAIT == 0; }, 600)) << "the items' preview";
    clock = std::make_unique<SlowDisplayClock>(1.0 / fps);
    rt::Services& s = game.world().services();
    loop = std::make_unique<app::MainLoop>(game.world(), *s.renderer, *s.window, *clock);
  }

  // One pass of the loop; the number of steps it ran.
  long long frame() {
    const long long before = game.world().steps();
    EXPECT_TRUE(loop->frame());
    return game.world().steps() - before;
  }
  // A click as a mouse gives it between frames: the pointer arrives, then the press before one
  // frame and the release before the next. Each lands in the first step of its frame, which is not shown.
  void click(double x, double y) {
    game.point(x, y);
    frame();
    game.press();
    frame();
    game.release();
    frame();
  }
  // Where the last shown frame drew a sprite frame (its origin point), or false.
  bool drawn_sprite(const std::string& asset, double frame_index, double& x, double& y) {
    for (const auto& d : game.draws("sprite", asset)) {
      if (d.frame != frame_index) continue;
      x = d.x, y = d.y;
      return true;
    }
    return false;
  }
  bool drawn_text(const std::string& text, double& x, double& y) {
    for (const auto& d : game.frame()) {
      if (d.op != "text" || d.text != text) continue;
      x = d.x, y = d.y;
      return true;
    }
    return false;
  }

  invtest::Game game;
  std::unique_ptr<SlowDisplayClock> clock;
  std::unique_ptr<app::MainLoop> loop;
};

TEST_F(MainLoopTest, EachFrameRunsTheStepsItsTimeIsWorth) {
  struct Case {
    double fps;
    std::vector<long long> steps;  // steps of the first passes
  };
  const Case cases[] = {
      {60, {1, 1, 1, 1}},
      {30, {2, 2, 2, 2}},
      {24, {2, 3, 2, 3}},   // 2.5 steps a frame: the remainder carries over
      {120, {0, 1, 0, 1}},  // a fast display shows each step twice
      {1, {app::MainLoop::MAX_CATCH_UP, app::MainLoop::MAX_CATCH_UP}},  // a stall is not caught up
  };
  start(60);
  for (const Case& c : cases) {
    SlowDisplayClock pace(1.0 / c.fps);
    rt::Services& s = game.world().services();
    app::MainLoop l(game.world(), *s.renderer, *s.window, pace);
    std::vector<long long> got;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const long long before = game.world().steps();
      EXPECT_TRUE(l.frame());
      got.push_back(game.world().steps() - before);
    }
    EXPECT_EQ(got, c.steps) << c.fps << " frames a second";
  }
}

TEST_F(MainLoopTest, PressesTestedWhileDrawingTakeEffectAtThirtyFramesASecond) {
  start(30);
  ASSERT_EQ(frame(), 2) << "the display shows every second step";
  ASSERT_EQ(game.c().inventory, 0);

  // The HUD's inventory button.
  double x = 0, y = 0;
  ASSERT_TRUE(drawn_sprite("spr_IconSet", 0, x, y)) << "the HUD draws its inventory button";
  click(x, y);
  EXPECT_EQ(game.c().inventory, 1) << "the HUD's inventory button opened the inventory";

  // The second item's square in the inventory grid.
  frame();
  ASSERT_TRUE(drawn_sprite("spr_IconSet", 21, x, y)) << "the grid draws the hook's icon";
  click(x, y);
  EXPECT_EQ(game.c().item, 1) << "the press on the hook's square selected it";

  // Back in the room, the hotspot's action menu and its "Open" label.
  game.input().key_press(platform::Key::Escape);
  frame();
  game.input().key_release(platform::Key::Escape);
  frame();
  ASSERT_EQ(game.c().inventory, 0);
  click(450, 450);
  ASSERT_EQ(game.all("oMenu").size(), 1u) << "the press on the hotspot opened its menu";
  frame();
  ASSERT_TRUE(drawn_text("Open", x, y));
  click(x + 10, y);
  EXPECT_EQ(G().FASE[3], 1) << "the release on the label chose it";
  EXPECT_TRUE(game.all("oMenu").empty());
}

// A mouse whose button edges carry the time they were made, on the display clock: each step
// takes those up to the moment the loop gives it, as the SDL input does with SDL's stamps.
class StampedMouse : public platform::InputSource {
 public:
  explicit StampedMouse(const SlowDisplayClock& clock) : clock_(clock) {}
  void point(double x, double y) { x_ = x, y_ = y; }
  void click_at(double t) {
    edges_.push_back({t, true});
    edges_.push_back({t + 0.001, false});
  }
  void frame_begins() override {
    frame_ = clock_.now();
    limit_ = ALL;
  }
  void take_until(double ago) override { limit_ = ago < 0 ? ALL : frame_ - ago; }
  void poll(platform::InputState& s) override {
    s.pressed = s.released = {};
    s.pointer_x = x_, s.pointer_y = y_;
    while (!edges_.empty() && edges_.front().t <= limit_) {
      const bool down = edges_.front().down;
      (down ? s.pressed : s.released)[0] = true;
      s.down[0] = down;
      edges_.pop_front();
    }
    limit_ = ALL;
  }

 private:
  static constexpr double ALL = std::numeric_limits<double>::infinity();
  struct Edge {
    double t;
    bool down;
  };
  const SlowDisplayClock& clock_;
  std::deque<Edge> edges_;
  double frame_ = 0, limit_ = ALL, x_ = 0, y_ = 0;
};

// At 12 frames a second each frame runs five steps. A wait of three steps, begun just before a
// frame, ends in that frame's third step: a quick click made after that moment but before the
// frame opens the hotspot's menu, one made while the wait still ran does nothing — as at 60
// frames a second, where every step is a frame of its own.
TEST_F(MainLoopTest, AClickInALongFrameMeetsTheStepOfItsMoment) {
  struct Case {
    double steps_before_frame;  // when the click was made, in steps before the frame began
    bool opens;
  };
  const Case cases[] = {
      {3.5, false},  // the second step's moment: the wait still runs
      {1.5, true},   // the fourth step's moment: the wait is over
      {0.2, true},   // the last step's
  };
  start(12);
  StampedMouse mouse(*clock);
  platform::InputSource* scripted = game.world().services().input;
  game.world().services().input = &mouse;
  mouse.point(450, 450);
  ASSERT_EQ(frame(), 5);
  const double step = 1.0 / rt::R;
  for (const Case& c : cases) {
    game.run("wait=0.05");
    ASSERT_EQ(game.c().WAIT, 1);
    mouse.click_at(clock->now() + 1.0 / 12 - c.steps_before_frame * step);
    EXPECT_EQ(frame(), 5);
    EXPECT_EQ(game.c().WAIT, 0);
    EXPECT_EQ(game.all("oMenu").size(), c.opens ? 1u : 0u)
        << "a click " << c.steps_before_frame << " steps before the frame";
    for (rt::Instance* m : game.all("oMenu")) game.world().destroy(m);
    frame();
  }
  game.world().services().input = scripted;
}

// The unshown steps draw nothing to the screen; the shown one draws the whole frame once.
TEST_F(MainLoopTest, OnlyTheLastStepOfAFrameReachesTheScreen) {
  start(20);
  auto& recorder = dynamic_cast<platform::RecordingRenderer&>(*game.world().services().renderer);
  auto& window = dynamic_cast<platform::RecordingWindow&>(*game.world().services().window);
  const int before = recorder.frames();
  const long long counted = window.frames();
  EXPECT_EQ(frame(), 3);
  EXPECT_EQ(frame(), 3);
  EXPECT_EQ(recorder.frames() - before, 2);
  EXPECT_EQ(loop->frames_shown(), 2);
  EXPECT_EQ(window.frames() - counted, 2) << "the caption's frame rate counts shown frames";
  EXPECT_EQ(recorder.output_w(), window.width()) << "the letter-box follows the window";
  EXPECT_EQ(recorder.output_h(), window.height());
  EXPECT_EQ(game.world().services().renderer, &recorder) << "the screen is restored after a frame";
}

// A clock at which no time passes.
class StoppedClock : public app::LoopClock {
 public:
  double seconds() override { return 0; }
  void rest() override {}
};

// At start-up the first frame is shown as soon as it is ready, not a step's time later.
TEST_F(MainLoopTest, StepNowShowsAFrameWithoutWaitingForItsTime) {
  start(60);
  StoppedClock still;
  rt::Services& s = game.world().services();
  app::MainLoop l(game.world(), *s.renderer, *s.window, still);
  const long long before = game.world().steps();
  EXPECT_TRUE(l.frame());
  EXPECT_EQ(game.world().steps(), before) << "no time has passed, no step is due";
  l.step_now();
  EXPECT_TRUE(l.frame());
  EXPECT_EQ(game.world().steps(), before + 1);
  EXPECT_EQ(l.frames_shown(), 1);
  EXPECT_TRUE(l.frame());
  EXPECT_EQ(game.world().steps(), before + 1) << "then the clock sets the pace again";
}

// Each room entered is told once, after the step that entered it: the story rooms of the play
// room as well as the runtime's rooms.
TEST_F(MainLoopTest, EachRoomChangeIsToldOnce) {
  start(60);
  game.room_file("cellar", invtest::room("Cellar", json::array()));
  int told = 0;
  loop->on_room_change([&] { ++told; });
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(told, 0) << "staying in the hall";
  game.run("room=cellar");
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(told, 1);
  game.run("room=hall");
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(told, 2);
}

}  // namespace
}  // namespace gloam
