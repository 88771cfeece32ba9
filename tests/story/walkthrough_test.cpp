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
  for (double id : {11.0, 12.0, 41.0, 42.0}) EXPECT_TRUE(carried.count(id)) << "item " << id;
  EXPECT_EQ(r.last()["controller"]["ROOM"], "gate");
  expect_clean_log(log_lines(r));
}

}  // namespace
}  // namespace gloam::test

namespace gloam::test {
namespace {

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

INSTANTIATE_TEST_SUITE_P(AllRooms, ShippedRoom,
                         ::testing::Values("corridor", "ward", "washroom", "office", "stairwell",
                                           "cellar", "boiler", "chapel", "reliquary", "crypt",
                                           "gate", "reality", "info"));

}  // namespace
}  // namespace gloam::test
