// gloam-explore from outside: it plays a small fixture game with a planted dead end, an ending
// nothing leads to, a dialog node nothing opens and a dialog that reopens itself, and must report
// exactly those; the shortest winning script it writes must play to the ending in gloam-replay.
// On the shipped story, from a saved game at the stairwell, every ending must be reachable and
// no dead end found but the ones accepted beside the content.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/replay_harness.h"
#include "support/temp_dir.h"

namespace gloam::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const std::string kExplore = std::string(GLOAM_BUILD_DIR) + "/gloam-explore";
const std::string kFixture = std::string(GLOAM_SOURCE_DIR) + "/tests/explore/fixtures/small";

struct ExploreRun {
  int exit_code = -1;
  bool timed_out = false;
  json report;
  std::string out, err, stdout_text;
  TempDir dir;
};

void explore(ExploreRun& run, const std::vector<std::string>& args, int timeout = 900) {
  // Every snapshot is a forked copy of the game: a small allocator quarantine keeps the pages
  // each one writes to few, so many fit in memory under the sanitizers.
  setenv("ASAN_OPTIONS", "quarantine_size_mb=4:malloc_context_size=5", 0);
  run.out = run.dir / "out";
  std::vector<std::string> argv = {kExplore};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back("--out");
  argv.push_back(run.out);
  run.exit_code = detail::spawn_and_wait(argv, run.dir / "stdout.txt", run.dir / "stderr.txt",
                                         timeout, run.timed_out);
  run.err = detail::read_text(run.dir / "stderr.txt");
  run.stdout_text = detail::read_text(run.dir / "stdout.txt");
  std::ifstream in(fs::path(run.out) / "report.json");
  run.report = json::parse(in, nullptr, false);
}

std::string read(const std::string& path) {
  return detail::read_text(path);
}

std::set<std::string> strings(const json& a) {
  std::set<std::string> out;
  for (const auto& s : a) out.insert(s.get<std::string>());
  return out;
}

const json* ending(const json& report, const std::string& id) {
  for (const auto& e : report["endings"])
    if (e["id"] == id) return &e;
  return nullptr;
}

// The fixture as gloam-replay's data folder: its JSON scrambled, as the build does it.
void scrambled_fixture(FixtureData& data) {
  for (const auto& e : fs::recursive_directory_iterator(kFixture)) {
    if (e.path().extension() != ".json") continue;
    const std::string rel = fs::relative(e.path(), kFixture).string();
    ASSERT_TRUE(data.content(rel, read(e.path().string()))) << rel;
  }
}

// One run of the explorer on the fixture, shared by the checks of a test.
json explore_fixture(ExploreRun& run) {
  explore(run, {"--source", kFixture, "--jobs", "2", "--budget", "600"});
  EXPECT_FALSE(run.timed_out) << run.err;
  EXPECT_FALSE(run.report.is_discarded()) << run.err << run.stdout_text;
  return run.report;
}

TEST(SmallGame, ReportsThePlantedFaultsExactly) {
  ExploreRun run;
  const json rep = explore_fixture(run);
  ASSERT_FALSE(rep.is_discarded());
  EXPECT_TRUE(rep["complete"].get<bool>()) << rep["stopped"];
  EXPECT_EQ(run.exit_code, 1) << "an ending is unreachable and a dead end is not accepted";
  EXPECT_NE(run.stdout_text.find("NOT REACHED"), std::string::npos) << run.stdout_text;
  EXPECT_NE(run.err.find("states"), std::string::npos) << "a progress line on stderr";
  // The snapshots fork without the sound and window libraries, and still play every path.
  EXPECT_GT(rep.value("mappings_left_out", 0), 0);

  // The endings: the narration the yard always shows, and the one behind a flag nothing sets.
  ASSERT_EQ(rep["endings"].size(), 2u) << rep["endings"];
  const json* out = ending(rep, "yard:500");
  const json* alone = ending(rep, "yard:600");
  ASSERT_TRUE(out && alone);
  EXPECT_TRUE((*out)["reached"].get<bool>());
  // Key, door with the key (held and used in one action), the way out.
  EXPECT_EQ((*out)["actions"], 3) << (*out)["path"];
  EXPECT_FALSE((*alone)["reached"].get<bool>());
  EXPECT_EQ(rep["fase_tested_never_set"], json::array({77}));

  // The dead end: the key burnt in the furnace, with nothing else sealing the way.
  ASSERT_EQ(rep["dead_ends"].size(), 1u) << rep["dead_ends"];
  const json& d = rep["dead_ends"][0];
  EXPECT_EQ(d["room"], "corridor");
  EXPECT_EQ(d["sealed_by"], "use Key on furnace");
  EXPECT_EQ(d["actions"], 2);
  EXPECT_EQ(d["accepted"], "");

  // What nothing reaches: one node nobody opens, and the unreachable ending's. The sign is read
  // through its action menu.
  EXPECT_EQ(strings(rep["nodes_never_shown"]), (std::set<std::string>{"corridor:42", "yard:600"}));
  EXPECT_EQ(rep["rooms_never_entered"], json::array());
  EXPECT_EQ(rep["items_never_carried"], json::array());
  EXPECT_EQ(rep["commands_never_ran"], json::array());

  // The chime's intro text reopens itself: reported once, with its way in, and the rest went on.
  ASSERT_EQ(rep["problems"].size(), 1u) << rep["problems"];
  EXPECT_EQ(rep["problems"][0]["kind"], "never idle");
  EXPECT_EQ(rep["problems"][0]["action"], "press chime");
  const std::string script =
      read(fs::path(run.out) / rep["problems"][0]["script"].get<std::string>());
  EXPECT_NE(script.find("# press chime"), std::string::npos) << script;
}

TEST(SmallGame, ItsScriptsPlayInReplay) {
  ExploreRun run;
  const json rep = explore_fixture(run);
  ASSERT_FALSE(rep.is_discarded());
  FixtureData data;
  scrambled_fixture(data);
  // The shortest winning script ends with the ending's narration on screen.
  const json* out = ending(rep, "yard:500");
  ASSERT_TRUE(out && out->contains("script"));
  const std::string script = read(fs::path(run.out) / (*out)["script"].get<std::string>());
  // Looks and presses that changed nothing, played on the way by a child, are left out of it.
  EXPECT_EQ(script.find("(changes nothing)"), std::string::npos) << script;
  ReplayResult win = run_replay(script + "dump\n", {.data = data.path()});
  ASSERT_EQ(win.exit_code, 0) << win.describe();
  EXPECT_EQ(win.last()["controller"]["ROOM"], "yard");
  EXPECT_EQ(win.last()["dialog"]["node"], 500);
  // The script into the dead end leaves the player in the corridor without the key.
  ASSERT_EQ(rep["dead_ends"].size(), 1u);
  ReplayResult dead = run_replay(
      read(fs::path(run.out) / rep["dead_ends"][0]["script"].get<std::string>()) + "dump\n",
      {.data = data.path()});
  ASSERT_EQ(dead.exit_code, 0) << dead.describe();
  EXPECT_EQ(dead.last()["controller"]["ROOM"], "corridor");
  for (const auto& row : dead.last()["globals"]["ITEMS"])
    EXPECT_EQ(row[0], -1) << "the key is gone";
}

// A bound in actions leaves the last layer open: what lies behind it is neither an ending nor a
// dead end. The key burnt in the furnace is two actions in, the way out three.
TEST(SmallGame, ABoundInActionsClaimsNothingBeyondIt) {
  ExploreRun run;
  explore(run, {"--source", kFixture, "--jobs", "2", "--depth", "2", "--budget", "600"});
  ASSERT_FALSE(run.timed_out) << run.err;
  ASSERT_FALSE(run.report.is_discarded()) << run.err << run.stdout_text;
  const json& rep = run.report;
  EXPECT_FALSE(rep["complete"].get<bool>());
  EXPECT_EQ(rep["stopped"], "every way of 2 actions was played");
  int deepest = 0;
  for (const auto& st : rep["state_list"]) deepest = std::max(deepest, st["depth"].get<int>());
  EXPECT_EQ(deepest, 2);
  const json* out = ending(rep, "yard:500");
  ASSERT_TRUE(out);
  EXPECT_FALSE((*out)["reached"].get<bool>());
  EXPECT_EQ(rep["dead_ends"], json::array()) << "the furnace's state was never expanded";
  EXPECT_EQ(run.exit_code, 1) << "an ending is not reached";
}

// The shipped story from the save the walkthrough writes on its way down into the crypt: from
// there every ending is three actions away, and the whole rest of the house can be walked again.
// The sanitized build plays about a hundred times slower than a release build, so the run is
// bounded in actions, not seconds: every way of five actions is played, the same work however
// busy the machine (the seconds are only a safety net). The whole story from New Game is played
// by a release-built explorer in make test (scripts/check_story.sh), and measured by the benchmark
// (bench/explore_story.sh).
TEST(ShippedStory, FromTheCryptEveryEndingIsReachableAndNoDeadEnd) {
  TempDir data;
  fs::copy(GLOAM_DATA_DIR, data.path(), fs::copy_options::recursive);
  fs::remove_all(data / "save");
  fs::remove(data / "config.ini");
  std::string walk = read(std::string(GLOAM_SOURCE_DIR) + "/tests/story/new_game.replay") +
                     read(std::string(GLOAM_SOURCE_DIR) + "/tests/story/from_stairwell.replay");
  const std::string down = "until controller.ROOM==\"crypt\" 900\n";
  const auto cut = walk.find(down);
  ASSERT_NE(cut, std::string::npos) << "the walkthrough no longer goes down into the crypt";
  walk = walk.substr(0, cut + down.size()) + "until controller.ROOM_LOADED==1 900\n";
  ReplayResult w =
      run_replay(walk, {.data = data.path(), .copy_data = false, .timeout_seconds = 600});
  ASSERT_EQ(w.exit_code, 0) << w.describe();
  ASSERT_TRUE(fs::exists(data / "save/game.ini"));

  ExploreRun run;
  explore(
      run,
      {"--data", GLOAM_DATA_DIR, "--from", data / "save", "--jobs", "2", "--depth", "5", "--budget",
       "3000", "--accepted", std::string(GLOAM_SOURCE_DIR) + "/game/dead_ends_accepted.txt"},
      3600);
  ASSERT_FALSE(run.timed_out) << run.err;
  ASSERT_FALSE(run.report.is_discarded()) << run.err << run.stdout_text;
  const json& rep = run.report;
  EXPECT_NE(rep["stopped"].get<std::string>().find("every way of 5 actions"), std::string::npos)
      << rep["stopped"];
  for (const char* id : {"gate:500", "gate:520", "gate:530"}) {
    const json* e = ending(rep, id);
    ASSERT_TRUE(e) << id;
    EXPECT_TRUE((*e)["reached"].get<bool>()) << id << "\n" << run.stdout_text;
  }
  for (const auto& d : rep["dead_ends"])
    EXPECT_NE(d["accepted"], "") << "a dead end not accepted: " << d;
  EXPECT_EQ(rep["problems"], json::array()) << run.stdout_text;

  // The way out with her plays in gloam-replay, from the same save.
  const json* out = ending(rep, "gate:500");
  ASSERT_TRUE(out && out->contains("script"));
  TempDir replay_data;
  fs::copy(GLOAM_DATA_DIR, replay_data.path(), fs::copy_options::recursive);
  fs::remove_all(replay_data / "save");
  fs::remove(replay_data / "config.ini");
  fs::copy(data / "save", replay_data / "save", fs::copy_options::recursive);
  ReplayResult win =
      run_replay(read(fs::path(run.out) / (*out)["script"].get<std::string>()) + "dump\n",
                 {.data = replay_data.path()});
  ASSERT_EQ(win.exit_code, 0) << win.describe();
  EXPECT_EQ(win.last()["controller"]["ROOM"], "gate");
  EXPECT_EQ(win.last()["dialog"]["node"], 500);
}

TEST(ExploreBudget, StopsAtTheBudgetAndStillReports) {
  ExploreRun run;
  explore(run, {"--data", GLOAM_DATA_DIR, "--budget", "3", "--jobs", "2"}, 120);
  ASSERT_FALSE(run.timed_out);
  ASSERT_FALSE(run.report.is_discarded()) << run.err;
  EXPECT_FALSE(run.report["complete"].get<bool>());
  EXPECT_NE(run.report["stopped"].get<std::string>().find("budget"), std::string::npos);
  EXPECT_LT(run.report["seconds"].get<double>(), 30);
}

TEST(ExploreCommandLine, RefusesWhatItDoesNotKnow) {
  TempDir dir;
  bool timed_out = false;
  EXPECT_EQ(detail::spawn_and_wait({kExplore, "--jobs", "x"}, dir / "o", dir / "e", 30, timed_out),
            2);
  EXPECT_EQ(
      detail::spawn_and_wait({kExplore, "--frobnicate", "1"}, dir / "o", dir / "e", 30, timed_out),
      2);
  EXPECT_EQ(detail::spawn_and_wait({kExplore, "--data", dir / "missing"}, dir / "o", dir / "e", 30,
                                   timed_out),
            2);
}

}  // namespace
}  // namespace gloam::test
