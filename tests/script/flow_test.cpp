// wait, timer, room and room.loaded, and continuations resumed across steps.
#include <gtest/gtest.h>

#include "script/fixture.h"

namespace gloam {
namespace {

using test::probes;

class Flow : public ::testing::Test {
 protected:
  test::ScriptWorld w;
};

TEST_F(Flow, WaitRunsTheRestOnBehalfOfTheHotspotAfterItsSteps) {
  test::TestObject* door = w.object("door");
  COMMAND(door, std::string("wait=2;fase=5,1;probe=x"));
  EXPECT_EQ(w.ctl->WAIT, 1);
  EXPECT_EQ(w.ctl->COMMAND_delay, "fase=5,1;probe=x");
  EXPECT_EQ(w.ctl->caller, door->id);
  w.steps(2 * R - 1);
  EXPECT_EQ(G().FASE[5], 0);
  EXPECT_EQ(w.ctl->WAIT, 1);
  w.steps(1);
  EXPECT_EQ(G().FASE[5], 1);
  EXPECT_EQ(w.ctl->WAIT, 0);
  EXPECT_EQ(w.ctl->COMMAND_delay, "");
  ASSERT_EQ(probes().size(), 1u);
  EXPECT_EQ(probes()[0].self, door);
}

TEST_F(Flow, WaitRestOfADestroyedHotspotRunsAsTheController) {
  test::TestObject* door = w.object("door");
  COMMAND(door, std::string("wait=2;fase=5,1;probe=x"));
  w.steps(30);
  w.world->destroy(door);
  w.steps(2 * R);
  EXPECT_EQ(G().FASE[5], 1);
  ASSERT_EQ(probes().size(), 1u);
  EXPECT_EQ(probes()[0].self, w.ctl);
  EXPECT_EQ(w.ctl->caller, w.ctl->id);
}

TEST_F(Flow, WaitAsLastStatementOnlyBlocks) {
  COMMAND(nullptr, std::string("probe=1;wait=1"));
  EXPECT_EQ(w.ctl->WAIT, 1);
  w.steps(R);
  EXPECT_EQ(w.ctl->WAIT, 0);
  EXPECT_EQ(probes().size(), 1u);
}

TEST_F(Flow, SecondWaitReplacesRestAndCaller) {
  test::TestObject* a = w.object("a");
  test::TestObject* b = w.object("b");
  COMMAND(a, std::string("wait=1;probe=first"));
  w.steps(R / 2);
  COMMAND(b, std::string("wait=1;probe=second"));
  w.steps(R / 2 + 1);
  EXPECT_TRUE(probes().empty());  // the countdown restarted
  w.steps(R);
  ASSERT_EQ(probes().size(), 1u);
  EXPECT_EQ(probes()[0].params, "second");
  EXPECT_EQ(probes()[0].self, b);
}

TEST_F(Flow, WaitInsideAContinuationKeepsTheContinuationsCaller) {
  test::TestObject* a = w.object("a");
  COMMAND(a, std::string("wait=1;probe=1;wait=1;;probe=2;"));
  w.steps(R);
  EXPECT_EQ(w.ctl->COMMAND_delay, "probe=2;");
  EXPECT_EQ(w.ctl->caller, a->id);
  w.steps(R);
  ASSERT_EQ(probes().size(), 2u);
  EXPECT_EQ(probes()[1].self, a);
}

TEST_F(Flow, EffectWithNothingBehindItHandsAPendingWaitToTheController) {
  test::TestObject* a = w.object("a");
  COMMAND(a, std::string("wait=1;probe=later"));
  COMMAND(a, std::string("FX=fade.in,0.1"));
  w.steps(R);
  ASSERT_EQ(probes().size(), 1u);
  EXPECT_EQ(probes()[0].self, w.ctl);
}

TEST(WaitSteps, DurationsBecomeWholeStepsOfAtLeastOne) {
  struct Case {
    double seconds;
    int steps;
  };
  const Case cases[] = {{2, 120},    {0.5, 30},        {0, 1},    {-3, 1},
                        {0.001, 1},  {0.025, 2},       {0.02, 1}, {1e300, 100000000},
                        {-1e300, 1}, {std::nan(""), 1}};
  for (const Case& c : cases) EXPECT_EQ(seconds_to_alarm_steps(c.seconds), c.steps) << c.seconds;
}

TEST_F(Flow, WaitOfNoTimeStillEndsAndRunsItsRest) {
  struct Case {
    const char* command;
    size_t runs;
  };
  // "wait;..." has no "=": the run stops there and nothing waits.
  const Case cases[] = {{"wait=0;probe=x", 1},
                        {"wait=abc;probe=x", 1},
                        {"wait=-2;probe=x", 1},
                        {"wait=;probe=x", 1},
                        {"wait;probe=x", 0}};
  for (const Case& c : cases) {
    probes().clear();
    COMMAND(nullptr, std::string(c.command));
    w.steps(1);
    EXPECT_EQ(w.ctl->WAIT, 0) << c.command;
    EXPECT_EQ(probes().size(), c.runs) << c.command;
  }
}

TEST_F(Flow, WaitRestRunsEvenWhenSomethingElseClearedWaitEarly) {
  COMMAND(nullptr, std::string("wait=1;probe=x"));
  w.steps(10);
  w.ctl->WAIT = 0;  // the new-item preview ending
  w.steps(R - 10);
  EXPECT_EQ(probes().size(), 1u);
}

// Escaping cannot nest: inside a timer's text, an if's "@" and the statement's own "@" both
// become "=", so the if keeps only the key and always holds.
TEST_F(Flow, IfInsideATimerTextLosesItsCondition) {
  G().FASE[3] = 0;
  COMMAND(nullptr, std::string("timer=1,if@fase@3:fase@4+1"));
  EXPECT_EQ(w.ctl->TIMER_command, "if=fase=3;fase=4,1");
  w.steps(R);
  EXPECT_EQ(G().FASE[4], 1);
}

TEST(TimerText, MinutesAndTwoDigitSeconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  const Case cases[] = {{125, "2:05"},  {3, "0:03"},   {59, "0:59"},   {60, "1:00"},
                        {600, "10:00"}, {1.5, "0:01"}, {3599, "59:59"}};
  for (const Case& c : cases) EXPECT_EQ(timer_text(c.seconds), c.text) << c.seconds;
}

// The timer texts drawn in each second, by rendering a frame per step.
std::vector<std::string> timer_shown(test::ScriptWorld& w, int steps) {
  std::vector<std::string> shown;
  for (int i = 0; i < steps; ++i) {
    w.steps(1);
    auto texts = w.renderer.of("text");
    std::string t = texts.empty() ? "" : texts.back().text;
    if (shown.empty() || shown.back() != t) shown.push_back(t);
  }
  return shown;
}

TEST_F(Flow, TimerCountsDownShowsAndRunsItsCommandAsTheController) {
  test::TestObject* a = w.object("a");
  COMMAND(a, std::string("timer=3,fase@2+1:probe@done;probe=next"));
  EXPECT_EQ(w.ctl->TIMER, 3);
  EXPECT_EQ(w.ctl->TIMER_command, "fase=2,1;probe=done");
  ASSERT_EQ(probes().size(), 1u);  // the statement behind the timer ran at once
  std::vector<std::string> shown = timer_shown(w, 3 * R + 5);
  EXPECT_EQ(shown, (std::vector<std::string>{"0:03", "0:02", "0:01", ""}));
  EXPECT_EQ(G().FASE[2], 1);
  ASSERT_EQ(probes().size(), 2u);
  EXPECT_EQ(probes()[1].self, w.ctl);
  EXPECT_EQ(w.ctl->TIMER, -1);
  EXPECT_EQ(w.ctl->TIMER_command, "");
  EXPECT_EQ(w.ctl->alarm[6], -1);
}

// Beside the HUD's flashlight button (the view's top-left 120 pixels), not on it.
TEST_F(Flow, TimerDisplayIsLcdWhiteAtTheViewCorner) {
  w.world->view_x = 500;
  w.world->view_y = 2000;
  COMMAND(nullptr, std::string("timer=125,"));
  w.steps(1);
  auto texts = w.renderer.of("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "2:05");
  EXPECT_EQ(texts[0].x1, 650);
  EXPECT_EQ(texts[0].y1, 2030);
  EXPECT_EQ(texts[0].font, w.assets.font("font_lcd"));
  EXPECT_EQ(texts[0].color, 0xFFFFFF);
  EXPECT_EQ(texts[0].alpha, 1);
  EXPECT_EQ(texts[0].halign, platform::HAlign::Left);
}

// A timer that never lands exactly on 0 never runs its command: it ticks on below 0 (down to -1
// only from 0), its command kept, and shows nothing.
TEST_F(Flow, TimersThatNeverLandOnZeroTickOnAndNeverRun) {
  const struct {
    const char* command;
    double after_six;  // TIMER six seconds later
  } cases[] = {{"timer=-4,probe@x", -10},
               {"timer=2.5,probe@x", -3.5},
               {"timer=0,probe@x", -1},  // -1 is "no timer": it is not decreased further
               {"timer=abc,probe@x", -1},
               {"timer=,probe@x", -1}};
  for (const auto& c : cases) {
    COMMAND(nullptr, std::string(c.command));
    w.steps(6 * R);
    EXPECT_EQ(w.ctl->TIMER, c.after_six) << c.command;
    EXPECT_EQ(w.ctl->TIMER_command, "probe=x") << c.command;
    EXPECT_GT(w.ctl->alarm[6], 0) << c.command;
  }
  EXPECT_TRUE(probes().empty());
}

// The timer that ends clears the timer its command started; the tick that one set still comes
// and goes on coming, with no timer to count.
TEST_F(Flow, TimerWhoseCommandStartsATimerEndsWithNoTimer) {
  COMMAND(nullptr, std::string("timer=1,probe@inner:timer@5+probe@never"));
  w.steps(R);
  ASSERT_EQ(probes().size(), 1u);
  EXPECT_EQ(w.ctl->TIMER, -1);
  EXPECT_EQ(w.ctl->TIMER_command, "");
  EXPECT_GT(w.ctl->alarm[6], 0);
  w.steps(10 * R);
  EXPECT_EQ(probes().size(), 1u);
  EXPECT_EQ(w.ctl->TIMER, -1);
  EXPECT_GT(w.ctl->alarm[6], 0);
}

TEST_F(Flow, NewTimerReplacesARunningOne) {
  COMMAND(nullptr, std::string("timer=2,probe@first"));
  w.steps(R);
  COMMAND(nullptr, std::string("timer=2,probe@second"));
  w.steps(2 * R);
  ASSERT_EQ(probes().size(), 1u);
  EXPECT_EQ(probes()[0].params, "second");
}

TEST_F(Flow, NestedTimerTextAlwaysUnescapes) {
  COMMAND(nullptr, std::string("timer=1,a+b:c@d=lost"));
  EXPECT_EQ(w.ctl->TIMER_command, "a,b;c=d");
  COMMAND(nullptr, std::string("timer=1"));  // no nested command: counts down, runs nothing
  EXPECT_EQ(w.ctl->TIMER_command, "");
  EXPECT_EQ(w.ctl->TIMER, 1);
}

std::vector<std::string> g_rooms;
void record_room(const std::string& room) {
  g_rooms.push_back(room);
}

TEST_F(Flow, RoomCallsTheLoaderAndGoesOn) {
  g_rooms.clear();
  COMMAND(nullptr, std::string("room=corridor;probe=after"));
  EXPECT_TRUE(g_rooms.empty());
  EXPECT_EQ(probes().size(), 1u);  // without a loader the statement only logs
  set_room_loader(record_room);
  COMMAND(nullptr, std::string("room=corridor;probe=after"));
  EXPECT_EQ(g_rooms, (std::vector<std::string>{"corridor"}));
  EXPECT_EQ(probes().size(), 2u);
}

TEST_F(Flow, RoomLoadedMarksTheRoom) {
  w.ctl->ROOM_LOADED = 0;
  COMMAND(nullptr, std::string("room.loaded=true"));
  EXPECT_EQ(w.ctl->ROOM_LOADED, 1);
}

TEST_F(Flow, ContinuationOfAGoneCallerRunsAsTheController) {
  test::TestObject* a = w.object("a");
  w.ctl->caller = a->id;
  w.world->destroy(a);
  resume_continuation("probe=x");
  ASSERT_EQ(probes().size(), 1u);
  EXPECT_EQ(probes()[0].self, w.ctl);
  EXPECT_EQ(w.ctl->caller, w.ctl->id);
}

}  // namespace
}  // namespace gloam
