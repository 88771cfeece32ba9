// gloam-replay itself, run as a program: script lines, exit statuses and the dump.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "support/replay_harness.h"

namespace gloam {
namespace {

using nlohmann::json;
using test::run_replay;

// Runs gloam-replay on short scripts and checks its exit status, its error text and the JSON it
// prints. Status 0 means that the script ran to its end, 2 that a script line or an option was
// refused, and 3 that the program could not go on. run_replay() handles the whole round trip and
// returns the dumps in the order they were printed. Expected step counts are worked out from an
// earlier dump, because the count need not start at 0.
TEST(Replay, EmptyScriptRunsToTheEnd) {
  auto r = run_replay("# nothing but a comment\n\n   \n");
  EXPECT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_TRUE(r.lines.empty());
}

// A bare step counts as one and step 0 runs none, so the counts after the first dump are +5, +6
// and +6.
TEST(Replay, StepAdvancesTheStepCount) {
  auto r = run_replay("dump\nstep 5\ndump\nstep\ndump\nstep 0\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 4u);
  long long first = r.dumps[0]["step"];
  EXPECT_EQ(r.dumps[1]["step"], first + 5);
  EXPECT_EQ(r.dumps[2]["step"], first + 6);
  EXPECT_EQ(r.dumps[3]["step"], first + 6);
}

struct BadLine {
  const char* name;
  std::string script;
  // Counted from 1, with blank and comment lines included: in "step\n# fine\nfrobnicate 3\n" the
  // bad line is 3.
  int line;
  // Part of the message that must appear on stderr; the rest of the wording is free.
  std::string says;
};

class ReplayBadLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(ReplayBadLines, ExitTwoNamingTheLine) {
  auto r = run_replay(GetParam().script);
  EXPECT_EQ(r.exit_code, 2) << r.describe();
  EXPECT_NE(r.err.find("line " + std::to_string(GetParam().line) + ":"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Replay, ReplayBadLines,
    ::testing::Values(
        BadLine{"unknown_command", "step\n# fine\nfrobnicate 3\nstep\n", 3, "unknown command"},
        BadLine{"step_not_a_number", "step x\n", 1, "whole number"},
        BadLine{"step_negative", "step -2\n", 1, "whole number"},
        BadLine{"mouse_one_number", "\nmouse 10\n", 2, "wrong number of words"},
        BadLine{"mouse_not_numbers", "mouse a b\n", 1, "two numbers"},
        BadLine{"unknown_button", "click thumb\n", 1, "unknown button"},
        BadLine{"unknown_key", "key tap Q\n", 1, "unknown key"},
        BadLine{"key_how", "key hold Escape\n", 1, "press, release or tap"},
        BadLine{"wheel_sideways", "wheel left\n", 1, "up or down"},
        BadLine{"until_never_holds", "step\nuntil step==-5 3\n", 2, "did not hold within 3 steps"},
        // The message shows the value it found, even a text that is not UTF-8.
        BadLine{"until_never_holds_on_bad_text",
                "step 2\nrun dialog=info,\xff\xfe\x8d broken\nuntil dialog.TEXT_f==\"x\" 2\n", 3,
                "dialog.TEXT_f is \""},
        BadLine{"until_without_operator", "until step 3\n", 1, "PATH==VALUE"},
        BadLine{"until_bad_value", "until room==corridor\n", 1, "JSON number, string"},
        BadLine{"until_bad_max", "until step==1 many\n", 1, "MAX"},
        BadLine{"answer_without_question", "answer yes\n", 1, "no question is open"},
        BadLine{"answer_maybe", "answer maybe\n", 1, "yes or no"},
        BadLine{"dump_what", "dump everything\n", 1, "draws"},
        BadLine{"screenshot_without_gl", "screenshot shot.png\n", 1, "--render gl"},
        BadLine{"run_nothing", "run\n", 1, "wrong number of words"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replay, UntilStopsAsSoonAsItHolds) {
  auto r = run_replay("dump\nuntil step!=-1 5\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_EQ(r.dumps[1]["step"], r.dumps[0]["step"]);  // held already: no step run
  long long start = r.dumps[0]["step"];
  // The start count comes from another run, so this relies on both runs starting at the same step.
  // Ending at +7 with 20 allowed shows that until does not use up its maximum.
  auto r2 = run_replay("until step==" + std::to_string(start + 7) + " 20\ndump\n");
  ASSERT_EQ(r2.exit_code, 0) << r2.describe();
  EXPECT_EQ(r2.dumps[0]["step"], start + 7);
}

// A number in a path picks a list element, and a path that leads nowhere, such as instance 9999,
// reads as null instead of failing. Strings to compare with need their quotes.
TEST(Replay, UntilReadsListIndexesAndStrings) {
  auto r = run_replay(
      "until globals.FASE.5==0 1\nuntil R==60 1\nuntil window.caption!=\"no such caption\" 1\n"
      "until instances.9999.kind==null 1\n");
  EXPECT_EQ(r.exit_code, 0) << r.describe();
}

TEST(Replay, DumpHasEverySection) {
  auto r = run_replay("step\ndump\ndump draws\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 2u);
  const json& d = r.dumps[0];
  for (const char* key : {"step", "R", "room", "view", "window", "globals", "controller",
                          "instances", "dialog", "question", "log", "sounds", "ads"})
    EXPECT_TRUE(d.contains(key)) << key;
  // Draws are listed only when asked for with "dump draws", as the second dump does.
  EXPECT_FALSE(d.contains("draws"));
  EXPECT_EQ(d["R"], 60);
  // Element 2 is the width; elements 0 and 1 are the view's origin in the room.
  EXPECT_EQ(d["view"].size(), 4u);
  EXPECT_EQ(d["view"][2], 1920);
  for (const char* key : {"w", "h", "fullscreen", "caption"})
    EXPECT_TRUE(d["window"].contains(key)) << key;
  const json& g = d["globals"];
  // 101 entries give the indexes 0 to 100.
  EXPECT_EQ(g["FASE"].size(), 101u);
  EXPECT_EQ(g["VARIABLE"].size(), 101u);
  ASSERT_EQ(g["ITEMS"].size(), 20u);
  EXPECT_EQ(g["ITEMS"][0].size(), 6u);
  ASSERT_EQ(g["KEY"].size(), 21u);
  EXPECT_EQ(g["KEY"][0].size(), 5u);
  EXPECT_TRUE(g["DATABASE_loaded"].is_boolean());
  ASSERT_TRUE(d["controller"].is_object()) << d["controller"];
  for (const char* key : {"ROOM", "ROOM_LOADED", "FX", "FX_step", "NAV", "MOUSE", "inventory",
                          "caller", "cursor_frame", "x", "y", "alarms", "HINTS", "single_tap"})
    EXPECT_TRUE(d["controller"].contains(key)) << key;
  EXPECT_EQ(d["controller"]["alarms"].size(), 12u);
  EXPECT_TRUE(d["instances"].is_array());
  for (const json& i : d["instances"]) {
    // Objects of kind SYSTEM must be left out of the list.
    EXPECT_NE(i["kind"], "SYSTEM");
    for (const char* key :
         {"id", "kind", "x", "y", "depth", "visible", "sprite", "image_index", "bbox", "alarms"})
      EXPECT_TRUE(i.contains(key)) << key;
  }
  EXPECT_TRUE(d["question"].is_null());
  EXPECT_TRUE(r.dumps[1]["draws"].is_array());
}

// The first dump takes whatever starting up has logged or played. No step runs between the two, so
// the second must find nothing new.
TEST(Replay, LogSoundsAndAdsAreSinceThePreviousDump) {
  auto r = run_replay("dump\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_TRUE(r.dumps[1]["log"].empty());
  EXPECT_TRUE(r.dumps[1]["sounds"].empty());
  EXPECT_TRUE(r.dumps[1]["ads"].empty());
}

TEST(Replay, MouseRoomIsViewPlusOrigin) {
  auto r = run_replay("mouse 100 200\nstep\ndump\nmouse-room 300 400\nstep\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  // The origin is read from the second dump but applied to the first, which holds as long as the
  // view does not move in between. With an origin of 50, mouse 100 would put the controller at x =
  // 150, while mouse-room 300 gives 300 wherever the view is.
  const json& v = r.dumps[1]["view"];
  EXPECT_EQ(r.dumps[0]["controller"]["x"], 100 + v[0].get<double>());
  EXPECT_EQ(r.dumps[1]["controller"]["x"], 300);
  EXPECT_EQ(r.dumps[1]["controller"]["y"], 400);
}

// No step follows the run line, so both statements must have taken effect by the time it ends. The
// semicolon separates them.
TEST(Replay, RunExecutesACommandAsTheController) {
  auto r = run_replay("run fase=3,1;var=7,42\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_EQ(r.dumps[0]["globals"]["FASE"][3], 1);
  EXPECT_EQ(r.dumps[0]["globals"]["VARIABLE"][7], 42);
}

TEST(Replay, ScriptFromStandardInput) {
  // The harness passes a file; "-" must read the same lines from stdin.
  test::TempDir tmp;
  std::string script = tmp.write("s.txt", "step 2\ndump\n");
  std::string cmd = std::string(GLOAM_REPLAY_BIN) + " --data " + GLOAM_DATA_DIR + " - < " + script +
                    " > " + (tmp / "out.txt");
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // With exceptions off, bad JSON comes back as a discarded value, so the failure below can print
  // the output. The script dumps once, because two dumps in the file would not parse as one
  // document.
  auto d = json::parse(tmp.read("out.txt"), nullptr, false);
  ASSERT_FALSE(d.is_discarded()) << tmp.read("out.txt");
  EXPECT_TRUE(d.contains("step"));
}

TEST(Replay, BadCommandLineIsRefused) {
  // The script is empty, so status 2 can only come from the option.
  auto r = run_replay("", {.extra_args = {"--seed", "abc"}});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("--seed"), std::string::npos);
  auto r2 = run_replay("", {.extra_args = {"--platform", "amiga"}});
  EXPECT_EQ(r2.exit_code, 2);
}

TEST(Replay, ScreenshotSavesTheFullFrameWithGl) {
  test::TempDir out;
  auto r = run_replay("step 2\nscreenshot " + (out / "shot.png") + "\ndump draws\n",
                      {.render_gl = true});
  // Only this one fatal message skips the test; another failure with status 3 still fails the
  // assertion below.
  if (r.exit_code == 3 &&
      r.last().value("fatal", "").find("no offscreen OpenGL") != std::string::npos)
    GTEST_SKIP() << "no offscreen GL context on this machine";
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  SDL_Surface* shot = IMG_Load((out / "shot.png").c_str());
  ASSERT_NE(shot, nullptr);
  // The size checks are EXPECTs, so a wrong size still gets as far as freeing the surface.
  EXPECT_EQ(shot->w, 1920);
  EXPECT_EQ(shot->h, 1080);
  SDL_FreeSurface(shot);
  EXPECT_TRUE(r.last()["draws"].is_array());  // the recorder still sees every call
}

TEST(Replay, FixtureContentIsScrambledIntoTheDataFolder) {
  test::FixtureData data;
  // content() takes the plain JSON under its .json name and leaves the scrambled form in db.r, the
  // file that is read back below.
  ASSERT_TRUE(data.content("db.json", R"({"items": [{"id": 20, "name": "Key"}], "chars": []})"));
  EXPECT_NE(data.read("db.r").find_first_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(data.read("db.r").find("items"), std::string::npos);  // scrambled, not plain
  auto with_db = run_replay("dump\n", {.data = data.path()});
  ASSERT_EQ(with_db.exit_code, 0) << with_db.describe();
  EXPECT_EQ(with_db.dumps[0]["globals"]["DATABASE_loaded"], true);
  // A data folder without a database is no error: the run ends with status 0 and only
  // DATABASE_loaded tells the difference.
  test::FixtureData empty;
  auto without = run_replay("dump\n", {.data = empty.path()});
  ASSERT_EQ(without.exit_code, 0) << without.describe();
  EXPECT_EQ(without.dumps[0]["globals"]["DATABASE_loaded"], false);
}

TEST(Replay, EachRunWorksOnItsOwnCopyOfTheData) {
  test::FixtureData data;
  data.file("config.ini", "[CONFIG]\nvolume=1\n");
  auto r = run_replay("dump\n", {.data = data.path()});
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_NE(r.data_dir, data.path());
  // Only the section header is compared, so the test does not depend on what the run leaves below
  // it.
  EXPECT_EQ(test::TempDir::read_file(r.data_dir + "/config.ini").substr(0, 8), "[CONFIG]");
}

TEST(Replay, MissingDataFolderIsFatal) {
  // copy_data is off so that the program itself meets the missing folder, not the harness while
  // copying it.
  auto r = run_replay("dump\n", {.data = "/nonexistent/gloam-data", .copy_data = false});
  EXPECT_EQ(r.exit_code, 3) << r.describe();
  // The fatal report is printed as JSON and counted among the dumps, so there must be one before
  // last() is read.
  ASSERT_FALSE(r.dumps.empty());
  EXPECT_TRUE(r.last().contains("fatal"));
}

}  // namespace
}  // namespace gloam
