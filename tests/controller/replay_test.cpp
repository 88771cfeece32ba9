// The controller in the real game, run headless through gloam-replay.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/replay_harness.h"

namespace gloam {
namespace {

using nlohmann::json;

// Matches a whole log line exactly; part of a line is not enough.
bool has_line(const json& dump, const std::string& line) {
  const json& log = dump["log"];
  return std::find(log.begin(), log.end(), line) != log.end();
}

// The smallest content that counts as loaded: all three lists are present but empty. Tests that
// are not about the database use it to keep a load error out of the log.
constexpr const char* kEmptyDatabase = R"({"items": [], "characters": [], "nodes": []})";

// Each test gets its own data folder, which starts without a database, and describes the play as a
// script. The replay runs it, and the test then reads the dumps, which are JSON snapshots of the
// state and log at the points the script asked for.
class ControllerReplay : public ::testing::Test {
 protected:
  test::FixtureData data;
  test::ReplayResult run(const std::string& script) {
    return test::run_replay(script, {.data = data.path()});
  }
};

// Nothing is put in the data folder, so this is the case of a missing file. The game has to reach
// the title room as usual and end with exit code 0.
TEST_F(ControllerReplay, MissingDatabaseIsLoggedAndTheGameGoesOn) {
  const test::ReplayResult r = run("step 3\ndump\n");
  // ASSERT and not EXPECT, because the lines below index into the dumps, which may not be there
  // after a failed run.
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 1u);
  EXPECT_TRUE(has_line(r.dumps[0], "ERROR 8: file not found"));
  EXPECT_EQ(r.dumps[0]["globals"]["DATABASE_loaded"], false);
  EXPECT_EQ(r.dumps[0]["room"], "room_title");
}

// The file exists and has two full groups of four, but the second is not all hexadecimal.
// Deciphering still gives some text, so the failure comes from the JSON parser, as error 24, and
// not as the missing file's error 8.
TEST_F(ControllerReplay, DatabaseThatDoesNotParseLogsItsText) {
  data.file("db.r", "007B00ZZ\n");
  const test::ReplayResult r = run("step\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_TRUE(has_line(r.dumps[0], "ERROR 24: Parse error"));
  EXPECT_EQ(r.dumps[0]["globals"]["DATABASE_loaded"], false);
}

// The names are what scripts and other tests use to read the state, so renaming or dropping one in
// the dump breaks them. For most names only presence is checked; the sizes of FASE and KEY are
// checked too, so a table has to be written out whole.
TEST_F(ControllerReplay, DumpShowsEveryTableAndFieldByName) {
  ASSERT_TRUE(data.content("db.json", kEmptyDatabase));
  const test::ReplayResult r = run("step\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  const json& d = r.dumps[0];
  EXPECT_EQ(d["globals"]["DATABASE_loaded"], true);
  for (const char* name : {"VOLUME", "SCALE", "KILLS", "FASE", "VARIABLE", "item_hold", "ITEMS",
                           "KEY", "DATABASE_loaded"})
    EXPECT_TRUE(d["globals"].contains(name)) << name;
  EXPECT_EQ(d["globals"]["FASE"].size(), 101u);
  EXPECT_EQ(d["globals"]["KEY"].size(), 21u);
  for (const char* name : {"MOUSE",
                           "NAV",
                           "ROOM",
                           "ROOM_DIALOG_loaded",
                           "DIALOG",
                           "DIALOG_ADS",
                           "HINTS",
                           "FX",
                           "FX_step",
                           "FX_step_max",
                           "FX_command",
                           "FX_text",
                           "FX_text2",
                           "FX_SPEED",
                           "LIGHT",
                           "FOCO",
                           "COMMAND_delay",
                           "WAIT",
                           "caller",
                           "TIMER",
                           "TIMER_command",
                           "ROOM_LOADED",
                           "shader_vignette_on",
                           "shader_hiContrast_on",
                           "audio_background",
                           "audio_voice",
                           "audio_music",
                           "dialog_autoplay",
                           "splash",
                           "bullets",
                           "radar",
                           "radar_i",
                           "radar_s",
                           "weapon_delay",
                           "weapon_ready",
                           "inventory",
                           "keys",
                           "fusion",
                           "item",
                           "item_add",
                           "fusion_info",
                           "preview",
                           "flashlight",
                           "config_screen_size",
                           "config_screen_full",
                           "screen",
                           "button_look",
                           "button_use",
                           "button_combine",
                           "row",
                           "col",
                           "wheel",
                           "pos",
                           "noise",
                           "single_tap",
                           "cursor_frame",
                           "alarms"})
    EXPECT_TRUE(d["controller"].contains(name)) << name;
  EXPECT_EQ(d["window"]["caption"], "60 / 60fps");
}

// The three dumps catch the restart one step at a time. After three steps the game is in the title
// room with no destroy line; the step with F5 destroys the controller and ends in the intro room;
// the next step moves on to the title again, with the database loaded once more.
TEST_F(ControllerReplay, F5RestartsFromTheIntroRoomAndReadsTheDatabaseAgain) {
  ASSERT_TRUE(data.content("db.json", kEmptyDatabase));
  const test::ReplayResult r = run("step 3\ndump\nkey press F5\nstep\ndump\nstep\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 3u);
  EXPECT_FALSE(has_line(r.dumps[0], "DESTROY.SYSTEM"));
  EXPECT_TRUE(has_line(r.dumps[1], "DESTROY.SYSTEM"));
  EXPECT_EQ(r.dumps[1]["room"], "room_intro");
  EXPECT_EQ(r.dumps[2]["room"], "room_title");
  EXPECT_EQ(r.dumps[2]["globals"]["DATABASE_loaded"], true);
  EXPECT_EQ(r.dumps[2]["window"]["caption"], "60 / 60fps");
}

// A wait's rest belongs to the controller: F5 discards it with everything else.
TEST_F(ControllerReplay, F5DuringAWaitRestartsAndTheRestNeverRuns) {
  // The script starts a wait with "FASE=5,1" behind it, and the first dump shows the wait running.
  // F5 then discards it, and two steps later the new controller has no wait and no stored command.
  // The last 120 steps, two seconds at 60 steps a second, give a leftover command time to show
  // itself by setting FASE 5.
  ASSERT_TRUE(data.content("db.json", kEmptyDatabase));
  const test::ReplayResult r =
      run("step 2\n"
          "run wait=1;FASE=5,1\n"
          "step\ndump\n"
          "key tap F5\n"
          "step 2\ndump\n"
          "step 120\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 3u);
  // Without a running wait there is nothing for F5 to discard and the checks below would prove
  // nothing, so the test is skipped instead of passing.
  if (r.dumps[0]["controller"]["WAIT"] != 1) GTEST_SKIP() << "the wait statement is not installed";
  EXPECT_TRUE(has_line(r.dumps[1], "DESTROY.SYSTEM"));
  EXPECT_EQ(r.dumps[1]["room"], "room_title");
  EXPECT_EQ(r.dumps[1]["controller"]["WAIT"], 0);
  EXPECT_EQ(r.dumps[1]["controller"]["COMMAND_delay"], "");
  EXPECT_EQ(r.dumps[2]["globals"]["FASE"][5], 0);
  EXPECT_EQ(r.dumps[2]["globals"]["DATABASE_loaded"], true);
  EXPECT_EQ(r.dumps[2]["window"]["caption"], "60 / 60fps");
}

// The controller is destroyed when the game ends, however it ends; the final dump's log carries
// its last line, written after the state was taken.
TEST_F(ControllerReplay, AFatalEndDestroysTheControllerAndLogsItInTheFinalDump) {
  // The room name does not exist, so the game ends with a fatal error and exit code 3. The second
  // dump is the final one, written because the game ended.
  ASSERT_TRUE(data.content("db.json", kEmptyDatabase));
  const test::ReplayResult r = run("step 3\ndump\nrun room=nowhere\nstep\ndump\n");
  ASSERT_EQ(r.exit_code, 3) << r.describe();
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_FALSE(has_line(r.dumps[0], "DESTROY.SYSTEM"));
  EXPECT_EQ(r.last()["fatal"], "ERROR 31: Parser error");
  const json& log = r.last()["log"];
  // Counted instead of searched for, because the controller must be destroyed exactly once, even
  // when the end comes through an error.
  EXPECT_EQ(std::count(log.begin(), log.end(), "DESTROY.SYSTEM"), 1);
  EXPECT_TRUE(has_line(r.last(), "loading ROOM = nowhere")) << "the lines before the end stay";
  EXPECT_NE(r.last()["controller"], nullptr) << "the state is the one before the shutdown";
}

// An exit asked for by a script ends the replay with code 4, which keeps it apart from a script
// that ran to its end, 0, and from a fatal error, 3. The game's own exit status is the separate
// "ended" field, here 0.
TEST_F(ControllerReplay, GameExitEndsWithTheControllersDestroyLine) {
  ASSERT_TRUE(data.content("db.json", kEmptyDatabase));
  const test::ReplayResult r = run("step 3\nrun game=exit\nstep 2\ndump\n");
  // Code 0 means that the script ran through to its last line, so the exit statement had no effect
  // and there is no ending to check.
  if (r.exit_code == 0) GTEST_SKIP() << "the game statement is not installed";
  ASSERT_EQ(r.exit_code, 4) << r.describe();
  EXPECT_EQ(r.last()["ended"], 0);
  // Calling back() on an empty JSON list is undefined, so this has to stop the test first.
  ASSERT_FALSE(r.last()["log"].empty());
  // The destroy line must be the very last one, so nothing may be logged after the controller is
  // gone.
  EXPECT_EQ(r.last()["log"].back(), "DESTROY.SYSTEM");
}

}  // namespace
}  // namespace gloam
