// Phones have no right button: a touch held still for half a second, or a two-finger tap, is
// the right press, and the left press it began as does nothing; a short tap or a drag is a left
// press.
#include "inventory_fixture.h"

namespace gloam::invtest {
namespace {

class Touch : public ::testing::Test {
 protected:
  void SetUp() override {
    g.room_file("hall", room("hall", json::array()));
    g.start();
    g.enter("hall");
    g.run("item=add,11;item=add,20");  // the gun in slot 0, the rope on the wheel (slot 1)
    g.step(130);
    g.input().touch = true;
  }
  void finger_down(double x, double y) {
    g.input().fingers = 1;
    g.point(x, y);
    g.press();
    g.step();
  }
  void finger_up() {
    g.release();
    g.input().fingers = 0;
    g.step();
  }
  // Takes the gun with a held touch and waits until it may fire.
  void take_gun() {
    g.input().wheel(1);
    g.step();
    finger_down(100, 900);
    g.step(30);
    finger_up();
    ASSERT_EQ(G().item_hold, 0);
    g.step(61);
  }
  Game g;
};

TEST_F(Touch, HeldStillForHalfASecondIsTheRightPress) {
  finger_down(500, 500);
  g.step(28);
  EXPECT_EQ(G().item_hold, -1) << "not yet half a second";
  g.step(2);
  EXPECT_EQ(G().item_hold, 1) << "the rope is taken in hand";
  EXPECT_EQ(g.c().single_tap, 0);
  finger_up();
  EXPECT_EQ(G().item_hold, 1) << "the left press it began as does nothing";
}

TEST_F(Touch, HoldWithTheGunDropsItWithoutFiring) {
  take_gun();
  finger_down(500, 500);
  g.step(30);
  finger_up();
  EXPECT_EQ(G().item_hold, -1);
  EXPECT_EQ(g.c().bullets, 200);
}

TEST_F(Touch, ShortTapFiresOnReleaseAndADragAtOnce) {
  take_gun();
  finger_down(500, 500);
  EXPECT_EQ(g.c().bullets, 200) << "the tap waits to tell what it is";
  finger_up();
  EXPECT_EQ(g.c().bullets, 199);
  g.step(31);
  finger_down(500, 500);
  g.point(560, 500);  // the finger moves away: a drag, not a hold
  g.step();
  EXPECT_EQ(g.c().bullets, 198);
  g.step(40);
  finger_up();
  EXPECT_EQ(g.c().bullets, 198) << "one press, one shot";
}

TEST_F(Touch, TwoFingerTapIsTheRightPress) {
  finger_down(500, 500);
  g.input().fingers = 2;
  g.step();
  EXPECT_EQ(G().item_hold, 1);
  g.input().fingers = 1;
  g.step(40);
  finger_up();
  EXPECT_EQ(G().item_hold, 1) << "neither the hold nor the first finger's press counts again";
}

// The wheel's left arrow is drawn in the square 720..800 × 10..90; a thumb lands near it.
TEST_F(Touch, HudArrowTakesATapBesideItsSquareOnlyOnTouch) {
  struct Case {
    bool touch;
    double x, y;
    bool steps;
  } cases[] = {
      {true, 760, 120, true},    // below the square, within a thumb's width
      {true, 690, 50, true},     // left of it
      {true, 760, 140, false},   // beyond a thumb
      {false, 760, 120, false},  // the mouse needs the square itself
      {false, 760, 50, true},
  };
  for (const Case& t : cases) {
    g.input().touch = t.touch;
    const int before = g.c().wheel;
    if (t.touch) {
      finger_down(t.x, t.y);
      finger_up();
    } else {
      g.point(t.x, t.y);
      g.press();
      g.step();
      g.release();
      g.step();
    }
    EXPECT_EQ(g.c().wheel != before, t.steps) << (t.touch ? "touch" : "mouse") << " at " << t.x
                                               << "," << t.y;
    g.step(70);
  }
}

TEST_F(Touch, MouseLeftPressActsAtOnce) {
  g.input().touch = false;
  g.take_gun_with_mouse();
  g.point(500, 500);
  g.press();
  g.step();
  EXPECT_EQ(g.c().bullets, 199);
}

}  // namespace
}  // namespace gloam::invtest
