// Whatever text content hands the languages, they run it to an end: no crash, no unbounded
// recursion, and work in proportion to the text (seen through the debug log, which is written for
// every statement that runs).
#include <gtest/gtest.h>

#include "script/fixture.h"
#include "script/script_internal.h"

namespace gloam {
namespace {

class BadInput : public ::testing::Test {
 protected:
  test::ScriptWorld w;
  test::TestObject* self = nullptr;
  void SetUp() override { self = w.object("me"); }

  // Runs the text as a command and as a condition, steps the world through every pending wait,
  // timer and effect, and returns the characters logged.
  size_t run(const std::string& text) {
    w.log();
    COMMAND(self, text);
    TRIGGER(self, text);
    w.steps(3 * R);
    size_t chars = 0;
    for (const std::string& line : w.log()) chars += line.size();
    return chars;
  }
};

std::string repeat(const std::string& piece, size_t times) {
  std::string s;
  s.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) s += piece;
  return s;
}

TEST_F(BadInput, OddStringsRunToAnEnd) {
  const std::string cases[] = {
      "",
      ";",
      "=",
      "==",
      ",,,",
      repeat(";", 10000),
      repeat("=", 10000),
      repeat(",", 10000),
      repeat(";=,", 5000),
      "if=",
      "if=@@@;fase=1,1",
      "timer=",
      "timer=,,,,",
      "timer=1e400,x",
      "timer=" + repeat("9", 400) + ",probe@x",
      "wait=" + repeat("9", 400),
      "FX=",
      "FX=flash",
      "FX=flash,,,",
      "FX=shake,abc,abc",
      "FX=text",
      "FX=alarm;FX=alarm,0",
      "obj=;obj=,,,;player=;char=;char=mood;char=mood,x,>,y;item.hold=;image.index=",
      std::string("fase=1\0,1", 9),
      "\xff\xfe=\x80;\x01=\x02",
  };
  for (const std::string& c : cases) run(c);
  SUCCEED();
}

// Deeply nested timer texts only ever unwrap one level per tick.
TEST_F(BadInput, NestedTimerTextsUnwrapOneLevelAtATime) {
  std::string nested = "probe=core";
  for (int i = 0; i < 200; ++i) {
    std::string escaped;
    for (char c : nested) escaped += c == '=' ? '@' : c == ';' ? ':' : c == ',' ? '+' : c;
    nested = "timer=1," + escaped;
  }
  COMMAND(self, nested);
  w.steps(5 * R);
  // The escapes cannot nest: one unescape turns every level's "@" into "=", and the second "="
  // of the first level cuts the rest off.
  EXPECT_TRUE(test::probes().empty());
  EXPECT_EQ(w.ctl->TIMER, -1);
}

// Chains that hand the rest on at once must not nest one run in another per statement, and twice
// the text must cost twice the work (not four times).
TEST_F(BadInput, LongChainsStayLinear) {
  const char* pieces[] = {"FX=alarm,0;",   "if=fase@0;",       "probe=1;",
                          "nosuch=1,2,3;", "timer=1,probe@x;", "FX=fade.in,1;"};
  for (const char* piece : pieces) {
    size_t once = run(repeat(piece, 4000));
    size_t twice = run(repeat(piece, 8000));
    EXPECT_LE(twice, 2.5 * once) << piece;  // quadratic work would give 4 times
  }
}

TEST_F(BadInput, HugeStringsAreClippedInTheLog) {
  std::string text = "probe=" + std::string(100000, 'x');
  w.log();
  COMMAND(self, text);
  for (const std::string& line : w.log()) EXPECT_LE(line.size(), script::LOG_TEXT_MAX + 40);
  ASSERT_EQ(test::probes().size(), 1u);
  EXPECT_EQ(test::probes()[0].params.size(), 100000u);  // the handler still gets all of it
}

}  // namespace
}  // namespace gloam
