// The plain hotspot: glide and turn, the press and its gates, hover and leave, the Alt labels.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "scene/scene_fixture.h"
#include "scene/scene_services.h"

namespace gloam::testing {
namespace {

using Hotspots = SceneTest;

// Each axis closes in on its own target by one unit a step. From (90, 40) to (100, 45), five steps
// bring x to 95 and y to 45, then x goes on alone until 100. The last three steps prove that an
// arrived axis stays put instead of overshooting.
TEST_F(Hotspots, GlideIsDiagonalUntilOneAxisArrives) {
  play(json::array({spot("g", 90, 40)}));
  game.run("obj=g,move,100,45");
  OBJECT* g = game.hotspot("g");
  game.step(5);
  EXPECT_EQ(g->x, 95);
  EXPECT_EQ(g->y, 45);
  game.step(5);
  EXPECT_EQ(g->x, 100);
  EXPECT_EQ(g->y, 45);
  game.step(3);
  EXPECT_EQ(g->x, 100);
}

TEST_F(Hotspots, AnAngleTurnsBackOneDegreeAStepExceptOnArrowsAndLights) {
  play(json::array(
      {spot("turn", 0, 500, {{"image.angle", 30}}),
       json{{"type", "oNav"}, {"id", "nav"}, {"x", 0}, {"y", 0}, {"image.angle", 30}},
       json{{"type", "oDoorLight"}, {"id", "lamp"}, {"x", 9}, {"y", 9}, {"image.angle", 30}}}));
  OBJECT* turn = game.hotspot("turn");
  // Entering the room has already run steps, so the angle may have dropped below 30. The remaining
  // angle is read here instead of assumed.
  const double left = turn->image_angle;
  ASSERT_GT(left, 0);
  // One degree a step leaves exactly 1 after left - 1 steps. Of the next three steps, the first
  // reaches 0 and the others show that the angle does not go negative.
  game.step(static_cast<int>(left) - 1);
  EXPECT_EQ(turn->image_angle, 1);
  game.step(3);
  EXPECT_EQ(turn->image_angle, 0);
  EXPECT_EQ(game.hotspot("nav")->image_angle, 30);
  EXPECT_EQ(game.hotspot("lamp")->image_angle, 30);
}

// A gate shuts presses while a wait, the inventory, a fade or a dialog runs; the alarm light
// alone does not.
struct GateCase {
  // Names the case in a failure's trace, as all cases share the same expectations.
  const char* what;
  // Puts the controller into the state under test, just before the press.
  std::function<void(ControllerState&)> set;
  // True when the press must get through, which both runs the command and closes the open menu.
  bool runs;
};

TEST_F(Hotspots, PressesAreGatedAndAGatedPressLeavesTheMenuOpen) {
  play(json::array({spot("door", 100, 100, {{"command", "fase=10,1"}})}));
  const GateCase cases[] = {
      {"wait", [](ControllerState& c) { c.WAIT = 1; }, false},
      {"inventory", [](ControllerState& c) { c.inventory = 1; }, false},
      {"fade",
       [](ControllerState& c) {
         // The long count keeps the fade from ending during the few steps that the click takes.
         c.FX = "fade.in";
         c.FX_step = c.FX_step_max = 600;
       },
       false},
      {"alarm light", [](ControllerState& c) { c.FX = "alarm"; }, true},
      {"nothing", [](ControllerState&) {}, true},
  };
  for (const GateCase& g : cases) {
    SCOPED_TRACE(g.what);
    // An accepted press leaves the flag at 1, so it must be zeroed before the next case can tell
    // whether its own press ran.
    G().FASE[10] = 0;
    // The menu opens far from the click at (150, 150), so no entry can be chosen by accident.
    // Whether it survives shows if the press was accepted.
    Menu(800, 800, "Open", "", "", "", "", "");
    g.set(game.c());
    click_at(150, 150);
    EXPECT_EQ(G().FASE[10], g.runs ? 1 : 0);
    EXPECT_EQ(menu() == nullptr, g.runs) << "an accepted press closes the menus";
    // A gated press leaves its menu behind. It is closed here, and the switches below are undone,
    // so that no case inherits the state of the one before it.
    close_menus();
    game.c().WAIT = 0;
    game.c().inventory = 0;
    game.c().FX = "";
    game.c().FX_step = 0;
    game.step();
  }
}

TEST_F(Hotspots, HoldingTheGunClosesMenusAndRunsNothing) {
  play(json::array({spot("door", 100, 100, {{"command", "fase=10,1"}})}));
  G().ITEMS[0] = {11, 1, "gun", "", "", 1};
  // item_hold is an index into ITEMS with -1 for empty hands, so 0 means that the gun in the first
  // slot is held.
  G().item_hold = 0;
  Menu(800, 800, "Open", "", "", "", "", "");
  click_at(150, 150);
  EXPECT_EQ(menu(), nullptr);
  EXPECT_EQ(G().FASE[10], 0);
}

TEST_F(Hotspots, TheConditionSeesTheHeldItemWhichIsClearedLast) {
  play(json::array(
      {spot("lock", 100, 100,
            {{"trigger", "item.hold=7"}, {"command", "fase=6,1"}, {"else", "fase=7,1"}}),
       spot("shut", 300, 100, {{"trigger", "fase=30"}, {"command", "fase=8,1"}})}));
  G().ITEMS[1] = {7, 1, "note", "", "", 0};
  // Slot 1 holds the item whose number is 7. The trigger compares that number and not the slot, so
  // item.hold=7 is true here.
  G().item_hold = 1;
  click_at(150, 150);
  EXPECT_EQ(G().FASE[6], 1);
  EXPECT_EQ(G().FASE[7], 0);
  EXPECT_EQ(G().item_hold, -1);
  click_at(150, 150);
  EXPECT_EQ(G().FASE[7], 1) << "nothing held: the else command";
  G().item_hold = 1;
  click_at(350, 150);
  EXPECT_EQ(G().FASE[8], 0) << "false condition, empty else: nothing runs";
  EXPECT_EQ(G().item_hold, -1) << "the held item is cleared all the same";
}

TEST_F(Hotspots, HoverShowsTheActionCursorAndLeavingRestoresTheColour) {
  play(json::array({spot("door", 100, 100, {{"command", "fase=1,1"}, {"image.blend", "#FF0000"}}),
                    spot("plain", 300, 100)}));
  OBJECT* door = game.hotspot("door");
  // Colours keep red in the lowest byte, so the text #FF0000 becomes 255 and not 0xFF0000.
  EXPECT_EQ(door->image_blend, 255);
  game.point(150, 150);
  game.step();
  EXPECT_EQ(game.c().image_index, 4);
  game.point(350, 150);
  game.step();
  EXPECT_EQ(game.c().image_index, 0) << "a hotspot without a command shows no action cursor";
  EXPECT_EQ(door->image_blend, 0xFFFFFF) << "white again once the pointer has passed over";
}

TEST_F(Hotspots, AltShowsNamesOfNamedHotspots) {
  play(json::array({spot("door", 100, 100, {{"name", "Door"}}), spot("plain", 300, 100)}));
  game.step();
  EXPECT_EQ(drawn_text("Door"), nullptr);
  game.input().key_press(platform::Key::Alt);
  game.step();
  // The result points into the frame just drawn, so its fields are checked before another step
  // draws a new one.
  const platform::DrawCall* label = drawn_text("Door");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->x, 100);
  EXPECT_EQ(label->y, 100);
  EXPECT_EQ(label->color, 0xFFFFFF);
  game.input().key_release(platform::Key::Alt);
  game.step();
  EXPECT_EQ(drawn_text("Door"), nullptr);
}

TEST_F(Hotspots, DumpWritesTheHotspotFields) {
  play(json::array(
      {spot("door", 100, 100, {{"command", "fase=1,1"}, {"title", "Open"}, {"var", 3}})}));
  json out = json::object();
  game.hotspot("door")->dump_fields(out);
  EXPECT_EQ(out["ID"], "door");
  EXPECT_EQ(out["NAME"], "OBJECT,100,100,0,-1");
  EXPECT_EQ(out["VAR"], 3);
  EXPECT_EQ(out["command"], "fase=1,1");
  EXPECT_EQ(out["title1"], "Open");
  // A hotspot at rest has its own position as its glide target, hence 100 without any move
  // statement.
  EXPECT_EQ(out["move_x"], 100);
  EXPECT_TRUE(out["fields"].is_object());
}

}  // namespace
}  // namespace gloam::testing
