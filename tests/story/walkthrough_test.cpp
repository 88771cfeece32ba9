// The shipped story played as a player would: from the title screen through New Game to the
// ending at the gate with pointer, button, wheel and key input only, and a saved game continued
// from the stairwell to the same ending.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "story/shipped_rooms.h"
#include "support/replay_harness.h"
#include "support/temp_dir.h"

namespace gloam::test {
namespace {

std::string script(const std::string& name) {
  std::ifstream in(std::string(GLOAM_SOURCE_DIR) + "/tests/story/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::vector<std::string> kStoryRooms = {"corridor", "ward",   "washroom",  "office",
                                              "stairwell", "cellar", "boiler",    "chapel",
                                              "reliquary", "crypt",  "gate"};

// Every debug line of the run, in order (each dump carries the lines since the one before).
std::vector<std::string> log_lines(const ReplayResult& r) {
  std::vector<std::string> lines;
  for (const auto& d : r.dumps) {
    for (const auto& l : d["log"]) lines.push_back(l.get<std::string>());
  }
  return lines;
}

std::set<std::string> rooms_entered(const std::vector<std::string>& log) {
  std::set<std::string> rooms;
  const std::string prefix = "loading ROOM = ";
  for (const auto& l : log) {
    if (l.rfind(prefix, 0) == 0) rooms.insert(l.substr(prefix.size()));
  }
  return rooms;
}

// Lines that mean broken content: unknown kinds, missing nodes, files, sprites or sounds.
void expect_clean_log(const std::vector<std::string>& log) {
  for (const auto& l : log) {
    for (const char* bad : {"invalid object type", "no found", "NULL", "ERROR", "] null"}) {
      EXPECT_EQ(l.find(bad), std::string::npos) << "debug line: " << l;
    }
  }
}

// The built data without saves or settings, so that New Game starts at once and Continue finds
// only what the test wrote.
void fresh_data(const TempDir& data) {
  std::filesystem::copy(GLOAM_DATA_DIR, data.path(), std::filesystem::copy_options::recursive);
  std::filesystem::remove_all(data / "save");
  std::filesystem::remove(data / "config.ini");
}

TEST(Walkthrough, NewGameReachesTheEndingThroughEveryRoom) {
  TempDir data;
  fresh_data(data);
  ReplayResult r = run_replay(script("new_game.replay") + script("from_stairwell.replay") + "dump\n",
                              {.data = data.path(), .timeout_seconds = 600});
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_FALSE(r.dumps.empty());
  for (const auto& d : r.dumps) EXPECT_FALSE(d.contains("fatal")) << d["fatal"];
  const auto log = log_lines(r);
  const auto rooms = rooms_entered(log);
  for (const auto& room : kStoryRooms) EXPECT_TRUE(rooms.count(room)) << room << " never entered";
  const auto& last = r.last();
  EXPECT_EQ(last["controller"]["ROOM"], "gate");
  EXPECT_EQ(last["controller"]["FX"], "") << "the alarm is off at the gate";
  EXPECT_LE(last["controller"]["TIMER"].get<double>(), 0) << "the countdown stopped at the gate";
  EXPECT_EQ(last["globals"]["KILLS"], 3) << "all three cellar worms shot";
  expect_clean_log(log);

  // The corridor empties the revolver: the press on the empty gun clicks and reloads it from the
  // box of rounds, which leaves the inventory. Five rounds go after that: three worms, two chains.
  const auto& reloaded = r.dumps.front();
  EXPECT_EQ(reloaded["controller"]["ROOM"], "corridor");
  EXPECT_EQ(reloaded["controller"]["bullets"], 6);
  const int held = reloaded["globals"]["item_hold"].get<int>();
  ASSERT_GE(held, 0) << "the gun stays in hand";
  EXPECT_EQ(reloaded["globals"]["ITEMS"][held][0], 11);
  std::set<double> carried;
  for (const auto& row : reloaded["globals"]["ITEMS"]) carried.insert(row[0].get<double>());
  EXPECT_TRUE(carried.count(11)) << "the revolver is still carried";
  EXPECT_FALSE(carried.count(12)) << "the box of rounds is used up";
  bool clicked = false;
  for (const auto& snd : reloaded["sounds"]) clicked |= snd.value("sound", "") == "sound_Emptygun";
  EXPECT_TRUE(clicked) << "the empty gun clicks";
  EXPECT_EQ(last["controller"]["bullets"], 1);
}

TEST(Walkthrough, ContinuedGameFromTheStairwellReachesTheEnding) {
  TempDir data;
  fresh_data(data);
  ReplayResult first = run_replay(script("new_game.replay") + "dump\n",
                                  {.data = data.path(), .copy_data = false});
  ASSERT_EQ(first.exit_code, 0) << first.describe();
  ASSERT_TRUE(std::filesystem::exists(data / "save/game.ini"));

  ReplayResult r = run_replay(script("continue.replay") + "dump\n" + script("from_stairwell.replay") +
                                  "dump\n",
                              {.data = data.path(), .timeout_seconds = 600});
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_GE(r.dumps.size(), 2u);
  const auto& resumed = r.dumps.front();
  EXPECT_EQ(resumed["controller"]["ROOM"], "stairwell");
  std::set<double> carried;
  for (const auto& row : resumed["globals"]["ITEMS"]) carried.insert(row[0].get<double>());
  for (double id : {11.0, 41.0, 42.0}) EXPECT_TRUE(carried.count(id)) << "item " << id;
  EXPECT_FALSE(carried.count(12.0)) << "the rounds were loaded before the save";
  EXPECT_EQ(r.last()["controller"]["ROOM"], "gate");
  expect_clean_log(log_lines(r));
}

// Every room of the shipped content, entered directly and left to run its room command: no debug
// line may tell of a missing kind, node, dialog file, sprite, sound or character variant.
class ShippedRoom : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedRoom, LoadsWithoutAWarning) {
  TempDir data;
  fresh_data(data);
  const std::string room = GetParam();
  ReplayResult r = run_replay("run room=" + room +
                                  "\nuntil controller.ROOM_LOADED==1 600\nstep 400\ndump\n",
                              {.data = data.path()});
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_EQ(r.last()["controller"]["ROOM"], room);
  const auto log = log_lines(r);
  EXPECT_TRUE(rooms_entered(log).count(room));
  expect_clean_log(log);
  for (const auto& l : log) EXPECT_EQ(l.find("dialog file ["), std::string::npos) << l;
}

INSTANTIATE_TEST_SUITE_P(AllRooms, ShippedRoom, ::testing::ValuesIn(SHIPPED_ROOMS));

// The gate tells how the night went: the phase flags the crypt leaves behind pick the narration.
struct Ending {
  const char* name;
  const char* flags;  // statements run before the gate is entered
  int node;           // the narration shown at the gate
  const char* text;
  const char* title;  // the last words, written over the screen when the narration ends
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class GateEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(GateEnding, ShowsItsOwnNarration) {
  const Ending& e = GetParam();
  TempDir data;
  fresh_data(data);
  std::string lines = std::string("run ") + e.flags +
                       "\nrun room=gate\nuntil controller.ROOM_LOADED==1 600\n"
                       "until dialog!=null 600\nstep 2\ndump\n";
  // Each node takes two taps: one shows the whole line, the next goes on.
  for (int tap = 0; tap < 8; ++tap) lines += "key tap Space\nstep 60\n";
  lines += "until dialog==null 2000\ndump\n";
  ReplayResult r = run_replay(lines, {.data = data.path()});
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 2u);
  const auto& d = r.dumps.front();
  EXPECT_EQ(d["controller"]["ROOM"], "gate");
  EXPECT_EQ(d["dialog"]["node"], e.node);
  EXPECT_EQ(d["dialog"]["TEXT_f"], std::string(e.text));
  const auto log = log_lines(r);
  const std::string last_words = std::string("FX=text,") + e.title + ",3";
  bool shown = false;
  for (const auto& l : log) shown |= l.find(last_words) != std::string::npos;
  EXPECT_TRUE(shown) << "the narration runs to its last words: " << last_words;
  expect_clean_log(log);
}

INSTANTIATE_TEST_SUITE_P(
    Crypt, GateEnding,
    ::testing::Values(
        Ending{"freed", "fase=40,1", 500, "The gate stands open. Behind you the alarm dies away.",
               "St. Ysolde"},
        Ending{"too late", "fase=61,1", 530,
               "The alarm stopped long before you reached the gate. Somewhere below, a door has "
               "locked for good.",
               "Are you going to find me next time?"},
        Ending{"she died", "fase=61,1;fase=62,1", 520,
               "The gate stands open. The alarm has gone quiet, and so has the house.",
               "St. Ysolde keeps its children"}),
    case_name<Ending>);

}  // namespace
}  // namespace gloam::test
