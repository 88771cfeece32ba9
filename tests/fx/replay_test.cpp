// Effects across time, in the real game run headless: the controller issues the strings (the
// replay's `run` line), the game's own step loop drives the effect machine.
#include <gtest/gtest.h>

#include <cmath>

#include "support/replay_harness.h"

namespace gloam {
namespace {

using nlohmann::json;
using test::run_replay;

// A dump after each of `steps` single steps.
std::string step_dumps(int steps) {
  return test::repeat("step\ndump\n", steps);
}

TEST(EffectsReplay, FadeOutRunsItsRestAtTheTurnToAFadeIn) {
  // One second is 60 steps, so the dumps stand at step 59, the last of the fade out, at step 60,
  // the turn, and at step 90, when the 30 steps of the fade in are over.
  auto r = run_replay(
      "step 2\nrun FX=fade.out,1;timer=7,\nstep 59\ndump\nstep\ndump\n"
      "step 30\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 3u);
  const json& before = r.dumps[0]["controller"];
  EXPECT_EQ(before["FX"], "fade.out");
  // The statements after the effect wait here until the turn; TIMER still at -1 shows that they
  // have not run.
  EXPECT_EQ(before["FX_command"], "timer=7,");
  EXPECT_EQ(before["TIMER"], -1);
  const json& turn = r.dumps[1]["controller"];
  EXPECT_EQ(turn["FX"], "fade.in");
  EXPECT_EQ(turn["FX_step"], 30);
  EXPECT_EQ(turn["FX_command"], "");
  EXPECT_EQ(turn["TIMER"], 7);  // the rest ran in the step of the turn
  EXPECT_EQ(r.dumps[2]["controller"]["FX"], "");
}

TEST(EffectsReplay, FlashRunsItsRestInItsEighthStepAndAShortOneNever) {
  // 0.2 seconds are 12 steps: the dumps come after 7, 8 and 12 of them, and the flash goes on for
  // four steps after its rest has run. 0.1 seconds are only 6 steps, so that flash ends before an
  // eighth step exists and its rest is dropped.
  auto r = run_replay(
      "step 2\nrun FX=flash,0.2,#FF0000;timer=7,\nstep 7\ndump\nstep\ndump\n"
      "step 4\ndump\nrun FX=flash,0.1,#808080;timer=9,\nstep 20\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 4u);
  EXPECT_EQ(r.dumps[0]["controller"]["TIMER"], -1);
  EXPECT_EQ(r.dumps[1]["controller"]["TIMER"], 7);
  EXPECT_EQ(r.dumps[1]["controller"]["FX"], "flash");
  EXPECT_EQ(r.dumps[2]["controller"]["FX"], "");
  const json& short_flash = r.dumps[3]["controller"];
  EXPECT_EQ(short_flash["FX"], "");
  EXPECT_EQ(short_flash["FX_command"], "");
  EXPECT_NE(short_flash["TIMER"], 9);  // its statements never ran
}

TEST(EffectsReplay, ShakeJittersTheViewAndRestoresItExactly) {
  for (unsigned seed : {1u, 2u}) {
    // The first dump is taken before the shake, so dump i shows the view after i steps of it. The
    // shake lasts 0.2 × 60 = 12 steps: 1 to 11 are displaced, 12 restores the view and 13 shows
    // that it stays.
    auto r = run_replay("step 2\ndump\nrun FX=shake,0.2,20\n" + step_dumps(13), {.seed = seed});
    ASSERT_EQ(r.exit_code, 0) << r.describe();
    ASSERT_EQ(r.dumps.size(), 14u);
    double x0 = r.dumps[0]["view"][0], y0 = r.dumps[0]["view"][1];
    bool moved = false;
    for (int i = 1; i <= 11; ++i) {
      double x = r.dumps[i]["view"][0], y = r.dumps[i]["view"][1];
      EXPECT_LE(std::fabs(x - x0), 20) << "step " << i;
      EXPECT_LE(std::fabs(y - y0), 20) << "step " << i;
      // A single offset may happen to be zero, so movement is required only once over the eleven
      // steps.
      moved |= x != x0 || y != y0;
    }
    EXPECT_TRUE(moved) << "seed " << seed;
    for (int i : {12, 13}) {
      EXPECT_EQ(r.dumps[i]["view"][0], x0) << "seed " << seed;
      EXPECT_EQ(r.dumps[i]["view"][1], y0) << "seed " << seed;
    }
    EXPECT_EQ(r.dumps[12]["controller"]["FX"], "");
  }
}

TEST(EffectsReplay, AlarmInterruptedByDamageComesBackWithTheFlash) {
  // The shake takes 12 steps and hands over to the flash in the last of them. The flash runs its
  // rest in its eighth step, so the alarm is back 20 steps after the damage; the last 40 steps
  // show that it goes on.
  auto r = run_replay(
      "step 2\nrun FX=alarm,1\nstep 5\ndump\n"
      "run FX=shake,0.2,20;FX=flash,0.2,#FF0000\ndump\nstep 12\ndump\n"
      "step 8\ndump\nstep 40\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 5u);
  EXPECT_EQ(r.dumps[0]["controller"]["FX"], "alarm");
  EXPECT_EQ(r.dumps[1]["controller"]["FX"], "shake");
  // The interrupted alarm is put behind the statements still waiting, so it returns after the
  // flash and not between the two effects.
  EXPECT_EQ(r.dumps[1]["controller"]["FX_command"], "FX=flash,0.2,#FF0000;FX=alarm,1");
  EXPECT_EQ(r.dumps[2]["controller"]["FX"], "flash");
  EXPECT_EQ(r.dumps[2]["controller"]["FX_command"], "FX=alarm,1");
  EXPECT_EQ(r.dumps[3]["controller"]["FX"], "alarm");
  const json& later = r.dumps[4]["controller"];
  EXPECT_EQ(later["FX"], "alarm");
  // During an alarm this field carries the alpha of the effect, not a displacement. The small
  // margin allows for rounding at the ends of the range.
  double alpha = later["FX_shake_x"];
  EXPECT_GE(alpha, 0.08 - 1e-9);
  EXPECT_LE(alpha, 0.42 + 1e-9);
}

TEST(EffectsReplay, AlarmOffRunsTheRestInTheSameStep) {
  // There is no step between the last command and the dump, so the timer can only have been set
  // while the command itself was handled.
  auto r = run_replay("step 2\nrun FX=alarm,1\nstep 3\nrun FX=alarm,0;timer=4,\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  const json& c = r.last()["controller"];
  EXPECT_EQ(c["FX"], "");
  EXPECT_EQ(c["TIMER"], 4);
  EXPECT_EQ(c["FX_command"], "");
}

}  // namespace
}  // namespace gloam
