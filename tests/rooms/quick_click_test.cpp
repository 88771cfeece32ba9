// Clicks as a slow machine delivers them, played through gloam-replay: a press and its release
// within one step, two clicks within one step, and a click on the very step a wait ends. Every
// click the hotspots and arrows take at full speed is taken, and one given during a wait is
// ignored, however the edges fall into steps.
#include <gtest/gtest.h>

#include <string>

#include "rooms/room_replay.h"

namespace gloam::testing {
namespace {

class QuickClick : public RoomReplay {
 protected:
  void SetUp() override {
    RoomReplay::SetUp();
    // A counter that counts its presses, and an arrow along the bottom edge to another room.
    content("hall", room("Hall", json::array({spot("counter", 400, 400,
                                                   {{"command", "obj=self,var+,1"}}),
                                              json{{"type", "oNav"},
                                                   {"x", 0},
                                                   {"y", 1080},
                                                   {"sprite", "box"},
                                                   {"command", "room=yard"},
                                                   {"image.angle", 90}}})));
    content("yard", room("Yard", json::array()));
  }
  static constexpr const char* ENTER =
      "run room=hall\nuntil controller.ROOM_LOADED==1 20\nuntil controller.FX==\"\" 400\nstep 2\n";
  static int counter(const json& dump) {
    for (const auto& i : dump["instances"])
      if (i.value("ID", "") == "counter") return i["VAR"].get<int>();
    return -1;
  }
};

TEST_F(QuickClick, EveryClickOfAStepIsCounted) {
  struct Case {
    const char* name;
    const char* input;  // given before one step, then the steps that follow
    int presses;
  };
  const Case cases[] = {
      {"press and release in one step", "press left\nrelease left\nstep 3\n", 1},
      {"a double click within one step", "press left\nrelease left\npress left\nrelease left\nstep 3\n", 2},
      {"three clicks within one step",
       "press left\nrelease left\npress left\nrelease left\npress left\nrelease left\nstep 4\n", 3},
      {"a slow click", "press left\nstep\nrelease left\nstep 3\n", 1},
  };
  for (const Case& c : cases) {
    test::ReplayResult r = play(std::string(ENTER) + "mouse 450 450\nstep\n" + c.input + "dump\n");
    ASSERT_EQ(r.dumps.size(), 1u) << c.name << "\n" << r.describe();
    EXPECT_EQ(counter(r.last()), c.presses) << c.name;
  }
}

// A wait of half a second (30 steps) ends in the alarm phase of its 30th step, before that
// step's input: a quick click given for that step is taken, one given for the step before is not.
TEST_F(QuickClick, AClickOnTheStepAWaitEndsIsTaken) {
  struct Case {
    int steps_into_wait;
    int presses;
  };
  const Case cases[] = {{0, 0}, {28, 0}, {29, 1}, {40, 1}};
  for (const Case& c : cases) {
    test::ReplayResult r =
        play(std::string(ENTER) + "mouse 450 450\nstep\nrun wait=0.5\nstep " +
             std::to_string(c.steps_into_wait) + "\npress left\nrelease left\nstep\ndump\n");
    ASSERT_EQ(r.dumps.size(), 1u) << r.describe();
    EXPECT_EQ(counter(r.last()), c.presses) << c.steps_into_wait << " steps into the wait";
  }
}

// Two clicks within the step before the wait ends: the first meets the wait, the second the step
// after it, and only the second counts.
TEST_F(QuickClick, ADoubleClickAcrossTheEndOfAWaitCountsItsSecondClick) {
  test::ReplayResult r = play(std::string(ENTER) +
                              "mouse 450 450\nstep\nrun wait=0.5\nstep 28\n"
                              "press left\nrelease left\npress left\nrelease left\nstep\ndump\nstep\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u) << r.describe();
  EXPECT_EQ(counter(r.dumps[0]), 0);
  EXPECT_EQ(counter(r.dumps[1]), 1);
}

TEST_F(QuickClick, AnArrowTakesAClickWithinOneStep) {
  test::ReplayResult r = play(std::string(ENTER) + "mouse 960 1060\nstep\npress left\nrelease left\n" +
                              "step\nuntil controller.ROOM==\"yard\" 200\ndump\n");
  ASSERT_EQ(r.dumps.size(), 1u) << r.describe();
  EXPECT_EQ(r.last()["controller"]["ROOM"], "yard");
}

}  // namespace
}  // namespace gloam::testing
