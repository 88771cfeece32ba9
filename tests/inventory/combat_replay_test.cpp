// The gun, the worms, the chains and the chained character, run end to end through gloam-replay
// on fixture rooms.
#include <string>

#include "inventory_fixture.h"

namespace gloam::invtest {
namespace {

using test::repeat;

// The gun into slot 0, onto the wheel and into the hand; ready once the single-tap window of the
// right press has closed.
const std::string TAKE_GUN = "run item=add,11\nwheel up\nstep\nclick right\nstep 61\n";
// One shot at the pointer, then the gun's pause.
const std::string SHOT = "click\nstep 30\n";

// Slots are 119 pixels apart and the pointer lands 54 pixels into one: slot 1 gives 390 + 119 + 54
// = 563. The inventory has to be open for a click there to reach the slot.
std::string point_slot(int s) {
  return "mouse " + std::to_string(390 + 119 * s + 54) + " 694\n";
}

// Takes the first instance of a kind in dump order, or a null value when the dump holds none.
json first(const json& dump, const std::string& kind) {
  auto all = of_kind(dump, kind);
  return all.empty() ? json() : all.front();
}

// Looks at the effects still alive at the moment of the dump, so the dump has to follow the shot
// closely.
bool has_effect(const json& dump, const std::string& sprite) {
  for (const json& fx : of_kind(dump, "oFX"))
    if (fx["sprite"] == sprite) return true;
  return false;
}

bool played(const json& dump, const std::string& sound) {
  for (const json& s : dump["sounds"])
    if (s["sound"] == sound) return true;
  return false;
}

class CombatReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    s.db(database());
    s.room_file("armory", room("armory", json::array()));
    // This worm has two hit points and waits for the word "go", so a test decides when it comes
    // out and can hit it twice.
    s.room_file(
        "nest",
        room("nest", json::array({worm(
                         900, 500,
                         {{"enemy.hp", 2}, {"enemy.trigger.1", "go"}, {"command", "fase=7,1"}})})));
    s.room_file("burrow", room("burrow", json::array({worm(900, 500)})));
    json floor_worms = json::array();
    for (int i = 0; i < 4; ++i)
      floor_worms.push_back(worm(300 + 400 * i, 600, {{"enemy.side", "floor"}}));
    s.room_file("warren", room("warren", floor_worms));
    json chained = {{"type", "oQuiraChained"}, {"x", 800}, {"y", 300}, {"sprite", "quira_chained"}};
    // Both chains use the same picture. The right one has scale -1, which mirrors it to the left
    // of its x, so it is hit at 1450 while the left one, placed at 400, is hit at 450.
    json left = {{"x", 400}, {"y", 300}, {"sprite", "Chain_left"}, {"id", "left"}};
    json right = {
        {"x", 1500}, {"y", 300}, {"sprite", "Chain_left"}, {"scale", "-1"}, {"id", "right"}};
    json lever = {{"x", 400}, {"y", 700}, {"sprite", "handler"}, {"id", "lever"}};
    // The order matters: tests find the left chain, the right chain and the lever as entries 0, 1
    // and 2 of the dumped OBJECT instances.
    s.room_file("cell", room("cell", {chained, left, right, lever}));
  }
  Scenario s;
};

// The round count belongs to the controller and not to an item, so rounds left in the gun in hand
// also block a fusion made between two other slots.
TEST_F(CombatReplay, EmptyGunReloadsOnlyWhenEmptyAndExactlySix) {
  // The gun starts with 200 rounds, and each shot waits out the 30-step pause, so 200 repeats
  // empty it exactly.
  const std::string empty_the_gun = "mouse 100 900\n" + repeat(SHOT, 200);
  // Opens the inventory, picks slot 1, starts a fusion, picks slot 2 and confirms with the second
  // menu=fusion.
  const std::string combine_1_2 = "run menu=close\n" + point_slot(1) + "click\nrun menu=fusion\n" +
                                  point_slot(2) + "click\nrun menu=fusion\ndump\n";
  // The left press on the empty gun uses up the 12 in slot 1, which frees that slot for 24, and
  // the next 12 lands in slot 2. After the refusal the inventory is closed and the gun taken in
  // hand again, with 61 steps for the tap window, before the six shots.
  auto r = s.run(Scenario::enter("armory") + TAKE_GUN + empty_the_gun + "dump\n" +
                 "run item=add,12\nstep 130\npress left\nstep\ndump\nrelease left\nstep 40\n"
                 "run item=add,24\nrun item=add,12\n" +
                 combine_1_2 +  // refused: 6 rounds left
                 "run menu=close\nclick right\nstep 61\nmouse 100 900\n" + repeat(SHOT, 6) +
                 "dump\n" + combine_1_2);
  ASSERT_EQ(r.dumps.size(), 5u);
  EXPECT_EQ(r.dumps[0]["controller"]["bullets"], 0);
  const json& reload = r.dumps[1];
  EXPECT_EQ(reload["controller"]["bullets"], 6);
  EXPECT_EQ(slot_ids(reload)[1], -1) << "the ammunition is used up";
  EXPECT_EQ(slot_ids(reload)[0], 11);
  EXPECT_EQ(reload["globals"]["item_hold"], 0) << "the gun stays in hand";
  EXPECT_EQ(reload["controller"]["alarms"][2], 90) << "3 × weapon_delay";
  EXPECT_TRUE(played(reload, "sound_Emptygun"));
  const json& refused = r.dumps[2];
  EXPECT_EQ(refused["controller"]["fusion_info"], "can't refill the weapon until it has bullets");
  EXPECT_EQ(slot_ids(refused)[1], 24);
  EXPECT_EQ(slot_ids(refused)[2], 12);
  EXPECT_EQ(refused["controller"]["bullets"], 6);
  EXPECT_EQ(r.dumps[3]["controller"]["bullets"], 0);
  const json& refilled = r.dumps[4];
  EXPECT_EQ(refilled["controller"]["bullets"], 6) << "exactly six rounds";
  // The fusion turns the 24 in slot 1 into an 11 and empties slot 2.
  EXPECT_EQ(slot_ids(refilled)[1], 11);
  EXPECT_EQ(slot_ids(refilled)[2], -1);
}

// fusion.fast names the two items directly and needs no open inventory. The result matches a
// reload by trigger: six rounds, the ammunition gone, the long pause started and the gun still
// held.
TEST_F(CombatReplay, QuickReloadWithTheGunInHand) {
  auto r = s.run(Scenario::enter("armory") + TAKE_GUN + "mouse 100 900\n" + repeat(SHOT, 200) +
                 "run item=add,12\nrun fusion.fast=12,11\ndump\n");
  ASSERT_EQ(r.dumps.size(), 1u);
  const json& c = r.last()["controller"];
  EXPECT_EQ(c["bullets"], 6);
  EXPECT_EQ(c["alarms"][2], 90);
  EXPECT_EQ(slot_ids(r.last())[1], -1);
  EXPECT_EQ(r.last()["globals"]["item_hold"], 0);
}

// The gun sits in slot 1 because 20 was added first. Removing 20 leaves the wheel on an empty
// slot, so the second right press opens a tap window without changing what is held.
TEST_F(CombatReplay, LeftPressesInTheSingleTapWindowDoNothingEvenWithTheGun) {
  auto r = s.run(Scenario::enter("armory") +
                 "run item=add,20\nrun item=add,11\nclick right\nstep 70\n"  // gun (slot 1) in hand
                 "wheel up\nstep\nrun item=remove,20\n"  // the wheel now shows an empty slot
                 "click right\nstep 5\nmouse 100 900\nclick\ndump\n"
                 "step 60\nclick\ndump\n"
                 "run dialog=info,1\nstep 2\nclick\ndump\n");
  ASSERT_EQ(r.dumps.size(), 3u);
  const json& window = r.dumps[0];
  EXPECT_EQ(window["controller"]["bullets"], 200) << "ignored inside the window";
  EXPECT_EQ(window["globals"]["item_hold"], 1)
      << "a right press on an empty wheel slot keeps the gun";
  EXPECT_EQ(window["controller"]["single_tap"], 0);
  // Silence tells a press ignored by the window from one made while the gun is not ready, which
  // would click.
  EXPECT_FALSE(played(window, "sound_Emptygun"));
  EXPECT_EQ(r.dumps[1]["controller"]["bullets"], 199);
  EXPECT_TRUE(played(r.dumps[1], "sound_Gunshot"));
  EXPECT_EQ(r.dumps[2]["controller"]["bullets"], 199) << "an open dialog takes the press";
}

// The second click comes 3 steps into the 30-step pause and costs no round. After 30 more steps
// the third click fires, which takes the count from 199 to 198.
TEST_F(CombatReplay, GunFiresOncePerPauseAndClicksWhenNotReady) {
  auto r = s.run(Scenario::enter("armory") + TAKE_GUN +
                 "mouse 100 900\nclick\nstep 3\nclick\ndump\nstep 30\nclick\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0]["controller"]["bullets"], 199);
  EXPECT_TRUE(played(r.dumps[0], "sound_Emptygun")) << "not ready: a click";
  EXPECT_EQ(r.dumps[1]["controller"]["bullets"], 198);
  EXPECT_TRUE(has_effect(r.dumps[1], "spr_gun_spark"));
}

// The steps are counted one by one, so the script spells out its own entry and clears the slots as
// soon as the room is loaded, with no step between that and the first dump.
TEST_F(CombatReplay, WormWithEmptySlotsComesOutAtItsFirstCheck) {
  auto r = s.run(
      "run room=burrow\nuntil controller.ROOM_LOADED==1 600\nrun enemy=worm,view\n"
      "dump\nstep\ndump\nstep\ndump\n");
  ASSERT_EQ(r.dumps.size(), 3u);
  EXPECT_EQ(first(r.dumps[0], "oEnemy")["fields"]["trigger"], json({"", "", ""}));
  EXPECT_EQ(first(r.dumps[1], "oEnemy")["fields"]["state"], "wait");
  EXPECT_FALSE(first(r.dumps[1], "oEnemy")["visible"].get<bool>());
  const json w = first(r.dumps[2], "oEnemy");
  EXPECT_EQ(w["fields"]["state"], "out") << "two steps after it was made";
  EXPECT_TRUE(w["visible"].get<bool>());
  // No side is given in the room file, and the worm turns up with the angle of the left side.
  EXPECT_EQ(w["image_angle"], -90);
  EXPECT_EQ(w["sprite"], "spr_worm_out");
}

// A worm's "view" slot asks for a fresh seed at every check; in a replay the script's seed stays
// the only source of chance, so the same script plays byte for byte the same, every time.
TEST_F(CombatReplay, ReplaysWithViewTriggeredWormsAreExact) {
  const std::string script = Scenario::enter("warren") + repeat("step 30\ndump\n", 20);
  const auto first_run = s.run(script);
  const auto second_run = s.run(script);
  ASSERT_EQ(first_run.lines.size(), 20u) << first_run.describe();
  EXPECT_EQ(first_run.lines, second_run.lines);
  bool came_out = false;
  for (const json& w : of_kind(first_run.last(), "oEnemy")) came_out |= w["visible"].get<bool>();
  // Without a worm that came out, two equal runs would prove little, since chance might have
  // played no visible part.
  EXPECT_TRUE(came_out) << "the worms' luck was drawn";
  EXPECT_NE(s.run(script, false, 2).lines, first_run.lines) << "another seed, other luck";
}

// After 300 idle steps the worm must still wait. The statement is then given 31 steps, by which
// time the emerging animation may or may not be over, so either state passes.
TEST_F(CombatReplay, WormWithANamedSlotWaitsForTheEnemyStatement) {
  auto r = s.run(Scenario::enter("nest") + "step 300\ndump\nrun enemy=worm,go\nstep 31\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_EQ(first(r.dumps[0], "oEnemy")["fields"]["state"], "wait");
  EXPECT_FALSE(first(r.dumps[0], "oEnemy")["visible"].get<bool>());
  const std::string state = first(r.dumps[1], "oEnemy")["fields"]["state"];
  EXPECT_TRUE(state == "out" || state == "move") << state;
}

TEST_F(CombatReplay, WormIgnoresHitsWhileComingOutAndDiesUnderTwoHits) {
  // The waits address the worm as instance 1 of the dump, so an instance added ahead of it in this
  // room would shift the index. The 30 steps between the two counted hits let the gun get ready
  // again.
  auto r = s.run(Scenario::enter("nest") + TAKE_GUN + "mouse 860 480\nrun enemy=worm,go\n" +
                 "until instances.1.fields.state==\"out\" 40\n" + SHOT + "dump\n" +  // during "out"
                 "until instances.1.fields.state==\"move\" 40\nclick\ndump\nstep 30\nclick\ndump\n"
                 "until globals.KILLS==1 60\ndump\n");
  ASSERT_EQ(r.dumps.size(), 4u);
  const json out = first(r.dumps[0], "oEnemy");
  EXPECT_EQ(out["fields"]["hp"], 2) << "hits while it comes out do not count";
  EXPECT_EQ(out["fields"]["command"], "fase=7,1") << "from the room file";
  EXPECT_EQ(r.dumps[0]["controller"]["bullets"], 199) << "the bullet is spent all the same";
  EXPECT_EQ(first(r.dumps[1], "oEnemy")["fields"]["hp"], 1);
  EXPECT_EQ(first(r.dumps[1], "oEnemy")["fields"]["state"], "move");
  const json dying = first(r.dumps[2], "oEnemy");
  // The second hit starts the death animation with the worm still present. The kill is awaited
  // separately, and by then the worm is gone.
  EXPECT_EQ(dying["fields"]["state"], "death");
  EXPECT_EQ(dying["sprite"], "spr_worm_death");
  EXPECT_TRUE(of_kind(r.dumps[3], "oEnemy").empty());
  EXPECT_EQ(r.dumps[3]["globals"]["KILLS"], 1);
  EXPECT_EQ(r.dumps[3]["globals"]["FASE"][7], 1) << "its command ran as it died";
}

// The distance runs from the pointer to the worm at (900, 500). From (800, 500) it is 100 pixels;
// from (1900, 1070) it is about 1151, past the 1000 that separates level 6 from level 5.
TEST_F(CombatReplay, RadarShowsLevelOneWithoutEnemiesAndSensesHiddenWorms) {
  auto r = s.run(Scenario::enter("armory") + "step 30\ndump\n" + Scenario::enter("burrow") +
                 "mouse 800 500\nstep 3\ndump\nmouse 1900 1070\nstep 3\ndump\n");
  ASSERT_EQ(r.dumps.size(), 3u);
  EXPECT_EQ(r.dumps[0]["controller"]["radar"], 1);
  const double swing = r.dumps[0]["controller"]["radar_i"];
  EXPECT_GE(swing, 0);
  EXPECT_LE(swing, 1);
  EXPECT_EQ(r.dumps[1]["controller"]["radar"], 6) << "a hidden worm close by";
  EXPECT_EQ(r.dumps[2]["controller"]["radar"], 5) << "more than 1000 pixels away";
}

// The left chain adds 2 to the state and the right one adds 4, so both broken make 6 in either
// order. The second shot at the same chain checks that nothing is added twice.
TEST_F(CombatReplay, ChainsLeftThenRight) {
  auto r = s.run(Scenario::enter("cell") + TAKE_GUN + "mouse 450 350\n" + SHOT + "dump\n" + SHOT +
                 "dump\nmouse 1450 350\n" + SHOT + "dump\n");
  ASSERT_EQ(r.dumps.size(), 3u);
  EXPECT_EQ(first(r.dumps[0], "oQuiraChained")["VAR"], 2);
  const double frame = first(r.dumps[0], "oQuiraChained")["fields"]["frame"];
  // State 2 plays frames 2 and 3, so the frame has to stay below 4.
  EXPECT_GE(frame, 2) << "the frames restart at the new state";
  EXPECT_LT(frame, 4);
  EXPECT_EQ(of_kind(r.dumps[0], "OBJECT")[0]["sprite"], "spr_Chain_left_broken");
  EXPECT_TRUE(r.dumps[0]["dialog"].is_null()) << "the first break brings no dialog";
  EXPECT_EQ(first(r.dumps[1], "oQuiraChained")["VAR"], 2) << "a broken chain no longer reacts";
  EXPECT_EQ(first(r.dumps[2], "oQuiraChained")["VAR"], 6);
  EXPECT_TRUE(logged(r, "command = dialog=show,305"));
  EXPECT_EQ(r.dumps[2]["dialog"]["type"], 0);
}

// The mirror of the test above: with the right chain broken first the state is 4, and the dialog
// still waits for the second break.
TEST_F(CombatReplay, ChainsRightThenLeft) {
  auto r = s.run(Scenario::enter("cell") + TAKE_GUN + "mouse 1450 350\n" + SHOT + "dump\n" +
                 "mouse 450 350\n" + SHOT + "dump\n");
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_EQ(first(r.dumps[0], "oQuiraChained")["VAR"], 4);
  EXPECT_TRUE(r.dumps[0]["dialog"].is_null());
  EXPECT_EQ(of_kind(r.dumps[0], "OBJECT")[1]["sprite"], "spr_Chain_left_broken");
  EXPECT_EQ(first(r.dumps[1], "oQuiraChained")["VAR"], 6);
  EXPECT_TRUE(logged(r, "command = dialog=show,305"));
}

// The character starts with three hit points, and the count goes on below zero. Dialogs belong to
// the values 2 and 0, so the hits that leave 1 and -1 stay silent.
TEST_F(CombatReplay, ChainedCharacterSpeaksAtTheFirstAndThirdHit) {
  // An open dialog takes the press, so it has to be closed before the next shot can count.
  const std::string close = "run dialog=close\nstep 2\n";
  // The last shot is followed by a single step instead of the usual pause, so that its blood and
  // spark are still there to be dumped.
  auto r = s.run(Scenario::enter("cell") + TAKE_GUN + "mouse 900 400\n" + SHOT + "dump\n" + close +
                 SHOT + "dump\n" + SHOT + "dump\n" + close + "press left\nstep\ndump\n");
  ASSERT_EQ(r.dumps.size(), 4u);
  auto hp = [&](int i) { return first(r.dumps[i], "oQuiraChained")["fields"]["hp"].get<double>(); };
  EXPECT_EQ(hp(0), 2);
  EXPECT_TRUE(r.dumps[0]["dialog"].is_object()) << "dialog 304 at the first hit";
  EXPECT_EQ(hp(1), 1);
  EXPECT_TRUE(r.dumps[1]["dialog"].is_null());
  EXPECT_EQ(hp(2), 0);
  EXPECT_TRUE(r.dumps[2]["dialog"].is_object()) << "dialog 1000 at the third";
  EXPECT_EQ(hp(3), -1) << "later hits only bleed";
  EXPECT_TRUE(r.dumps[3]["dialog"].is_null());
  EXPECT_TRUE(logged(r, "command = dialog=show,304"));
  EXPECT_TRUE(logged(r, "command = dialog=show,1000"));
  EXPECT_TRUE(has_effect(r.dumps[3], "spr_blood"));
  EXPECT_TRUE(has_effect(r.dumps[3], "spr_gun_spark"));
}

// Three shots cost three rounds, 200 to 197, but the lever stops at frame 2: the third hit is
// spent on a lever that has already reached its end.
TEST_F(CombatReplay, LeverMovesTwoFramesAndStays) {
  auto r =
      s.run(Scenario::enter("cell") + TAKE_GUN + "mouse 450 750\n" + repeat(SHOT, 3) + "dump\n");
  const auto spots = of_kind(r.last(), "OBJECT");
  ASSERT_EQ(spots.size(), 3u);
  EXPECT_EQ(spots[2]["ID"], "lever");
  EXPECT_EQ(spots[2]["image_index"], 2);
  EXPECT_EQ(r.last()["controller"]["bullets"], 197);
}

}  // namespace
}  // namespace gloam::invtest
