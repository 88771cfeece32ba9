// The typewriter's arithmetic and the dialog text helpers.
#include <gtest/gtest.h>

#include <map>

#include "dialog/dialog_internal.h"

namespace gloam {
namespace {

TEST(SpeakingFrame, ClosedMouthIsListedTwice) {
  // Four frames: the draws 0..4 map onto 0, 0, 1, 2, 3.
  std::map<int, int> seen;
  // The loop includes the draw equal to the frame count, so five draws share four frames and frame
  // 0 takes the extra one.
  for (int draw = 0; draw <= 4; ++draw) ++seen[speaking_frame(4, draw)];
  EXPECT_EQ(seen, (std::map<int, int>{{0, 2}, {1, 1}, {2, 1}, {3, 1}}));
}

TEST(SpeakingFrame, OutsideTwoToSixFramesAlwaysClosed) {
  for (int frames : {0, 1, 7, 12}) {
    for (int draw = 0; draw <= frames; ++draw) EXPECT_EQ(speaking_frame(frames, draw), 0) << frames;
  }
  // Both ends of the animated range are included: the highest draw gives the last frame, 6 - 1 = 5
  // and 2 - 1 = 1.
  EXPECT_EQ(speaking_frame(6, 6), 5);
  EXPECT_EQ(speaking_frame(2, 2), 1);
}

TEST(PauseAfter, CommaAndFullStopSkipFiveAndSevenTicks) {
  // The tick skips while pause is above 0 and lowers it by 1 each time.
  auto skipped = [](double pause) {
    int n = 0;
    // A leftover fraction still costs a whole tick, so a count of 5 accepts any pause above 4 and
    // up to 5.
    for (; pause > 0; pause -= 1) ++n;
    return n;
  };
  EXPECT_EQ(skipped(pause_after(",", 3.2)), 5);
  EXPECT_EQ(skipped(pause_after(".", 3.2)), 7);
  EXPECT_EQ(pause_after("a", 3.2), 0);
  EXPECT_EQ(pause_after("", 3.2), 0);
}

// The alarm counts down: alpha is 0 at 500, 0.5 at 400, exactly 1 from 300 to 165, and below 1
// again from 164 on.
TEST(IntroAlpha, FiftyCharactersOpaqueOnlyBetween165And300Steps) {
  for (int alarm = 0; alarm <= 500; ++alarm) {
    const double a = intro_alpha(50, alarm);
    EXPECT_GE(a, 0);
    EXPECT_LE(a, 1);
    const bool opaque = a == 1;
    EXPECT_EQ(opaque, alarm >= 165 && alarm <= 300) << alarm;
  }
  EXPECT_DOUBLE_EQ(intro_alpha(50, 500), 0);    // start: fully transparent
  EXPECT_DOUBLE_EQ(intro_alpha(50, 400), 0.5);  // half way through the fade-in
  EXPECT_DOUBLE_EQ(intro_alpha(50, 0), 0);      // end: faded out
  EXPECT_EQ(intro_alpha(0, 0), 1);              // an empty text divides by nothing
}

TEST(AlarmSteps, FractionsRoundAndNeverReachZero) {
  EXPECT_EQ(alarm_steps(3.2), 3);
  EXPECT_EQ(alarm_steps(4.8), 5);
  EXPECT_EQ(alarm_steps(0), 1);
  EXPECT_EQ(alarm_steps(-7), 1);
  EXPECT_EQ(alarm_steps(400), 400);
  // Infinity has no int value and converting it is undefined in C++, so it must be caught before
  // the cast; it gives the minimum of 1.
  EXPECT_EQ(alarm_steps(1.0 / 0.0), 1);
}

TEST(Utf8, CountsAndCutsByCharacter) {
  const std::string s = "Ño, ya.";  // Ñ is two bytes
  EXPECT_EQ(utf8_length(s), 7u);
  EXPECT_EQ(utf8_prefix(s, 1), "Ñ");
  EXPECT_EQ(utf8_prefix(s, 3), "Ño,");
  EXPECT_EQ(utf8_prefix(s, 99), s);
  // Positions count characters from 1, so 0 and 8 both lie outside this seven-character text and
  // give an empty string.
  EXPECT_EQ(utf8_at(s, 1), "Ñ");
  EXPECT_EQ(utf8_at(s, 3), ",");
  EXPECT_EQ(utf8_at(s, 7), ".");
  EXPECT_EQ(utf8_at(s, 8), "");
  EXPECT_EQ(utf8_at(s, 0), "");
}

TEST(DrawnText, HashStartsANewLine) {
  // A hash at the very end also becomes a line break, so the drawn text keeps an empty last line.
  EXPECT_EQ(drawn_text("Quira#Mood: Calm#"), "Quira\nMood: Calm\n");
}

}  // namespace
}  // namespace gloam
