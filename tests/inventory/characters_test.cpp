// Worms, the phantom and the chained character in-process: paths, attacks, trigger odds, the
// flashlight, and what happens with room files and databases that do not hold what they should.
#include <cmath>
#include <string>

#include "inventory/enemy.h"
#include "inventory_fixture.h"

namespace gloam::invtest {
namespace {

// The fixed keys are written after the extra ones, so a type or position passed in `extra` is
// overwritten. With no `extra` the phantom has just those three keys, and its trigger slots keep
// their defaults.
json phantom(double x, double y, json extra = json::object()) {
  extra["type"] = "oQuiraPhantom";
  extra["x"] = x;
  extra["y"] = y;
  return extra;
}

// Each test gets its own fixture and so its own Game. A test that replaces the database does so
// before enter(), because enter() starts the game.
class Characters : public ::testing::Test {
 protected:
  // Enters a room made of these objects; `clear` empties the worms' "view" slots at once.
  void enter(const json& objs, bool clear_view = false) {
    g.room_file("r", room("r", objs));
    g.start();
    g.run("room=r");
    ASSERT_TRUE(g.step_until([&] { return g.c().ROOM_LOADED == 1; }, 10));
    // This waits until the room is loaded, so that the worms exist to receive the statement. With
    // the slots emptied they come out without waiting for a lucky check.
    if (clear_view) g.run("enemy=worm,view");
  }
  // The darkness and the flashlight belong to the presentation; these tests set them directly.
  void dark_with_flashlight() {
    // Both values are set just before the step that should notice the beam. Until then a pointer
    // resting on a character has no effect on it.
    g.c().LIGHT = 0;
    g.c().FOCO = 1;
  }
  // Returns the first worm in list order, or null when there is none. The pointer is borrowed:
  // once the worm may have left, tests ask the game for its list again.
  oEnemy* worm_() {
    auto w = g.all<oEnemy>("oEnemy");
    return w.empty() ? nullptr : w.front();
  }
  Game g;
};

// The expected rotation of the sprite, and how far from its starting point the worm stands when it
// attacks.
struct SideCase {
  const char* side;
  double angle, dx, dy;
};

class WormSides : public Characters, public ::testing::WithParamInterface<SideCase> {};

TEST_P(WormSides, CrawlsItsPathGrowingAndAttacksWithShakeAndRedFlash) {
  const SideCase& c = GetParam();
  enter(json::array({worm(900, 400, {{"enemy.side", c.side}, {"command", "fase=3,1"}})}), true);
  oEnemy* w = worm_();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(g.step_until([&] { return w->state == "move"; }, 60));
  EXPECT_EQ(w->image_angle, c.angle);
  double last_scale = w->scale;
  bool grew = true;
  double x = 0, y = 0;
  // The predicate samples as well as tests. Scale and position are copied before the state is
  // compared, so the locals end up holding the values of the step in which the attack began and
  // stay readable after the worm is gone.
  ASSERT_TRUE(g.step_until(
      [&] {
        grew = grew && w->scale >= last_scale;
        last_scale = w->scale, x = w->x, y = w->y;
        return w->state == "attack";
      },
      2000));
  EXPECT_TRUE(grew);
  EXPECT_NEAR(last_scale, 1.1, 0.02) << "from 0.1 to 1.1";
  EXPECT_NEAR(std::fabs(x - 900), std::fabs(c.dx), 1);
  EXPECT_NEAR(y - 400, c.dy, 1);
  // The floor worm may travel 112 pixels either way, to 788 or 1012, so its sign is left open. The
  // other two sides must match with their sign.
  if (c.dx != 112) {
    EXPECT_NEAR(x - 900, c.dx, 1);
  }
  ASSERT_TRUE(g.step_until([&] { return g.all("oEnemy").empty(); }, 100));
  auto fx = g.all<OBJECT>("oFX");
  ASSERT_EQ(fx.size(), 1u);
  EXPECT_EQ(fx[0]->sprite_index, g.assets().sprite("spr_worm_attack_2"));
  EXPECT_EQ(fx[0]->image_angle, c.angle);
  EXPECT_EQ(fx[0]->command, "FX=shake,0.2,20;FX=flash,0.2,#FF0000");
  EXPECT_EQ(G().FASE[3], 1) << "its command ran";
  // A worm that leaves by attacking is no kill; the counter is for worms that are shot.
  EXPECT_EQ(G().KILLS, 0);
  // The second wait begins where the first ended, so the order is checked too: the shake, then the
  // flash.
  ASSERT_TRUE(g.step_until([&] { return g.c().FX == "shake"; }, 40));
  ASSERT_TRUE(g.step_until([&] { return g.c().FX == "flash"; }, 40));
  // Red sits in the lowest byte of the colour, so #FF0000 reads as 255 and not 16711680.
  EXPECT_EQ(g.c().color, 255) << "red";
}

// From (900, 400) the attacks begin at (580, 575) for the left, (1220, 575) for the right, and y
// 690 for the floor.
INSTANTIATE_TEST_SUITE_P(Sides, WormSides,
                         ::testing::Values(SideCase{"left", -90, -320, 175},
                                           SideCase{"right", 90, 320, 175},
                                           SideCase{"floor", 0, 112, 290}));

// One chance in five over 100 worms gives about 20 with a standard deviation of 4, so the limits
// of 8 and 35 leave about three deviations on either side.
TEST_F(Characters, ViewSlotCountsOneCheckInFiveAndOnlyInTheView) {
  json objs = json::array();
  for (int i = 0; i < 100; ++i) objs.push_back(worm(100 + 17 * i, 500));
  objs.push_back(worm(5000, 500));  // outside the view
  enter(objs);
  g.step(2);  // the first check
  int out = 0;
  for (oEnemy* w : g.all<oEnemy>("oEnemy")) out += w->state != "wait";
  EXPECT_GT(out, 8);
  EXPECT_LT(out, 35);
  g.step(60 * 20);
  // The far worm was placed last and is looked up as the last in the list; the assert on its x
  // confirms that it is the right one.
  const oEnemy* far = g.all<oEnemy>("oEnemy").back();
  ASSERT_EQ(far->x, 5000);
  EXPECT_EQ(far->state, "wait");
  EXPECT_FALSE(far->visible);
}

// Nothing sends "later", so the worm stays hidden. The shot at (880, 480) lies over both worm and
// lever, and an unmoved lever shows that the hidden worm took the bullet.
TEST_F(Characters, ShotAtAHiddenWormSpendsTheBulletAndSparesWhatIsBehind) {
  json lever = {{"x", 850}, {"y", 450}, {"sprite", "handler"}, {"id", "lever"}};
  enter({lever, worm(900, 500, {{"enemy.trigger.1", "later"}})});
  g.run("item=add,11;item=add,21");
  g.take_gun_with_mouse();
  g.point(880, 480);
  g.press();
  g.step();
  g.release();
  EXPECT_EQ(g.c().bullets, 199);
  EXPECT_EQ(worm_()->hp, 1);
  EXPECT_EQ(g.all<OBJECT>("OBJECT")[0]->image_index, 0) << "the lever behind the worm";
  bool spark = false;
  for (OBJECT* fx : g.all<OBJECT>("oFX"))
    spark |= fx->sprite_index == g.assets().sprite("spr_gun_spark");
  EXPECT_TRUE(spark);
}

TEST_F(Characters, UnknownSideAttacksWhereItStandsAndUnknownTypeLeaves) {
  enter({worm(900, 500, {{"enemy.side", "ceiling"}}), worm(300, 300, {{"enemy.type", "bat"}})},
        true);
  g.step(3);
  EXPECT_TRUE(g.logged("unknown side [ceiling]"));
  ASSERT_EQ(g.all("oEnemy").size(), 1u) << "the bat has no behaviour and goes";
  oEnemy* w = worm_();
  ASSERT_TRUE(g.step_until([&] { return w->state == "attack"; }, 60));
  EXPECT_EQ(w->x, 900);
  EXPECT_EQ(w->y, 500);
  ASSERT_TRUE(g.step_until([&] { return g.all("oEnemy").empty(); }, 60));
  // One more step lets the radar be worked out again with no enemies left.
  g.step();
  EXPECT_EQ(g.c().radar, 1);
}

TEST_F(Characters, PhantomWithDefaultSlotsTurnsRunsAndIsGone) {
  enter(json::array({phantom(900, 500, {{"command", "fase=4,1"}})}));
  auto* p = g.all<oQuiraPhantom>("oQuiraPhantom").front();
  EXPECT_EQ(p->sprite_index, g.assets().sprite("spr_kidquira_idle"));
  g.step(2);
  EXPECT_EQ(p->focus, 1) << "the flashlight no longer matters";
  EXPECT_EQ(p->sprite_index, g.assets().sprite("spr_kidquira_turnleft"));
  // A horizontal speed other than zero marks the end of the turn and the start of the run.
  ASSERT_TRUE(g.step_until([&] { return p->hspeed != 0; }, 20));
  g.step();  // the first running step starts where it was placed, with nothing to glide back to
  const double x0 = p->x;
  g.step();
  EXPECT_NEAR(x0 - p->x, 14, 1e-9) << "15 to the left, the glide pulls back 1";
  EXPECT_EQ(g.c().noise, 0.35);
  g.point(100, 100);
  g.step();
  bool additive = false;
  for (const auto& d : g.frame())
    additive |= d.op == "sprite" && d.asset.rfind("spr_kidquira", 0) == 0 &&
                d.blend == platform::Blend::Add;
  EXPECT_TRUE(additive);
  ASSERT_TRUE(g.step_until([&] { return g.all("oQuiraPhantom").empty(); }, 200));
  EXPECT_EQ(G().FASE[4], 1);
  EXPECT_EQ(g.c().noise, 0.2);
}

TEST_F(Characters, PhantomWaitingForTheFlashlight) {
  enter(json::array({phantom(900, 500, {{"enemy.trigger.1", "mouse.over"}})}));
  auto* p = g.all<oQuiraPhantom>("oQuiraPhantom").front();
  g.point(900, 500);
  g.step(300);
  EXPECT_EQ(p->sprite_index, g.assets().sprite("spr_kidquira_idle")) << "it never turns by itself";
  EXPECT_EQ(p->focus, 0);
  dark_with_flashlight();
  g.step();
  EXPECT_EQ(p->focus, 1);
  EXPECT_EQ(p->sprite_index, g.assets().sprite("spr_kidquira_headsup"));
  ASSERT_TRUE(g.step_until(
      [&] { return p->sprite_index == g.assets().sprite("spr_kidquira_armsup"); }, 20));
  ASSERT_TRUE(g.step_until([&] { return p->image_speed == 0; }, 20));
  EXPECT_EQ(g.c().FX, "flash");
  // Read in the same step in which the arms stop moving, before the alarm has begun to count down.
  EXPECT_EQ(p->alarm[0], 60);
  ASSERT_TRUE(g.step_until([&] { return g.all("oQuiraPhantom").empty(); }, 400));
  EXPECT_EQ(g.c().noise, 0.2);
}

TEST_F(Characters, ChainedCharacterLoopsItsFramesAndSpeaksOnceInTheFlashlight) {
  enter(json::array({json{{"type", "oQuiraChained"},
                          {"x", 800},
                          {"y", 300},
                          {"sprite", "quira_chained"},
                          {"var", 4}}}));
  auto* q = g.all<oQuiraChained>("oQuiraChained").front();
  g.point(100, 100);
  g.step(25);
  // The state number is also the first of its two frames, so state 4 loops over frames 4 and 5.
  EXPECT_GE(q->image_index, 4) << "a restored chain state starts at its own frames";
  EXPECT_LE(q->image_index, 5);
  g.press();  // presses do nothing
  g.step();
  g.release();
  dark_with_flashlight();
  g.point(850, 350);
  g.step();
  EXPECT_EQ(q->focus, 1);
  ASSERT_FALSE(g.all("oDialog").empty());
  EXPECT_TRUE(g.logged("command = dialog=show,100"));
  g.run("dialog=close");
  g.step(3);
  EXPECT_TRUE(g.all("oDialog").empty());
  // The same text was found above, so this check relies on logged() not looking back as far as the
  // first showing.
  EXPECT_FALSE(g.logged("dialog=show,100")) << "once per instance";
}

// Here "items" is an object instead of an array. The closing fase=2,1 shows that the statements
// after the failed ones still run.
TEST_F(Characters, DatabaseWhoseItemsAreNotAListAddsNothing) {
  g.database({{"items", {{"id", 11}, {"name", "gun"}}}});
  enter(json::array());
  g.run("item=add,11;item=global.add,11;fusion.fast=11,12;fase=2,1");
  EXPECT_TRUE(is_null(G().ITEMS[0][0]));
  EXPECT_TRUE(is_null(G().KEY[0][0]));
  EXPECT_EQ(G().FASE[2], 1);
}

TEST_F(Characters, RecordsWithoutKeysGiveEmptyColumnsThatDrawAsNothing) {
  g.database({{"items", {{{"id", 40}}, {{"id", "41"}, {"image.index", "x"}, {"combine", "y"}}}}});
  enter(json::array());
  // menu=close is a toggle, and with the inventory closed it opens it, which the press on slot 0
  // below needs.
  g.run("item=add,40;item=add,41;item=global.add,40;menu=close");
  EXPECT_EQ(G().ITEMS[0][0].number(), 40);
  EXPECT_TRUE(is_null(G().ITEMS[0][2])) << "no name";
  EXPECT_TRUE(is_null(G().ITEMS[0][4])) << "no use: taken in hand";
  EXPECT_EQ(G().ITEMS[1][1].number(), 0) << "a frame that is no number reads 0";
  // The "combine" of 41 is not usable, so the fusion leaves both records where they were.
  g.run("fusion.fast=41,40");
  EXPECT_EQ(G().ITEMS[0][0].number(), 40);
  g.point(390 + 54, 694);
  g.press();
  g.step();
  g.release();
  g.step();
  EXPECT_EQ(g.c().item, 0);
  for (const auto& d : g.frame()) EXPECT_NE(d.text, "-1") << "a missing text draws as nothing";
}

TEST_F(Characters, DatabaseThatIsNoJsonLeavesEveryTableEmpty) {
  g.database_text("{ \"items\": [ {\"id\": 11, ");
  enter(json::array());
  g.run("item=add,11;menu=close;menu=use;menu=fusion");
  EXPECT_TRUE(is_null(G().ITEMS[0][0]));
  EXPECT_EQ(g.c().inventory, 1);
}

}  // namespace
}  // namespace gloam::invtest
