// Keypads, signal lights and their panels, played through gloam-replay.
#include <string>
#include <vector>

#include "frontend/fe_fixture.h"

namespace gloam::fetest {
namespace {

// Plays small rooms, each written out as JSON, through gloam-replay and checks the JSON dumps that
// come back. Room content has to be written with content() before play() runs a script that enters
// it, and a script waits for ROOM_LOADED before it clicks. Clicks go to screen positions rather
// than to objects, so the keypad object and its clicks share these two coordinates. Timing is
// counted in steps, 60 to a second, and sounds count from the dump before.
constexpr double PAD_X = 600, PAD_Y = 400;

// Each outcome sets its own flag, so a test can tell which command ran: 1 for the code as given, 2
// for the code reversed, 3 for anything else. An empty id leaves the field out instead of writing
// an empty one.
json keypad(const std::string& id = "") {
  json k = {{"type", "oKeypad"},
            {"x", PAD_X},
            {"y", PAD_Y},
            {"var", 1234},
            {"command", "fase=1,1"},
            {"command.2", "fase=2,1"},
            {"else", "fase=3,1"}};
  if (!id.empty()) k["id"] = id;
  return k;
}

// Where digit key d of the keypad stands (3 × 3 grid, 54 across, 75 down).
std::string press_digit(int d) {
  // The division is on whole numbers, which gives the row: 6 is column 2, row 1, so x = 600 + 108
  // = 708 and y = 400 + 75 = 475. Only 1 to 9 have a place; 0 would give column -1, left of the
  // grid.
  const double x = PAD_X + 54 * ((d - 1) % 3), y = PAD_Y + 75 * ((d - 1) / 3);
  return "mouse " + std::to_string(x) + " " + std::to_string(y) + "\nclick\n";
}

// No steps are put between the presses, so two equal digits in a row would arrive as one. Codes
// used here need neighbouring digits that differ.
std::string enter(const std::string& digits) {
  std::string s;
  for (char c : digits) s += press_digit(c - '0');
  return s;
}

// The room file must be called "pad". If it has not loaded within 10 steps, until fails and the
// rest of the script does not run.
constexpr const char* ENTER_ROOM = "run room=pad\nuntil controller.ROOM_LOADED==1 10\nstep 3\n";

class Puzzles : public Game {
 protected:
  // A missing keypad gives null, so a lookup in the result ends as a failed comparison and not as
  // a crash.
  json pad(const json& d) {
    auto pads = of_kind(d, "oKeypad");
    return pads.empty() ? json(nullptr) : pads.front();
  }
};

TEST_F(Puzzles, KeypadCodeForwardsReversedAndWrong) {
  struct Case {
    const char* digits;
    // Index of the one FASE flag, out of the three that keypad() can set, that must end at 1.
    int flag;
    int color;
    const char* sound;
  } cases[] = {
      {"1234", 1, 0x008000, "sound_beep"},
      {"4321", 2, 0x008000, "sound_beep"},
      {"1243", 3, 0x0000FF, "sound_error"},
  };
  content("pad", room("Pad", json::array({keypad()})));
  for (const Case& c : cases) {
    // The first dump only uses up the sounds made so far. The 14 steps outlast the 12 (0.2 s) that
    // the last digit needs to arrive. The next dumps then fall some 22 and 62 steps into the
    // result, on either side of its 60-step second.
    test::ReplayResult r =
        play(std::string(ENTER_ROOM) + "dump\n" + enter(c.digits) + "step 14\ndump draws\n" +
             press_digit(5) + "step 20\ndump\nstep 40\ndump\n");
    ASSERT_EQ(r.dumps.size(), 4u) << r.describe();
    const json &done = r.dumps[1], &during = r.dumps[2], &reset = r.dumps[3];
    EXPECT_EQ(pad(done)["fields"]["output"], c.digits) << c.digits;
    EXPECT_EQ(pad(done)["fields"]["result_color"], c.color) << c.digits;
    // All three flags are checked, so a second command run along with the right one fails too.
    for (int f = 1; f <= 3; ++f)
      EXPECT_EQ(done["globals"]["FASE"][f], f == c.flag ? 1 : 0) << c.digits << " flag " << f;
    // One beep per key, then the result's own sound.
    EXPECT_EQ(sounds_played({done}, "sound_beep"), 4 + (std::string(c.sound) == "sound_beep"));
    EXPECT_EQ(sounds_played({done}, "sound_error"), std::string(c.sound) == "sound_error");
    // Every digit is followed by a space, the last one too: 1234 is drawn as "1 2 3 4 ".
    const auto display = draws_of(
        done, "text",
        std::string{c.digits[0], ' ', c.digits[1], ' ', c.digits[2], ' ', c.digits[3], ' '});
    EXPECT_EQ(display.size(), 1u) << c.digits;
    // The key pressed during the result second changes nothing, then the entry empties.
    EXPECT_EQ(pad(during)["fields"]["output"], c.digits) << c.digits;
    EXPECT_EQ(pad(reset)["fields"]["output"], "") << c.digits;
    EXPECT_EQ(pad(reset)["fields"]["result_color"], 0xFFFFFF) << c.digits;
  }
}

TEST_F(Puzzles, ADisplayFillsWithUnderscores) {
  content("pad", room("Pad", json::array({keypad()})));
  test::ReplayResult r = play(std::string(ENTER_ROOM) + enter("12") + "step 14\ndump draws\n");
  const auto display = draws_of(r.last(), "text", "1 2 _ _ ");
  ASSERT_EQ(display.size(), 1u) << r.last()["draws"];
  EXPECT_EQ(display[0]["x"], PAD_X + 220);
  EXPECT_EQ(display[0]["y"], PAD_Y + 30);
  EXPECT_EQ(display[0]["color"], 0);
}

// Values arrive 0.2 s after their press in press order; the same key pressed again within that
// time arrives once.
TEST_F(Puzzles, KeysDeliverInPressOrderAndARepeatOnce) {
  // The 3 is pressed while the 7 is still on its way, so "73" shows that the two queue up without
  // replacing each other. The second 9 comes before the first has arrived, giving "739" and not
  // "7399".
  content("pad", room("Pad", json::array({keypad()})));
  test::ReplayResult r =
      play(std::string(ENTER_ROOM) + press_digit(7) + press_digit(3) + "step 12\ndump\n" +
           press_digit(9) + press_digit(9) + "step 14\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u) << r.describe();
  EXPECT_EQ(pad(r.dumps[0])["fields"]["output"], "73");
  EXPECT_EQ(pad(r.dumps[1])["fields"]["output"], "739");
  // Four presses give four beeps although only three values arrive: the repeated 9 still sounds.
  // Three digits are no full code, so no result sound adds to the count.
  EXPECT_EQ(sounds_played(r.dumps, "sound_beep"), 4);
}

TEST_F(Puzzles, AKeyPressedDuringADialogDoesNothing) {
  content("pad", room("Pad", json::array({keypad()})));
  test::ReplayResult r = play(std::string(ENTER_ROOM) +
                              "run dialog=info,A long literal text that takes a while to type\n"
                              "step\ndump\n" +
                              press_digit(1) + "step 20\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u) << r.describe();
  // The dialog has to be open before the press, or the empty output below would prove nothing.
  ASSERT_FALSE(r.dumps[0]["dialog"].is_null());
  EXPECT_EQ(pad(r.dumps[1])["fields"]["output"], "");
  EXPECT_EQ(sounds_played({r.dumps[1]}, "sound_beep"), 0);
}

// The id "symbol" alone changes the layout. Keys keep their digits and order, but turn invisible
// and move apart.
TEST_F(Puzzles, SymbolKeypadHidesAndSpreadsItsKeys) {
  content("pad", room("Pad", json::array({keypad("symbol")})));
  test::ReplayResult r = play(std::string(ENTER_ROOM) + "dump\n");
  const auto keys = of_kind(r.last(), "oKey");
  ASSERT_EQ(keys.size(), 9u);
  for (int d = 1; d <= 9; ++d) {
    const json& k = keys[d - 1];
    const int c = (d - 1) % 3, row = (d - 1) / 3;
    EXPECT_EQ(k["fields"]["key"], std::to_string(d));
    EXPECT_EQ(k["visible"], false);
    EXPECT_EQ(k["sprite"], "spr_symbol");
    EXPECT_EQ(k["image_index"], d - 1);
    // The middle column stays in place while the outer ones move 80 outwards, and each row drops
    // 70 more than the one above. Key 6 (column 2, row 1) stands at x = 600 + 108 + 80 = 788 and y
    // = 400 + 75 + 70 = 545.
    EXPECT_EQ(k["x"], PAD_X + 54 * c + (c - 1) * 80) << d;
    EXPECT_EQ(k["y"], PAD_Y + 75 * row + 70 * row) << d;
  }
}

// --- signal lights and panels ---

json light(const std::string& pattern, double x = 100, double y = 100) {
  // In the pattern, "+" is a long flash of 2 s and "-" a short one of 0.2 s, separated by commas.
  return {{"type", "oLight"}, {"x", x}, {"y", y}, {"command", pattern}};
}

// The panel carries no pattern of its own; it expects that of the light in its room. Flag 4 means
// completed, flag 5 wrong.
json panel() {
  return {{"type", "oWaterRoomPanel"},
          {"x", 960},
          {"y", 600},
          {"command", "fase=4,1"},
          {"else", "fase=5,1"}};
}

// A press, and time for its value to arrive (the same key pressed again sooner counts once).
const std::string MINUS = "mouse 750 717\nclick\nstep 14\n",
                  PLUS = "mouse 1180 718\nclick\nstep 14\n";

// Lengths of the runs of equal `lit` values in a series of dumps of one light.
std::vector<std::pair<bool, int>> runs(const std::vector<json>& dumps) {
  std::vector<std::pair<bool, int>> out;
  for (const json& d : dumps) {
    const bool lit = of_kind(d, "oLight").at(0)["fields"]["lit"];
    // A new run opens at length 0 because the line below counts the current dump in either case:
    // dark, dark, lit gives {false, 2}, {true, 1}.
    if (out.empty() || out.back().first != lit) out.push_back({lit, 0});
    ++out.back().second;
  }
  return out;
}

TEST_F(Puzzles, ALongLongShortLightFlashesThenFlashesTheScreenGrey) {
  content("boiler", room("Boiler", json::array({light("+,+,-")})));
  test::ReplayResult r = play("run room=boiler\nuntil controller.ROOM_LOADED==1 10\n" +
                              test::repeat("step\ndump\n", 400));
  ASSERT_EQ(r.dumps.size(), 400u) << r.describe();
  const json first = of_kind(r.dumps[0], "oLight").at(0)["fields"];
  EXPECT_EQ(first["sequence"], json({2, 2, 0.2}));
  EXPECT_EQ(first["sequence_max"], 3);
  const auto rr = runs(r.dumps);
  // Dark before the first flash, then 120, 120 and 12 steps lit with 6 dark steps before each,
  // then 60 dark steps after the run before the pattern starts again.
  ASSERT_GE(rr.size(), 8u);
  const std::vector<std::pair<bool, int>> expected = {{true, 120}, {false, 6}, {true, 120},
                                                      {false, 6},  {true, 12}, {false, 60 + 6}};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rr[i + 1], expected[i]) << "run " << i + 1;
  int flash_at = -1;
  for (size_t i = 0; i < r.dumps.size(); ++i)
    if (flash_at < 0 && r.dumps[i]["controller"]["FX"] == "flash") flash_at = static_cast<int>(i);
  ASSERT_GE(flash_at, 0);
  EXPECT_EQ(r.dumps[flash_at]["controller"]["color"], 0x808080);
  EXPECT_EQ(of_kind(r.dumps[flash_at], "oLight").at(0)["fields"]["sequence_i"], 0);
}

TEST_F(Puzzles, ThePanelExpectsTheLightsPattern) {
  content("boiler", room("Boiler", json::array({light("+,+,-"), panel()})));
  const std::string enter_room = "run room=boiler\nuntil controller.ROOM_LOADED==1 10\nstep 3\n";
  test::ReplayResult right =
      play(enter_room + PLUS + PLUS + MINUS + "step 14\ndump\nstep 60\ndump\n");
  ASSERT_EQ(right.dumps.size(), 2u) << right.describe();
  EXPECT_EQ(of_kind(right.dumps[0], "oWaterRoomPanel").at(0)["fields"]["output"], "++-");
  EXPECT_EQ(right.dumps[0]["globals"]["FASE"][4], 1);
  EXPECT_EQ(right.dumps[0]["globals"]["FASE"][5], 0);
  EXPECT_EQ(of_kind(right.dumps[1], "oWaterRoomPanel").at(0)["fields"]["output"], "");
  // The same three signs in another order, so only the order can make it wrong.
  test::ReplayResult wrong = play(enter_room + MINUS + PLUS + PLUS + "step 14\ndump\n");
  EXPECT_EQ(wrong.last()["globals"]["FASE"][4], 0);
  EXPECT_EQ(wrong.last()["globals"]["FASE"][5], 1);
  EXPECT_EQ(sounds_played(wrong.dumps, "sound_error"), 1);
}

// An empty pattern is one short flash and a panel that can never be completed; a panel without
// a light ignores its keys; a light out of view keeps its timing but never flashes the screen.
TEST_F(Puzzles, EmptyPatternsMissingAndUnseenLights) {
  content("empty", room("Empty", json::array({light(""), panel()})));
  content("none", room("None", json::array({panel()})));
  content("far", room("Far", json::array({light("-", 3000, 100)})));
  test::ReplayResult empty = play("run room=empty\nuntil controller.ROOM_LOADED==1 10\nstep 3\n" +
                                  PLUS + MINUS + "step 14\ndump\n");
  EXPECT_EQ(empty.exit_code, 0) << empty.describe();
  EXPECT_EQ(of_kind(empty.last(), "oLight").at(0)["fields"]["sequence"], json({0.2}));
  EXPECT_EQ(of_kind(empty.last(), "oWaterRoomPanel").at(0)["fields"]["output"], "");
  test::ReplayResult none = play("run room=none\nuntil controller.ROOM_LOADED==1 10\nstep 3\n" +
                                 PLUS + "step 14\ndump\n");
  EXPECT_EQ(of_kind(none.last(), "oWaterRoomPanel").at(0)["fields"]["output"], "");
  test::ReplayResult far = play("run room=far\nuntil controller.ROOM_LOADED==1 10\n" +
                                test::repeat("step\ndump\n", 200));
  bool flashed = false, ran = false;
  for (const json& d : far.dumps) {
    flashed |= d["controller"]["FX"] == "flash";
    ran |= of_kind(d, "oLight").at(0)["fields"]["lit"] == true;
  }
  EXPECT_FALSE(flashed);
  EXPECT_TRUE(ran);
}

// The flash after each run drops the held item like every FX statement; a light out of view
// flashes nothing and leaves it in hand.
TEST_F(Puzzles, TheLightsFlashDropsTheHeldItem) {
  const struct {
    const char* name;
    double x;
    bool flashes;
  } cases[] = {{"in_view", 100, true}, {"out_of_view", 3000, false}};
  json db = database();
  db["items"].push_back({{"id", 20}, {"name", "rope"}, {"look", "A rope."}, {"image.index", 2}});
  ASSERT_TRUE(data.content("db.json", db.dump(1)));
  for (const auto& c : cases) {
    content("lamp", room("Lamp", json::array({light("-", c.x, 100)})));
    test::ReplayResult r = play(
        "run room=lamp\nuntil controller.ROOM_LOADED==1 10\nuntil controller.FX==\"\" 600\n"
        "run item=add,20;item=add,20\nclick right\ndump\n" +  // the wheel shows slot 1
        test::repeat("step 10\ndump\n", 60));
    ASSERT_EQ(r.dumps.size(), 61u) << c.name << r.describe();
    ASSERT_EQ(r.dumps[0]["globals"]["item_hold"], 1) << c.name << ": the item is in hand";
    bool flashed = false;
    for (const json& d : r.dumps) flashed |= d["controller"]["FX"] == "flash";
    EXPECT_EQ(flashed, c.flashes) << c.name;
    EXPECT_EQ(r.last()["globals"]["item_hold"], c.flashes ? -1 : 1) << c.name;
  }
}

// A light stopped by its VAR is hidden and holds where it was; it goes on when VAR drops to 0.
TEST_F(Puzzles, AStoppedLightHoldsAndResumes) {
  json l = light("+");
  // The id is what lets obj=lamp,var,0 reach this light later in the script.
  l["id"] = "lamp";
  l["var"] = 1;
  content("held", room("Held", json::array({l})));
  // A running "+" light takes 6 + 120 + 60 = 186 steps for its pattern, so 300 steps are ample to
  // show that this one holds.
  test::ReplayResult r = play(
      "run room=held\nuntil controller.ROOM_LOADED==1 10\nstep 300\ndump draws\n"
      "run obj=lamp,var,0\nstep 200\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u) << r.describe();
  EXPECT_EQ(of_kind(r.dumps[0], "oLight").at(0)["fields"]["sequence_i"], 0);
  EXPECT_TRUE(draws_of(r.dumps[0], "picture", "bg_white").empty());
  EXPECT_NE(of_kind(r.dumps[1], "oLight").at(0)["fields"]["sequence_i"], 0);
}

}  // namespace
}  // namespace gloam::fetest
