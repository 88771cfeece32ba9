// Random play in every room of the story: pointer moves, button presses, wheel notches and key taps,
// more than 200,000 steps over the thirteen rooms. The game must neither crash, nor end, nor trip
// the sanitizers, and the number of live instances must stay bounded while it is being played.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "story/shipped_rooms.h"
#include "support/replay_harness.h"
#include "support/temp_dir.h"

namespace gloam::test {
namespace {

constexpr int kStepsPerRoom = 16000;  // 13 rooms: 208,000 steps
constexpr int kDumpEvery = 2000;

// Keys of the game's keyboard list, F5 left out: a restart would leave the story rooms.
const char* const kKeys[] = {"Escape", "Backspace", "Space", "F", "F11", "Up", "Down", "Alt", "Enter"};

// The inventory's "Exit" ends the game and its "Hints" opens a question that only a scripted
// answer closes; random presses keep away from both buttons' column.
bool near_exit_or_hints(int x, int y) { return x < 320 && y > 250 && y < 560; }

struct SoakScript {
  std::string text;
  int steps = 0;
};

SoakScript random_play(const std::string& room, unsigned seed) {
  std::mt19937 rng(seed);
  auto chance = [&](double p) { return std::uniform_real_distribution<>(0, 1)(rng) < p; };
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<>(lo, hi)(rng); };
  std::ostringstream s;
  SoakScript out;
  int since_dump = 0;
  s << "until room==\"room_title\" 2000\nrun room=" << room << "\n";
  while (out.steps < kStepsPerRoom) {
    int x = pick(0, 1919), y = pick(0, 1079);
    if (near_exit_or_hints(x, y)) x += 300;
    s << "mouse " << x << " " << y << "\n";
    if (chance(0.08)) s << "click\n", out.steps += 2, since_dump += 2;
    if (chance(0.03)) s << "click right\n", out.steps += 2, since_dump += 2;
    if (chance(0.005)) s << "click middle\n", out.steps += 2, since_dump += 2;
    if (chance(0.03)) s << "wheel " << (chance(0.5) ? "up" : "down") << "\n";
    if (chance(0.03)) s << "key tap " << kKeys[pick(0, 8)] << "\n", out.steps += 1, since_dump += 1;
    const int n = pick(1, 6);
    s << "step " << n << "\n";
    out.steps += n;
    since_dump += n;
    if (since_dump >= kDumpEvery) {
      s << "dump\n";
      since_dump = 0;
      // Back to the room under test now and then, wherever the arrows led.
      if (chance(0.3)) s << "run room=" << room << "\n";
    }
  }
  s << "dump\n";
  out.text = s.str();
  return out;
}

class Soak : public ::testing::TestWithParam<const char*> {};

TEST_P(Soak, RandomInputNeitherCrashesNorGrows) {
  const std::string room = GetParam();
  TempDir data;
  std::filesystem::copy(GLOAM_DATA_DIR, data.path(), std::filesystem::copy_options::recursive);
  std::filesystem::remove_all(data / "save");
  SoakScript play = random_play(room, static_cast<unsigned>(std::hash<std::string>{}(room)));
  ReplayResult r = run_replay(play.text, {.data = data.path(), .timeout_seconds = 900});
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
  ASSERT_GE(r.dumps.size(), 4u);

  // Live instances: the busiest moment of the second half is no busier than twice the first's
  // plus a margin for a dialog's stage and buttons, i.e. nothing piles up step after step.
  std::vector<size_t> counts;
  for (const auto& d : r.dumps) {
    EXPECT_FALSE(d.contains("fatal")) << d["fatal"];
    counts.push_back(d["instances"].size());
  }
  const size_t half = counts.size() / 2;
  const size_t first = *std::max_element(counts.begin(), counts.begin() + half);
  const size_t second = *std::max_element(counts.begin() + half, counts.end());
  EXPECT_LE(second, 2 * first + 20) << "instances grow: " << first << " then " << second;

  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  RecordProperty("steps", play.steps);
  RecordProperty("max_rss_kb", static_cast<int>(usage.ru_maxrss));
  RecordProperty("max_instances", static_cast<int>(std::max(first, second)));
}

INSTANTIATE_TEST_SUITE_P(StoryRooms, Soak, ::testing::ValuesIn(SHIPPED_ROOMS));

}  // namespace
}  // namespace gloam::test
