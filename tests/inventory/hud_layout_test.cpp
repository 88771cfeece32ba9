// Where the inventory screen and the HUD draw, and the squares that take presses while drawing.
// The game runs in-process on the recording renderer with the view moved away from the origin,
// so every position is checked relative to the view.
#include <cmath>
#include <string>

#include "inventory_fixture.h"

namespace gloam::invtest {
namespace {

using platform::DrawCall;

constexpr double VX = 1000, VY = 500;  // the view origin of these tests
// Colours hold red in the lowest byte, then green, then blue. Full red and green make yellow; 61
// of red with 104 of blue make the purple of the outlines.
constexpr int YELLOW = 255 + 255 * 256;
constexpr int PURPLE = 61 + 104 * 65536;

// One expected sprite draw, with x and y relative to the view. Alpha is not part of it, so tests
// that care about transparency read the draw call themselves.
struct SpriteAt {
  const char* asset;
  double frame, x, y, scale;
  int color;
};

// The tolerance swallows rounding from floating-point sums, yet still tells a centre at 54.5 from
// one at 54.
bool near(double a, double b) {
  return std::fabs(a - b) < 0.01;
}

// True when at least one draw of the sprite matches in frame, place, horizontal scale and colour.
// Further draws go unnoticed, so tests that need an exact number also check the size of g.draws().
bool drawn(const Game& g, const SpriteAt& e) {
  for (const DrawCall& d : g.draws("sprite", e.asset))
    if (near(d.frame, e.frame) && near(d.x, e.x) && near(d.y, e.y) && near(d.xscale, e.scale) &&
        d.color == e.color)
      return true;
  return false;
}

std::string describe(const SpriteAt& e) {
  return std::string(e.asset) + " frame " + std::to_string(e.frame) + " at " + std::to_string(e.x) +
         "," + std::to_string(e.y);
}

// A panel: the black fill at half alpha and the purple outline over the same rectangle.
bool panel(const Game& g, double x, double y, double w, double h) {
  // Fill and outline may come from different calls in either order, but both have to cover the
  // same rectangle. x2 and y2 are the far corner, hence x + w and y + h.
  bool fill = false, line = false;
  for (const DrawCall& d : g.draws("rect")) {
    if (!near(d.x, x) || !near(d.y, y) || !near(d.x2, x + w) || !near(d.y2, y + h)) continue;
    fill |= !d.outline && d.color == 0 && near(d.alpha, 0.5);
    line |= d.outline && d.color == PURPLE && near(d.alpha, 1);
  }
  return fill && line;
}

// Returns the first draw of exactly this text, or null when it isn't on screen, so callers check
// before reading it. The pointer leads into the recorded frame and should be used before the game
// steps again.
const DrawCall* text_draw(const Game& g, const std::string& text) {
  for (const DrawCall& d : g.frame())
    if (d.op == "text" && d.text == text) return &d;
  return nullptr;
}

class HudLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    g.room_file("hall", room("hall", json::array()));
    g.start();
    g.enter("hall");
    // With the view at 1000,500 a draw that forgot the view offset would be off by hundreds of
    // pixels and fail; at the origin the mistake would not show.
    g.run("view=move,1000,500");
    g.step(200);  // past the title card
  }
  // Points at a view position and draws a frame.
  void at(double x, double y, int steps = 1) {
    // The pointer is set before stepping, so the frame checked afterwards was drawn with it in
    // place.
    g.point(x, y);
    g.step(steps);
  }
  // The press is held through one whole step because the squares take it while they draw. After
  // the second step the recorded frame is one without the button down.
  void click_at(double x, double y) {
    g.point(x, y);
    g.press();
    g.step();
    g.release();
    g.step();
  }
  Game g;
};

TEST_F(HudLayout, ItemsPageWithASelectedItem) {
  g.run("item=add,20;item=add,22");
  // Outlasts the preview of a newly added item, which runs for about 120 steps.
  g.step(130);
  // Opens the inventory, as it is shut at this point.
  g.run("menu=close");
  click_at(390 + 54, 640 + 54);  // slot 1's square is 119 pixels further: slot 0 here
  ASSERT_EQ(g.c().item, 0);
  // Leaves the pointer over a slot other than the selected one, so selection and hovering can be
  // told apart: only the hovered icon turns yellow.
  at(390 + 119 + 10, 640 + 10);  // hovering slot 1
  const auto pictures = g.draws("picture", "bg_ui_menu");
  ASSERT_EQ(pictures.size(), 1u);
  const DrawCall* backdrop = &pictures[0];
  EXPECT_TRUE(near(backdrop->x, 0) && near(backdrop->y, 0) && near(backdrop->xscale, 1.5) &&
              near(backdrop->alpha, 0.8));
  EXPECT_TRUE(panel(g, 390, 80, 1180, 500)) << "the large panel";
  // Ten squares to a row, 119 apart, which is 109 of width plus a gap of 10. Slot 13, for example,
  // is in column 3 of row 1, at 747,759.
  for (int s = 0; s < 20; ++s)
    EXPECT_TRUE(panel(g, 390 + 119 * (s % 10), 640 + 119 * (s / 10), 109, 109)) << "square " << s;
  // Icons sit in the middle of their 109 pixel squares, hence 54.5.
  const SpriteAt expected[] = {
      {"spr_IconSet", 20, 390 + 54.5, 640 + 54.5, 0.5, 0xFFFFFF},      // slot 0, white
      {"spr_IconSet", 22, 390 + 119 + 54.5, 640 + 54.5, 0.5, YELLOW},  // slot 1, under the pointer
      {"spr_IconSet", 20, 580, 340, 1.5, 0xFFFFFF},                    // the selected item
  };
  for (const SpriteAt& e : expected) EXPECT_TRUE(drawn(g, e)) << describe(e);
  EXPECT_TRUE(panel(g, 440, 140, 290, 420));
  EXPECT_TRUE(panel(g, 790, 210, 510, 330)) << "the description panel";
  const DrawCall* name = text_draw(g, "rope");
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(near(name->x, 1080) && near(name->y, 175));
  const DrawCall* look = text_draw(g, "A rope.");
  ASSERT_NE(look, nullptr);
  EXPECT_TRUE(near(look->x, 800) && near(look->y, 220));
  // The panel is 510 wide and its text starts 10 in, so 490 leaves the same margin on the right.
  EXPECT_EQ(look->wrap_width, 490);
  EXPECT_EQ(look->line_sep, 32);
  // Nine includes the hints button, which is missing once the hints are used up.
  EXPECT_EQ(g.draws("sprite", "spr_button").size(), 9u) << "the text buttons draw themselves";
}

TEST_F(HudLayout, CombinePanelShowsTheSecondItemAndTheMessage) {
  g.run("item=add,20;item=add,21");
  g.step(130);
  g.run("menu=close");
  click_at(390 + 54, 694);
  g.run("menu=fusion");
  click_at(390 + 119 + 54, 694);
  // Moves the pointer off the squares, so no icon is drawn in the yellow of the hovered slot.
  at(100, 100);
  EXPECT_TRUE(panel(g, 880, 140, 290, 420));
  EXPECT_TRUE(drawn(g, {"spr_IconSet", 21, 1040, 340, 2, 0xFFFFFF}));
  g.run("menu=fusion");                             // rope and hook give the grapple in slot 0
  // Removing the grapple frees slot 0, so the two items come back in the opposite order. Only the
  // rope accepts the hook, so starting from the hook has to be refused with a message.
  g.run("item=remove,22;item=add,21;item=add,20");  // now the hook first, the rope second
  g.step(130);
  click_at(390 + 54, 694);
  g.run("menu=fusion");
  click_at(390 + 119 + 54, 694);
  g.run("menu=fusion");
  at(100, 100);
  const DrawCall* info = text_draw(g, "can't combine");
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(near(info->x, 400) && near(info->y, 590));
  EXPECT_EQ(info->color, YELLOW);
}

// Where in the frame a panel's pieces are drawn: its dimmed fill, the lining stretched exactly over
// it and its ink rule (-1 for a piece that is missing).
struct PanelOrder {
  int fill = -1, lining = -1, rule = -1;
};

PanelOrder panel_order(const Game& g, const char* lining, double x, double y, double w, double h) {
  PanelOrder o;
  const auto& f = g.frame();
  for (int i = 0; i < static_cast<int>(f.size()); ++i) {
    const DrawCall& d = f[i];
    if (d.op == "rect" && near(d.x, x) && near(d.y, y) && near(d.x2, x + w) && near(d.y2, y + h)) {
      if (!d.outline && d.color == 0) o.fill = i;
      if (d.outline && d.color == PURPLE) o.rule = i;
    }
    if (d.op == "sprite_stretched" && d.asset == lining && near(d.x, x) && near(d.y, y) &&
        near(d.w, w) && near(d.h, h))
      o.lining = i;
  }
  return o;
}

int first_icon(const Game& g, double frame, double x, double y, double scale, int color) {
  const auto& f = g.frame();
  for (int i = 0; i < static_cast<int>(f.size()); ++i) {
    const DrawCall& d = f[i];
    if (d.op == "sprite" && d.asset == "spr_IconSet" && near(d.frame, frame) && near(d.x, x) &&
        near(d.y, y) && near(d.xscale, scale) && d.color == color)
      return i;
  }
  return -1;
}

// Each panel of the case is lined with its fitting exactly over its square, between the dimmed fill
// and the ink rule, so the rule stays on top; the items lie on the linings, their shadows drawn
// first and below them. In combine mode the second well and the combine line's slip show too.
TEST_F(HudLayout, CaseLiningsLieUnderTheRulesAndTheItemsOnThem) {
  g.run("item=add,20;item=add,21");
  g.step(130);
  g.run("menu=close");
  click_at(390 + 54, 694);
  at(100, 100);
  const struct {
    const char* lining;
    double x, y, w, h;
  } panels[] = {{"spr_ui_tray", 390, 80, 1180, 500},
                {"spr_ui_well", 440, 140, 290, 420},
                {"spr_ui_note", 790, 210, 510, 330},
                {"spr_ui_pocket", 390, 640, 109, 109},
                {"spr_ui_pocket", 1461, 759, 109, 109}};
  for (const auto& p : panels) {
    SCOPED_TRACE(std::string(p.lining) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
    const PanelOrder o = panel_order(g, p.lining, p.x, p.y, p.w, p.h);
    ASSERT_GE(o.fill, 0);
    EXPECT_GT(o.lining, o.fill) << "the lining lies over the dimmed fill";
    EXPECT_GT(o.rule, o.lining) << "the ink rule stays over the lining";
  }
  const PanelOrder well = panel_order(g, "spr_ui_well", 440, 140, 290, 420);
  const PanelOrder pocket = panel_order(g, "spr_ui_pocket", 390, 640, 109, 109);
  const int chosen = first_icon(g, 20, 580, 340, 1.5, 0xFFFFFF);
  const int in_slot = first_icon(g, 20, 390 + 54.5, 640 + 54.5, 0.5, 0xFFFFFF);
  EXPECT_GT(chosen, well.rule) << "the chosen item lies in its well";
  EXPECT_GT(in_slot, pocket.rule) << "the item lies in its pocket";
  int shadows = 0;
  for (int i = 0; i < chosen; ++i) {
    const DrawCall& d = g.frame()[i];
    if (d.op == "sprite" && d.asset == "spr_IconSet" && near(d.frame, 20) && d.color == 0 &&
        d.y > 340 && d.alpha < 1 && i > well.rule)
      ++shadows;
  }
  EXPECT_GT(shadows, 0) << "the chosen item's shadow falls below it, before it is drawn";

  g.run("menu=fusion");
  click_at(390 + 119 + 54, 694);
  at(100, 100);
  const PanelOrder second = panel_order(g, "spr_ui_well", 880, 140, 290, 420);
  EXPECT_GT(second.lining, second.fill);
  EXPECT_GT(second.rule, second.lining);
  EXPECT_GT(first_icon(g, 21, 1040, 340, 2, 0xFFFFFF), second.rule);
  const auto slips = g.draws("sprite_part", "spr_ui_note");
  ASSERT_EQ(slips.size(), 1u) << "the combine line's slip";
  EXPECT_LT(slips[0].x, 400) << "the slip starts before the line";
  EXPECT_LT(slips[0].y, 590);
  EXPECT_GT(slips[0].xscale * 510, 200) << "and runs along it";
}

TEST_F(HudLayout, ToolsPageShowsEighteenSquaresAndTheHoverText) {
  for (int i = 0; i < 19; ++i) g.run("item=global.add,21");
  g.run("item=global.add,1001");
  g.run("menu=close;menu=keys");
  at(400 + 200 * 1 + 20, 250 + 20);  // over tool slot 1
  int squares = 0;
  for (const DrawCall& d : g.draws("rect"))
    squares += !d.outline && near(d.x2 - d.x, 170) && near(d.y2 - d.y, 170);
  EXPECT_EQ(squares, 18) << "tool slots 18 and 19 never show";
  EXPECT_TRUE(panel(g, 400 + 200 * 5, 250 + 200 * 2, 170, 170));
  EXPECT_TRUE(drawn(g, {"spr_IconSet", 21, 485, 335, 0.6, 0xFFFFFF}));
  EXPECT_TRUE(drawn(g, {"spr_IconSet", 21, 685, 335, 0.6, YELLOW}));
  const DrawCall* hover = text_draw(g, "hook:\nA hook.");
  ASSERT_NE(hover, nullptr);
  EXPECT_TRUE(near(hover->x, 430) && near(hover->y, 130));
  int icons = 0;  // the tools themselves, not the shadows they cast on their pockets
  for (const DrawCall& d : g.draws("sprite", "spr_IconSet")) icons += d.color != 0;
  EXPECT_EQ(icons, 18);
  click_at(400 + 20, 250 + 20);
  EXPECT_EQ(g.c().item, -1) << "tools take no presses";
}

TEST_F(HudLayout, BottomHudWheelButtonsAndPreview) {
  g.run("item=add,20;item=global.add,1001");
  at(300, 300);
  const SpriteAt expected[] = {
      {"spr_cursor", 2, 760, 20, 1, 0xFFFFFF},       // left arrow
      {"spr_cursor", 3, 1160, 20, 1, 0xFFFFFF},      // right arrow
      {"spr_IconSet", 7, 60, 60, 0.5, 0xFFFFFF},     // flashlight button
      {"spr_IconSet", 0, 80, 1020, 0.5, 0xFFFFFF},   // menu button
      {"spr_IconSet", 20, 960, 540, 1.5, 0xFFFFFF},  // the preview of the new item
  };
  for (const SpriteAt& e : expected) EXPECT_TRUE(drawn(g, e)) << describe(e);
  // each arrow lies on a push-knob centred on its square; the one under the pointer is lit
  at(1190, 50);  // inside the right square, off its middle
  const SpriteAt knobs[] = {{"spr_Answers", 0, 760, 50, 1.25, 0xFFFFFF},
                            {"spr_Answers", 1, 1160, 50, 1.25, 0xFFFFFF}};
  for (const SpriteAt& e : knobs) EXPECT_TRUE(drawn(g, e)) << describe(e);
  auto discs = g.draws("disc");
  ASSERT_EQ(discs.size(), 1u);
  EXPECT_TRUE(near(discs[0].x, 960) && near(discs[0].y, 0) && near(discs[0].r, 128));
  EXPECT_EQ(discs[0].color, 0);
  EXPECT_EQ(discs[0].color2, 20 + 20 * 256 + 20 * 65536);
  EXPECT_TRUE(near(discs[0].alpha, 0.4));
  const DrawCall* name = text_draw(g, "rope");
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(near(name->x, 960) && near(name->y, 380));
  EXPECT_EQ(name->halign, platform::HAlign::Center);
  EXPECT_EQ(name->font, "font_menu");
  const DrawCall* look = text_draw(g, "A rope.");
  ASSERT_NE(look, nullptr);
  EXPECT_TRUE(near(look->y, 700));
  g.step(121);
  EXPECT_EQ(g.c().preview, -1);
  EXPECT_EQ(g.c().WAIT, 0);
  at(300, 300);
  EXPECT_FALSE(drawn(g, {"spr_IconSet", 20, 960, 540, 1.5, 0xFFFFFF}));
  EXPECT_FALSE(drawn(g, {"spr_IconSet", 20, 960, 64, 0.5, 0xFFFFFF})) << "the wheel shows slot 1";
}

// The preview is drawn while it runs, also when its slot was emptied meanwhile (emptying a slot
// leaves its picture, name and description); it ends with its alarm either way.
TEST_F(HudLayout, ThePreviewShowsWhileItRuns) {
  const struct {
    const char* command;
    double id_after;
  } cases[] = {{"item=add,20", 20}, {"item=add,20;item=remove,20", -1}};
  // Emptying slot 0 first makes the next add land there again, so both cases expect preview 0. In
  // the first round there is nothing to remove. In the second the id is already -1 while the
  // picture and name are still drawn.
  for (const auto& c : cases) {
    g.run("item=remove,20");
    g.step(200);  // any earlier preview over
    g.run(c.command);
    at(300, 300);
    EXPECT_EQ(g.c().preview, 0) << c.command;
    EXPECT_EQ(G().ITEMS[0][0].number(), c.id_after) << c.command;
    EXPECT_TRUE(drawn(g, {"spr_IconSet", 20, 960, 540, 1.5, 0xFFFFFF})) << c.command;
    EXPECT_NE(text_draw(g, "rope"), nullptr) << c.command;
    g.step(121);
    at(300, 300);
    EXPECT_EQ(g.c().preview, -1) << c.command;
    EXPECT_FALSE(drawn(g, {"spr_IconSet", 20, 960, 540, 1.5, 0xFFFFFF})) << c.command;
  }
}

TEST_F(HudLayout, HudSquaresTakePressesWhileDrawing) {
  g.run("item=add,20;item=add,22;item=global.add,1001");
  g.step(130);
  // Presses near opposite corners check the extent of the squares: this one starts at 1160,10, and
  // the left arrow's ends at 800,90.
  click_at(1160 + 5, 10 + 5);  // the right arrow's square, near its corner
  EXPECT_EQ(g.c().wheel, 0) << "from slot 1 forward: past 19 to slot 0";
  click_at(960 - 160, 90);  // the left arrow's square, its bottom-right corner
  EXPECT_EQ(g.c().wheel, 1);
  EXPECT_TRUE(drawn(g, {"spr_IconSet", 22, 960, 64, 0.5, 0xFFFFFF}));
  click_at(119, 119);  // the flashlight's square
  // Pressing the square uses the flashlight tool, and FASE[9] is the trace that use leaves.
  EXPECT_EQ(G().FASE[9], 1);
  click_at(5, 1080 - 5);  // the menu button
  EXPECT_EQ(g.c().inventory, 1);
  at(300, 300);
  EXPECT_TRUE(g.draws("disc").empty()) << "no bottom HUD while the inventory is open";
}

TEST_F(HudLayout, FlashlightButtonAbsentWithoutTheTool) {
  g.run("item=global.add,1001");
  ASSERT_EQ(g.c().flashlight, 0);
  // Written straight into the table, so the controller still remembers slot 0 as the flashlight's
  // until the key press makes it look again.
  G().KEY[0][0] = -1;  // the tool is gone: the next F forgets its slot
  g.input().key_press(platform::Key::F);
  g.step();
  g.input().key_release(platform::Key::F);
  EXPECT_EQ(g.c().flashlight, -1);
  // Resets the trace of the flashlight's use, so that a press wrongly taken by the missing button
  // would show as 1.
  g.run("fase=9,0");
  click_at(60, 60);
  EXPECT_EQ(G().FASE[9], 0) << "no square without the button";
  EXPECT_FALSE(drawn(g, {"spr_IconSet", 7, 60, 60, 0.5, 0xFFFFFF}));
}

TEST_F(HudLayout, GunHudRoundsReloadBarAndCrosshair) {
  g.run("item=add,11");
  g.step(130);
  g.run("item=add,12");  // a second item so the wheel can reach the gun in slot 0
  g.step(130);
  g.input().wheel(1);
  g.step();
  // The right button is held for one drawn step and then released; the second call draws a frame
  // with the gun in hand, and the ASSERT confirms it before the HUD is checked.
  g.input().press(1);
  at(700, 600);
  g.input().release(1);
  at(700, 600);
  ASSERT_EQ(G().item_hold, 0);
  // Six chambers, bright while loaded; the count tells every round left.
  const struct {
    double bullets;
    int bright;
    const char* count;
  } loads[] = {{200, 6, "200"}, {6, 6, "6"}, {4, 4, "4"}, {0, 0, "0"}};
  for (const auto& l : loads) {
    g.c().bullets = l.bullets;
    at(700, 600);
    const auto rounds = g.draws("sprite", "spr_bullet");
    ASSERT_EQ(rounds.size(), 6u) << l.bullets;
    for (int n = 1; n <= 6; ++n) {
      // The rounds stand 35 apart, from 415 to 590; the count follows at 625, where a seventh
      // would be.
      EXPECT_TRUE(near(rounds[n - 1].x, 380 + 35 * n) && near(rounds[n - 1].y, 1040));
      EXPECT_EQ(rounds[n - 1].alpha, n <= l.bright ? 1 : 0.25) << l.bullets << " round " << n;
    }
    const DrawCall* count = text_draw(g, l.count);
    ASSERT_NE(count, nullptr) << l.bullets;
    EXPECT_TRUE(near(count->x, 625) && near(count->y, 1040));
  }
  g.c().bullets = 200;
  at(700, 600);
  EXPECT_TRUE(drawn(g, {"spr_IconSet", 11, 330, 1032, 0.8, 0xFFFFFF}));
  EXPECT_TRUE(drawn(g, {"spr_mira", 0, 700, 600, 1, 0xFFFFFF}));
  // The crosshair stands in for the ordinary cursor while the gun is held, which would otherwise
  // be a third draw of this sprite.
  EXPECT_TRUE(g.draws("sprite", "spr_cursor").size() == 2u) << "only the wheel's arrows";
  auto bars = g.draws("bar");
  ASSERT_EQ(bars.size(), 1u);
  const DrawCall bar = bars[0];
  EXPECT_TRUE(near(bar.x, 400) && near(bar.y, 996) && near(bar.x2, 700) && near(bar.y2, 1002))
      << "above the rounds";
  // The bar is the remaining pause in percent of 30 steps, so an alarm at 15 would give 50. The
  // values set below check both limits: 90 would be 300 percent and is cut to 100, and -1 gives 0.
  EXPECT_NEAR(bar.amount, 100.0 * g.c().alarm[2] / 30, 1e-9);
  EXPECT_EQ(bar.color2, 255) << "red when empty";
  EXPECT_EQ(bar.color3, YELLOW) << "yellow when full";
  EXPECT_FALSE(bar.show_back);
  EXPECT_FALSE(bar.show_border);
  g.c().alarm[2] = 90;  // after a reload: full until less than one pause is left
  at(700, 600);
  EXPECT_EQ(g.draws("bar")[0].amount, 100);
  g.c().alarm[2] = -1;
  at(700, 600);
  EXPECT_EQ(g.draws("bar")[0].amount, 0) << "a stopped alarm is an empty bar";
}

TEST_F(HudLayout, HeldItemAndCursorAtThePointer) {
  g.run("item=add,20");
  g.step(130);
  g.input().wheel(1);
  g.step();
  g.input().press(1);
  g.step();
  g.input().release(1);
  // F11 switches the cursor off; the key is let go after the frame so that the later press counts
  // as a new one.
  g.input().key_press(platform::Key::F11);
  at(500, 400);
  g.input().key_release(platform::Key::F11);
  EXPECT_EQ(g.c().MOUSE, 0);
  EXPECT_TRUE(drawn(g, {"spr_IconSet", 20, 500, 400, 1, 0xFFFFFF}))
      << "held item even without cursor";
  // radar_i moves in fractions, while the sprite is drawn at the whole frame below it.
  EXPECT_TRUE(drawn(g, {"spr_radar", std::floor(g.c().radar_i), 1800, 10, 1, 0xFFFFFF}));
  // Empties the hand directly, since a held item is drawn in place of the cursor and would hide
  // whether F11 worked.
  G().item_hold = -1;
  at(500, 400);
  EXPECT_EQ(g.draws("sprite", "spr_cursor").size(), 2u) << "F11 hid the cursor";
  g.input().key_press(platform::Key::F11);
  at(500, 400);
  g.input().key_release(platform::Key::F11);
  // The pointer is drawn after the wheel's two arrows, which use the same sprite, so the last call
  // is the one at the mouse.
  const DrawCall cursor = g.draws("sprite", "spr_cursor").back();
  EXPECT_TRUE(near(cursor.x, 500) && near(cursor.y, 400));
  EXPECT_TRUE(near(cursor.alpha, 0.9));
}

TEST_F(HudLayout, OpenDialogHidesTheHudButKeepsTheCursor) {
  g.run("dialog=info,1");
  at(500, 400);
  EXPECT_TRUE(g.draws("disc").empty());
  EXPECT_TRUE(g.draws("sprite", "spr_radar").empty());
  const DrawCall cursor = g.draws("sprite", "spr_cursor").back();
  EXPECT_TRUE(near(cursor.x, 500) && near(cursor.y, 400));
}

TEST_F(HudLayout, HintsButtonOnlyWhileHintsAreLeft) {
  // Four hints used still leave one, so the button is there. The buttons are made when the
  // inventory opens, so it has to be closed and opened again before the new count of 5 shows.
  g.c().HINTS.set(0, 0, 4);
  g.run("menu=close");
  EXPECT_EQ(g.world().instances("oMenuButton").size(), 9u);
  g.run("menu=close");
  g.c().HINTS.set(0, 0, 5);
  g.run("menu=close");
  EXPECT_EQ(g.world().instances("oMenuButton").size(), 8u);
}

TEST(HudTitle, TitleRoomDrawsOnlyTheCursor) {
  // Uses a game of its own because the HudLayout fixture would already have left the title room.
  // One cursor draw in all means that the wheel's arrows are missing too.
  Game g;
  g.start();
  g.point(300, 200);
  g.step();
  EXPECT_TRUE(g.draws("sprite", "spr_radar").empty());
  auto cursors = g.draws("sprite", "spr_cursor");
  ASSERT_EQ(cursors.size(), 1u);
  EXPECT_TRUE(near(cursors[0].x, 300) && near(cursors[0].y, 200));
}

}  // namespace
}  // namespace gloam::invtest
