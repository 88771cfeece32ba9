// The action menu: its two- and three-entry forms, choosing by release over a label, the hit
// boxes, the shaded disc, and the menu as the running instance of its entries.
#include <gtest/gtest.h>

#include <string>

#include "scene/scene_fixture.h"
#include "scene/scene_services.h"

namespace gloam::testing {
namespace {

class ActionMenu : public SceneTest {
 protected:
  // A hotspot at (400, 400) whose menu opens at (400, 370).
  void SetUp() override {
    play(json::array({spot("chest", 400, 400,
                           {{"title", "Open"},
                            {"item", 5},
                            {"command", "fase=3,1"},
                            {"else", "fase=4,1"},
                            {"trigger", "fase=50"}}),
                      spot("box", 400, 700, {{"title", "Shake"}, {"command", "fase=5,1"}}),
                      spot("other", 900, 400, {{"command", "fase=9,1"}})}));
  }
  // Presses on a hotspot and moves to (x, y) before releasing there.
  void open_and_release_at(double hx, double hy, double x, double y) {
    game.point(hx, hy);
    game.step();
    game.press();
    game.step();
    game.point(x, y);
    game.release();
    game.step();
  }
};

TEST_F(ActionMenu, AnItemHotspotOpensThreeEntries) {
  game.point(450, 450);
  game.step();
  game.press();
  game.step();
  oMenu* m = menu();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->x, 400);
  EXPECT_EQ(m->y, 370);
  EXPECT_EQ(m->command[1][1], "LOOK AT");
  EXPECT_EQ(m->command[1][3], "item.info=5");
  EXPECT_EQ(m->command[2][1], "Open");
  EXPECT_EQ(m->command[2][2], "fase=50");
  EXPECT_EQ(m->command[2][3], "fase=3,1");
  EXPECT_EQ(m->command[2][4], "fase=4,1");
  EXPECT_EQ(m->command[3][1], "DO NOTHING");
  EXPECT_EQ(G().FASE[3] + G().FASE[4], 0) << "a menu title holds the command back";
  game.release();
  game.step();
  EXPECT_NE(menu(), nullptr) << "the release over the hotspot chooses nothing";
}

TEST_F(ActionMenu, AHotspotWithoutAnItemOpensTwoEntries) {
  game.point(450, 750);
  game.step();
  game.press();
  game.step();
  ASSERT_NE(menu(), nullptr);
  EXPECT_EQ(menu()->command[1][1], "");
  game.step();
  EXPECT_NE(drawn_text("Shake"), nullptr);
  EXPECT_NE(drawn_text("DO NOTHING"), nullptr);
  EXPECT_EQ(drawn_text("LOOK AT"), nullptr);
  EXPECT_EQ(drawn("line").size(), 4u) << "two leader lines of two segments";
  // The menu's centre disc (the HUD's item wheel is a disc of its own, elsewhere).
  std::vector<platform::DrawCall> discs;
  for (const auto& d : drawn("disc"))
    if (d.r == 15) discs.push_back(d);
  ASSERT_EQ(discs.size(), 1u);
  EXPECT_EQ(discs[0].color, scene::ORANGE);
  EXPECT_EQ(discs[0].color2, scene::WHITE);
}

TEST_F(ActionMenu, ReleasingOverALabelChoosesItsEntry) {
  // Row 2's label anchor is (460, 350); its hit box reaches 120 across and 15 up and down.
  open_and_release_at(450, 450, 579, 336);
  EXPECT_EQ(menu(), nullptr);
  EXPECT_EQ(G().FASE[4], 1) << "the condition fails: the else command";
  EXPECT_EQ(G().FASE[3], 0);
  G().FASE[50] = 1;
  open_and_release_at(450, 450, 460, 364);
  EXPECT_EQ(G().FASE[3], 1);
}

TEST_F(ActionMenu, ReleasingElsewhereKeepsTheMenuAndDoNothingOnlyCloses) {
  open_and_release_at(450, 450, 400, 370);  // on the disc
  EXPECT_NE(menu(), nullptr);
  open_and_release_at(450, 450, 581, 350);  // one unit right of row 2's box
  EXPECT_NE(menu(), nullptr);
  game.point(530, 390);  // row 3, "DO NOTHING"
  game.step();
  game.press();
  game.step();
  game.release();
  game.step();
  EXPECT_EQ(menu(), nullptr);
  EXPECT_EQ(G().FASE[3] + G().FASE[4], 0);
}

TEST_F(ActionMenu, TheLabelUnderThePointerTurnsOrange) {
  game.point(450, 450);
  game.step();
  game.press();
  game.step();
  game.point(470, 350);
  game.step();
  const platform::DrawCall* open = drawn_text("Open");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->color, scene::ORANGE);
  EXPECT_EQ(open->valign, platform::VAlign::Middle);
  EXPECT_EQ(drawn_text("DO NOTHING")->color, scene::WHITE);
  int shadows = 0;
  for (const auto& d : game.renderer().last_frame())
    if (d.op == "text" && d.text == "Open" && d.color == scene::BLACK && d.x == 461) ++shadows;
  EXPECT_EQ(shadows, 1);
}

TEST_F(ActionMenu, AnEntryRunsAsTheMenu) {
  game.hotspot("box")->command = "wait=0.1;fase=12,1";
  game.point(450, 750);
  game.step();
  game.press();
  game.step();
  const rt::InstanceId menu_id = menu()->id;
  game.point(470, 650);  // row 2 of the menu at (400, 670)
  game.release();
  game.step();
  EXPECT_EQ(game.c().caller, menu_id);
  game.step(10);
  EXPECT_EQ(G().FASE[12], 1) << "the menu is gone: the rest runs as the controller";
}

TEST_F(ActionMenu, PressingAnotherHotspotClosesTheMenu) {
  game.point(450, 450);
  game.step();
  game.press();
  game.step();
  game.release();
  game.step();
  ASSERT_NE(menu(), nullptr);
  click_at(950, 450);
  EXPECT_EQ(menu(), nullptr);
  EXPECT_EQ(G().FASE[9], 1);
}

}  // namespace
}  // namespace gloam::testing
