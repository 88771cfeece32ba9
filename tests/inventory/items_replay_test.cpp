// The item and tool tables, combining and the controller's item inputs, run end to end through
// gloam-replay on a fixture database and room.
#include <string>

#include "inventory_fixture.h"

namespace gloam::invtest {
namespace {

using test::repeat;

// The grid square of item slot s on the items page (view at the origin), at its centre.
std::string point_slot(int s) {
  // Ten squares to a row, 119 pixels apart, and +54 to reach the middle: slot 0 gives 444 694,
  // slot 1 gives 563 694, slot 10 gives 444 813. The line only moves the pointer, so callers add
  // their own "click"; the closing newline lets scripts be joined with +.
  return "mouse " + std::to_string(390 + 119 * (s % 10) + 54) + " " +
         std::to_string(640 + 119 * (s / 10) + 54) + "\n";
}

// Each test gets a fresh fixture, writes a script, runs it once and compares the dumps in the
// order the script asked for them.
class ItemsReplay : public ::testing::Test {
 protected:
  // Runs before the test body, so a test may still add a room or write the database again, as long
  // as it does so before its run.
  void SetUp() override {
    s.db(database());
    s.room_file("hall", room("hall", json::array()));
  }
  // Enters the hall before the body runs. Tests that need another room, or input before any room
  // is entered, call s.run themselves.
  test::ReplayResult play(const std::string& body) const {
    return s.run(Scenario::enter("hall") + body);
  }
  Scenario s;
};

TEST_F(ItemsReplay, FullInventoryAndUnknownIdAddNothing) {
  // Twenty adds fill slots 0 to 19, and the 121 steps let the last preview run out, so the add of
  // 30 meets a full inventory with no preview showing. Removing one 21 then frees slot 0, so a
  // refused id later on cannot be put down to lack of room.
  auto r = play(repeat("run item=add,21\n", 20) + "dump\nstep 121\ndump\n" +
                "run item=add,30\ndump\n" +                       // full: no slot, no preview
                "run item=remove,21\nrun item=add,999\ndump\n" +  // unknown id: slot 0 stays empty
                "run item=add,abc\nrun item=add,-3\nrun item=add,1e400\nrun item=add,99999999999\n"
                "run item=add,2.5\ndump\n");
  // An ASSERT ends the test here if a dump is missing; the lines below index r.dumps and would
  // otherwise read past its end.
  ASSERT_EQ(r.dumps.size(), 5u);
  EXPECT_EQ(slot_ids(r.dumps[0]), std::vector<double>(20, 21));
  // preview holds a slot index, not an item id: 19 is the slot the twentieth add filled.
  EXPECT_EQ(r.dumps[0]["controller"]["preview"], 19);
  EXPECT_EQ(r.dumps[0]["controller"]["WAIT"], 1);
  EXPECT_EQ(r.dumps[1]["controller"]["preview"], -1);
  // WAIT falls back to 0 together with the preview. Later scripts step 130 after adding, which is
  // past the 121 steps used here.
  EXPECT_EQ(r.dumps[1]["controller"]["WAIT"], 0);
  EXPECT_EQ(r.dumps[2]["controller"]["preview"], -1) << "a full inventory starts no preview";
  EXPECT_EQ(r.dumps[2]["controller"]["alarms"][3], -1);
  EXPECT_EQ(slot_ids(r.dumps[3])[0], -1);
  EXPECT_EQ(r.dumps[3]["controller"]["preview"], -1);
  // Slot 0 is free during all five adds, so a wrongly accepted one would show there. They cover a
  // word, a negative number, 1e400 (beyond the range of a double), 99999999999 (beyond 32 bits)
  // and a fraction.
  EXPECT_EQ(slot_ids(r.dumps[4])[0], -1) << "ids that are no item ids add nothing";
  EXPECT_TRUE(logged(r, "item=add: not an item id: abc"));
  EXPECT_TRUE(logged(r, "item=add: not an item id: -3"));
  EXPECT_EQ(r.dumps[4]["controller"]["wheel"], 1) << "adding never moves the wheel";
}

TEST_F(ItemsReplay, AddFillsColumnsFromTheRecordAndCarriesDuplicates) {
  auto r = play("run item=add,30\nrun item=add,30\nrun item=global.add,1001\ndump\n");
  const json& g = r.last()["globals"];
  // The whole row is compared, so a swapped or missing column fails.
  EXPECT_EQ(g["ITEMS"][0], json({30, 0, "note", "A note.", "fase=5,1", 0}));
  EXPECT_EQ(g["ITEMS"][1][0], 30) << "an id already carried fills a second slot";
  // Tools go to KEY with a column order of their own: the command stands before the look text,
  // while ITEMS has the look text first.
  EXPECT_EQ(g["KEY"][0], json({1001, "flashlight", 7, "fase=9,1", "A flashlight."}));
  EXPECT_EQ(r.last()["controller"]["flashlight"], 0);
  // Still the slot of the second note: adding a tool afterwards does not move the preview.
  EXPECT_EQ(r.last()["controller"]["preview"], 1);
}

TEST_F(ItemsReplay, RemovingTheHeldAndTheSelectedItem) {
  // The slots are 0: rope, 1: hook, 2: rope. The wheel starts at 1, so the right press needs no
  // wheel turn first. The preview must run out and the inventory be opened before the click on the
  // grid can select slot 0.
  auto r = play(
      "run item=add,20\nrun item=add,21\nrun item=add,20\n"
      "click right\ndump\n"  // the wheel shows slot 1: the hook is taken in hand
      "run item=remove,21\ndump\n"
      "step 130\nrun menu=close\n" +
      point_slot(0) +
      "click\ndump\n"
      "run item=remove,20\ndump\n"
      "run item=remove,77\ndump\n");
  ASSERT_EQ(r.dumps.size(), 5u);
  EXPECT_EQ(r.dumps[0]["globals"]["item_hold"], 1);
  // item_hold is a slot index, so it has to be cleared with the slot; left at 1 it would point at
  // an empty square.
  EXPECT_EQ(r.dumps[1]["globals"]["item_hold"], -1) << "removing the held item empties the hand";
  EXPECT_EQ(slot_ids(r.dumps[1])[1], -1);
  EXPECT_EQ(r.dumps[2]["controller"]["item"], 0);
  EXPECT_EQ(r.dumps[3]["controller"]["item"], -1) << "removing the selected item clears it";
  EXPECT_EQ(slot_ids(r.dumps[3])[0], -1);
  EXPECT_EQ(slot_ids(r.dumps[3])[2], 20) << "an id carried twice loses its lower slot only";
  EXPECT_EQ(slot_ids(r.dumps[4]), slot_ids(r.dumps[3])) << "removing what is not carried";
  EXPECT_EQ(r.dumps[4]["controller"]["wheel"], 1) << "removing never moves the wheel";
}

TEST_F(ItemsReplay, CombiningIsOneWayWithItsMessages) {
  // Slot 0 has the rope (20), slot 1 the hook (21). The same command first enters combining with
  // the selected item and later tries the chosen pair. Order matters: hook then rope is refused,
  // "look" leaves combining, and rope then hook succeeds.
  auto r = play("run item=add,20\nrun item=add,21\nstep 130\nrun menu=close\n" + point_slot(1) +
                "click\nmouse 1436 376\nclick\ndump\n"  // the hook first, then "Combine"
                + point_slot(0) +
                "click\ndump\n"            // the rope as the second item
                "run menu=fusion\ndump\n"  // the hook's record names nothing
                + point_slot(1) +
                "click\ndump\n"  // the first item's own slot: no change
                "run menu=look\ndump\n" +
                point_slot(0) + "click\nrun menu=fusion\n" + point_slot(1) +
                "click\nmouse 1436 376\nclick\ndump\n");
  ASSERT_EQ(r.dumps.size(), 6u);
  const json& entered = r.dumps[0]["controller"];
  EXPECT_EQ(entered["item"], 1);
  EXPECT_EQ(entered["fusion"], 1);
  EXPECT_EQ(entered["fusion_info"], "choose next item");
  // The second choice is kept as a slot index beside the first, and choosing it clears the prompt.
  EXPECT_EQ(r.dumps[1]["controller"]["item_add"], 0);
  EXPECT_EQ(r.dumps[1]["controller"]["fusion_info"], "");
  const json& refused = r.dumps[2]["controller"];
  // A refusal keeps the mode and both choices, so the player can pick another second item without
  // starting again.
  EXPECT_EQ(refused["fusion_info"], "can't combine");
  EXPECT_EQ(refused["fusion"], 1);
  EXPECT_EQ(refused["item"], 1);
  EXPECT_EQ(refused["item_add"], 0);
  EXPECT_EQ(r.dumps[3]["controller"]["item_add"], 0);
  EXPECT_EQ(r.dumps[4]["controller"]["fusion"], 0);
  // Leaving through "look" drops the second choice only; the first stays selected.
  EXPECT_EQ(r.dumps[4]["controller"]["item_add"], -1);
  EXPECT_EQ(r.dumps[4]["controller"]["item"], 1) << "look keeps the selection";
  const json& done = r.dumps[5];
  // The rope was in slot 0 until now, so the grapple can only land there if the parts are taken
  // out before the result is added.
  EXPECT_EQ(slot_ids(done)[0], 22) << "rope then hook gives the grapple in the lowest free slot";
  EXPECT_EQ(slot_ids(done)[1], -1);
  EXPECT_EQ(done["controller"]["fusion"], 0);
  // Both choices are slot indices and must be reset: slot 0 now holds the grapple, and slot 1
  // holds nothing.
  EXPECT_EQ(done["controller"]["item"], -1);
  EXPECT_EQ(done["controller"]["item_add"], -1);
  EXPECT_EQ(done["controller"]["preview"], 0) << "the result shows in the preview";
}

TEST_F(ItemsReplay, WheelWrapsBothWaysAndStandsStillWhenEmpty) {
  // Twenty hooks fill 0 to 19, eighteen removals empty the lowest slots 0 to 17, and the rope then
  // takes slot 0. The wheel still stands at the empty slot 1, so turning up skips to 18, then 19,
  // then round to 0, and turning down goes back to 19.
  auto r = play("wheel up\nstep\nwheel down\nstep\ndump\n" + repeat("run item=add,21\n", 20) +
                repeat("run item=remove,21\n", 18) +
                "run item=add,20\n"  // slots 0, 18, 19
                "wheel up\nstep\ndump\nwheel up\nstep\ndump\nwheel up\nstep\ndump\n"
                "wheel down\nstep\ndump\n");
  ASSERT_EQ(r.dumps.size(), 5u);
  EXPECT_EQ(r.dumps[0]["controller"]["wheel"], 1) << "nothing carried: the wheel stays";
  EXPECT_EQ(r.dumps[1]["controller"]["wheel"], 18);
  EXPECT_EQ(r.dumps[2]["controller"]["wheel"], 19);
  EXPECT_EQ(r.dumps[3]["controller"]["wheel"], 0) << "19 goes on to 0";
  EXPECT_EQ(r.dumps[4]["controller"]["wheel"], 19) << "0 goes back to 19";
}

TEST_F(ItemsReplay, RightPressUsesTakesOrDropsTheWheelItem) {
  // The rope is in slot 0, the note in 1 and the gun in 2. What a right press does depends on the
  // item under the wheel and on what the hand already holds, so the script goes through the cases
  // in one run.
  auto r = play(
      "run item=add,20\nrun item=add,30\nrun item=add,11\n"
      "click right\ndump\n"                    // slot 1, the note: its use runs
      "wheel up\nstep\nclick right\ndump\n"    // slot 2, the gun: taken in hand
      "wheel up\nstep\nclick right\ndump\n"    // slot 0: holding the gun, a right press drops it
      "run menu=close\nclick right\ndump\n");  // open inventory: only the single-tap window
  ASSERT_EQ(r.dumps.size(), 4u);
  EXPECT_EQ(r.dumps[0]["globals"]["FASE"][5], 1);
  // The note's command runs without the note being taken in hand.
  EXPECT_EQ(r.dumps[0]["globals"]["item_hold"], -1);
  EXPECT_EQ(r.dumps[1]["globals"]["item_hold"], 2);
  EXPECT_EQ(r.dumps[1]["controller"]["weapon_ready"], 0);
  EXPECT_EQ(r.dumps[2]["globals"]["item_hold"], -1) << "the gun is dropped, slot 0 not taken";
  const json& open = r.dumps[3]["controller"];
  EXPECT_EQ(r.dumps[3]["globals"]["item_hold"], -1);
  // The rope is still under the wheel, yet the hand stays empty: with the inventory open, the
  // press reaches only the tap window, whose alarm 7 is now running.
  EXPECT_EQ(open["single_tap"], 0);
  EXPECT_EQ(open["alarms"][7], 59);
  // Alarm 2 went on counting down from the moment the gun was taken, through the drop and the
  // opening of the inventory.
  EXPECT_EQ(open["alarms"][2], 27) << "the gun's pause was not restarted";
}

TEST_F(ItemsReplay, QuickCombineNeedsBothItemsOnce) {
  // The first number in "item no found" counts the slots holding either id, and only a count of 2
  // goes on to combine. Here it is 0 with nothing carried, 3 with one rope and two hooks, and 1
  // for a single mirror named twice.
  auto r = play(
      "run fusion.fast=20,21;fase=7,1\ndump\n"  // neither carried; the next statement still runs
      "run item=add,20\nrun item=add,21\nrun item=add,21\nrun fusion.fast=20,21\ndump\n"
      "run item=remove,21\nrun fusion.fast=21,20\ndump\n"  // the hook names nothing: a click
      "run fusion.fast=20,21\ndump\n"
      "run item=add,23\nrun fusion.fast=23,23\ndump\n"  // one mirror is not a pair
      "run fusion.fast=x,21\ndump\n");
  ASSERT_EQ(r.dumps.size(), 6u);
  EXPECT_TRUE(logged(r, "item no found 0,20,21"));
  EXPECT_EQ(r.dumps[0]["globals"]["FASE"][7], 1);
  EXPECT_TRUE(logged(r, "item no found 3,20,21"));
  EXPECT_EQ(slot_ids(r.dumps[1])[0], 20);
  // The dump may list several sounds, so the whole list is searched instead of one position.
  bool clicked = false;
  for (const json& snd : r.dumps[2]["sounds"]) clicked |= snd["sound"] == "sound_Emptygun";
  EXPECT_TRUE(clicked) << "a pair that does not combine plays the empty-gun sound";
  // Removing one hook had emptied slot 1 and left the other in slot 2. Combining takes the rope
  // from 0 and the hook from 2, and the grapple goes into 0.
  EXPECT_EQ(slot_ids(r.dumps[3])[0], 22);
  EXPECT_EQ(slot_ids(r.dumps[3])[1], -1);
  EXPECT_EQ(slot_ids(r.dumps[3])[2], -1);
  EXPECT_TRUE(logged(r, "item no found 1,23,23"));
  EXPECT_EQ(slot_ids(r.dumps[4])[1], 23);
  EXPECT_TRUE(logged(r, "fusion.fast: not an item id: x"));
}

TEST_F(ItemsReplay, InventoryScreenOpensWithItsButtons) {
  // With one item in slot 0 the wheel must first turn from 1 to 0. The rope is taken in hand
  // before Escape, so that opening the inventory has something to drop.
  auto r = play(
      "run item=add,20\nwheel up\nstep\nclick right\nkey tap Escape\ndump\n"
      "run menu=keys\ndump\nrun menu=close\ndump\nrun menu=close\ndump\n");
  ASSERT_EQ(r.dumps.size(), 4u);
  const json& open = r.dumps[0];
  EXPECT_EQ(open["controller"]["inventory"], 1);
  EXPECT_EQ(open["globals"]["item_hold"], -1) << "opening drops the held item";
  std::vector<std::string> labels;
  for (const json& b : of_kind(open, "oMenuButton")) labels.push_back(b["fields"]["label"]);
  // This also fixes the order that the indices below rely on: 0 is look, 3 Back, 6 Settings and 8
  // Hints.
  EXPECT_EQ(labels, (std::vector<std::string>{"look", "Use", "Combine", "Back", "Home", "Tools",
                                              "Settings", "Exit", "Hints"}));
  const auto buttons = of_kind(open, "oMenuButton");
  EXPECT_EQ(buttons[0]["x"], 1436) << "right of the description panel";
  EXPECT_EQ(buttons[0]["y"], 216);
  EXPECT_EQ(buttons[3]["x"], 170) << "clear of the view's left edge";
  // The command closes the inventory first and then opens the settings.
  EXPECT_EQ(buttons[6]["fields"]["command"], "menu=close;game=setting");
  EXPECT_EQ(buttons[8]["y"], 520);
  EXPECT_EQ(open["controller"]["button_look"], buttons[0]["id"]);
  EXPECT_EQ(r.dumps[1]["controller"]["keys"], 1);
  // On the keys page "Use" is hidden, not destroyed, so it keeps its place at index 1.
  EXPECT_FALSE(of_kind(r.dumps[1], "oMenuButton")[1]["visible"].get<bool>());
  EXPECT_EQ(r.dumps[2]["controller"]["inventory"], 0);
  EXPECT_EQ(r.dumps[2]["controller"]["keys"], 0);
  EXPECT_TRUE(of_kind(r.dumps[2], "oMenuButton").empty());
  // The buttons are gone, so the stored instance id is reset and does not refer to a destroyed
  // one.
  EXPECT_EQ(r.dumps[2]["controller"]["button_look"], -1);
  EXPECT_EQ(r.dumps[3]["controller"]["inventory"], 1) << "menu=close opens a closed inventory";
}

TEST_F(ItemsReplay, InventoryWaitsForTheRoomAndIgnoresAnOpenDialog) {
  // Calls s.run directly because the first key must arrive before the room is entered, which
  // play() would not allow.
  auto r = s.run("key tap Escape\nstep\ndump\n" + Scenario::enter("hall") +
                 "run dialog=info,1\nkey tap Backspace\nstep\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0]["controller"]["inventory"], 0);
  EXPECT_TRUE(logged(r, "room no loaded"));
  EXPECT_EQ(r.dumps[1]["controller"]["inventory"], 0);
}

TEST_F(ItemsReplay, UseRunsTheSelectedItemsCommandAndSurvivesSelfUse) {
  // Use is tried both ways: by its button, 80 pixels below "look" at 1436 216, and by the command
  // menu=use. The second dump is only reached if the item that uses itself lets the run return.
  auto r =
      play("run item=add,30\nrun item=add,31\nstep 130\nrun menu=close\n" + point_slot(0) +
           "click\nmouse 1436 296\nclick\ndump\n" + point_slot(1) + "click\nrun menu=use\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0]["globals"]["FASE"][5], 1);
  EXPECT_EQ(r.dumps[0]["controller"]["inventory"], 1) << "the inventory stays open";
  EXPECT_EQ(r.dumps[0]["controller"]["item"], 0) << "and the selection stays";
  EXPECT_TRUE(logged(r, "command nested too deep")) << "an item that uses itself ends";
}

// Nesting bounds the depth; an item using itself twice also grows in breadth (2^64 runs without
// a bound on the whole run's statements). The run ends on its budget and the game goes on.
TEST_F(ItemsReplay, AnItemUsingItselfTwiceEndsOnTheRunsBudget) {
  auto r = play("run item=add,32\nstep 130\nrun menu=close\n" + point_slot(0) +
                "click\nrun menu=use\ndump\nstep 2\nrun fase=6,1\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u) << r.describe();
  EXPECT_TRUE(logged(r, "statements, the rest is dropped"));
  EXPECT_EQ(r.dumps[1]["globals"]["FASE"][6], 1) << "the next run has a budget of its own";
  EXPECT_EQ(r.dumps[1]["controller"]["inventory"], 1);
}

TEST_F(ItemsReplay, FlashlightKeyRunsTheToolAndForgetsAMissingOne) {
  // Another id goes into KEY first, so the flashlight gets row 1 and an index fixed at 0 would
  // fail the test.
  auto r = play(
      "key tap F\nstep\ndump\nrun item=global.add,21\nrun item=global.add,1001\n"
      "key tap F\nstep\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u);
  // -1 means that no flashlight is carried; otherwise the field is its row in KEY.
  EXPECT_EQ(r.dumps[0]["controller"]["flashlight"], -1);
  EXPECT_EQ(r.dumps[1]["controller"]["flashlight"], 1);
  EXPECT_EQ(r.dumps[1]["globals"]["FASE"][9], 1);
}

TEST_F(ItemsReplay, HotspotSeesTheHeldItemThroughItsCondition) {
  // The condition compares the item's id, while the global item_hold is a slot index: the rope in
  // slot 0 gives item_hold 0 but satisfies item.hold=20.
  json door = {{"x", 800},
               {"y", 400},
               {"sprite", "box"},
               {"id", "door"},
               {"trigger", "item.hold=20"},
               {"command", "fase=6,1"},
               {"else", "fase=8,1"}};
  s.room_file("porch", room("porch", json::array({door})));
  // The pointer stays at 850 450 for both clicks, so only the held item differs between them. The
  // wheel turns from 1 to slot 0 to reach the rope.
  auto r = s.run(Scenario::enter("porch") +
                 "step 200\nmouse 850 450\nclick\ndump\n"
                 "run item=add,20\nwheel up\nstep\nclick right\nstep 130\nclick\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0]["globals"]["FASE"][8], 1) << "nothing held: the else command";
  EXPECT_EQ(r.dumps[1]["globals"]["FASE"][6], 1) << "the rope in hand opens the door";
  EXPECT_EQ(r.dumps[1]["globals"]["item_hold"], -1) << "and is no longer held";
}

// A hotspot at (400, 400) with an item: its menu opens at (400, 370), "LOOK AT" on the first
// row with its label at (420, 310).
TEST_F(ItemsReplay, LookAtShowsTheItemsLookTextAsAnInfoDialog) {
  json chest = {{"x", 400},       {"y", 400},    {"sprite", "box"},
                {"title", "Open"}, {"item", 22}, {"command", "fase=3,1"}};
  s.room_file("vault", room("vault", json::array({chest})));
  // Press and release are sent apart because the menu is open while the button is held, and the
  // row under the pointer at release is chosen.
  auto r = s.run(Scenario::enter("vault") + "until controller.FX==\"\" 600\n" +
                 "mouse 450 450\nstep\npress left\nstep\nmouse 450 310\nrelease left\nstep 2\n"
                 "dump\n");
  ASSERT_EQ(r.dumps.size(), 1u);
  const json& d = r.last()["dialog"];
  // With no dialog the value is null, and reading a key from it would throw instead of giving a
  // readable failure.
  ASSERT_TRUE(d.is_object()) << r.describe();
  EXPECT_EQ(d["type"], 1);
  EXPECT_EQ(d["TEXT_f"], "A rope with a hook.#Thrown, it holds.");
  EXPECT_TRUE(of_kind(r.last(), "oMenu").empty()) << "choosing closes the menu";
  EXPECT_EQ(r.last()["globals"]["FASE"][3], 0) << "looking is not opening";
}

TEST_F(ItemsReplay, LookAtAnItemWithoutALookTextOpensNoDialog) {
  // Item 40 has an id and a name but no look text. The database is written again before play(),
  // replacing the one from SetUp.
  json db = database();
  db["items"].push_back({{"id", 40}, {"name", "blank"}});
  s.db(db);
  auto r = play("run item.info=40\ndump\nrun item.info=999\nrun item.info=abc\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_TRUE(r.dumps[0]["dialog"].is_null());
  EXPECT_TRUE(r.dumps[1]["dialog"].is_null());
  EXPECT_TRUE(logged(r, "item.info: item 40 has no look text"));
  // An id absent from the database gets the same message as an item without a look text; a word is
  // turned away earlier as no id at all.
  EXPECT_TRUE(logged(r, "item.info: item 999 has no look text"));
  EXPECT_TRUE(logged(r, "item.info: not an item id: abc"));
}

}  // namespace
}  // namespace gloam::invtest
