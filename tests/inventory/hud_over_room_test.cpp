// The HUD's buttons stand over the room: a press on one of them is the button's, never that of
// the hotspot or arrow underneath, and the cursor over them is the plain pointer. Run end to end
// through gloam-replay on a room whose one hotspot covers the whole view.
#include <string>

#include "inventory_fixture.h"

namespace gloam::invtest {
namespace {

class HudOverRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    s.db(database());
    json floor = {{"x", 0},          {"y", 0},          {"z", 100},
                  {"sprite", "box"}, {"scale.x", 19.2}, {"scale.y", 10.8},
                  {"id", "floor"},   {"name", "floor"}, {"command", "fase=1,1"}};
    s.room_file("hall", room("hall", json::array({floor})));
  }
  // Enters the room with two items and the flashlight tool, waits out the title card and the new
  // items' preview, then points, dumps, clicks and dumps again.
  test::ReplayResult point_and_click(double x, double y, bool flashlight = true) const {
    const std::string tool = flashlight ? "run item=global.add,1001\n" : "";
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return s.run(Scenario::enter("hall") + "run item=add,20\nrun item=add,22\n" + tool +
                 "until controller.FX==\"\" 600\nuntil controller.WAIT==0 600\n"
                 "mouse " +
                 at + "\nstep 1\ndump\nclick\nstep 2\ndump\n");
  }
  Scenario s;
};

TEST_F(HudOverRoom, AHudButtonTakesThePressAndTheHotspotUnderItDoesNot) {
  struct Case {
    const char* name;
    double x, y;
    bool flashlight;
    bool room_takes;   // the hotspot under the pointer runs its command (and no button does)
    const char* path;  // what the HUD's button changed, as a dump pointer
    double expect;
  };
  const Case cases[] = {
      {"the case's button", 5, 1075, true, false, "/controller/inventory", 1},
      {"the flashlight button", 60, 60, true, false, "/globals/FASE/9", 1},
      {"the wheel's right arrow", 1165, 15, true, false, "/controller/wheel", 0},
      {"the wheel's left arrow", 800, 89, true, false, "/controller/wheel", 0},
      {"the flashlight's corner without the tool", 60, 60, false, true, "", 0},
      {"the middle of the view", 960, 540, true, true, "", 0},
  };
  for (const Case& c : cases) {
    const test::ReplayResult r = point_and_click(c.x, c.y, c.flashlight);
    ASSERT_EQ(r.dumps.size(), 2u) << c.name;
    const json& hover = r.dumps[0];
    const json& after = r.dumps[1];
    EXPECT_EQ(hover["controller"]["cursor_frame"], c.room_takes ? 4 : 0)
        << c.name << ": the hotspot's cursor only where the hotspot takes the press";
    EXPECT_EQ(after["globals"]["FASE"][1], c.room_takes ? 1 : 0) << c.name;
    if (c.room_takes) {
      EXPECT_EQ(after["controller"]["inventory"], 0) << c.name;
      continue;
    }
    EXPECT_EQ(after.at(json::json_pointer(c.path)), c.expect) << c.name << ": " << c.path;
  }
}

// "Back" closes the case with its press; the hotspot that the case covered, and that is under
// the pointer again once the case is gone, does not take the same press.
TEST_F(HudOverRoom, TheCaseButtonThatClosesTheCaseKeepsItsPress) {
  const test::ReplayResult r =
      s.run(Scenario::enter("hall") +
            "until controller.FX==\"\" 600\n"
            "key tap Escape\nstep 5\ndump\nmouse 170 60\nclick\nstep 2\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u);
  ASSERT_EQ(r.dumps[0]["controller"]["inventory"], 1);
  EXPECT_EQ(r.last()["controller"]["inventory"], 0) << "Back closed the case";
  EXPECT_EQ(r.last()["globals"]["FASE"][1], 0) << "the hotspot under it kept still";
}

// A script that moves the pointer and presses in the same step, as a quick hand on a slow frame
// does: the press is judged where the pointer went, not where it was in the step before.
TEST_F(HudOverRoom, APressIsJudgedWhereThePointerMovedInItsOwnStep) {
  const test::ReplayResult r = s.run(Scenario::enter("hall") +
                                     "until controller.FX==\"\" 600\n"
                                     "mouse 5 1075\nstep 5\nmouse 960 540\nclick\nstep 2\ndump\n");
  ASSERT_EQ(r.dumps.size(), 1u);
  EXPECT_EQ(r.last()["globals"]["FASE"][1], 1) << "the hotspot at the new place took the press";
  EXPECT_EQ(r.last()["controller"]["inventory"], 0) << "the case's button, left behind, did not";
}

}  // namespace
}  // namespace gloam::invtest
