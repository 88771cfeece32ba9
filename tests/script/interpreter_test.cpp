// The statement loop: splitting, stopping, debug lines, nested runs and the rest of a string.
#include <gtest/gtest.h>

#include <random>

#include "script/fixture.h"

namespace gloam {
namespace {

using test::probes;

// Each test gets its own ScriptWorld, whose constructor empties the probe list, the globals and
// the log, so counts such as probes().size() start from 0.
class Interpreter : public ::testing::Test {
 protected:
  test::ScriptWorld w;
};

// One command and the flags to look at afterwards; a flag missing from expect is not checked.
struct FlagCase {
  const char* command;
  std::vector<std::pair<int, double>> expect;  // FASE index -> value after the run
};

// The grammar's rules, seen through which phase flags a string sets.
TEST_F(Interpreter, GrammarDecidesWhichStatementsRun) {
  // Splitting at "=" leaves the handler just the second piece: "fase=1,7==9" gives "fase", "1,7",
  // "" and "9", so flag 1 becomes 7 and the 9 is lost.
  const FlagCase cases[] = {
      {"fase=1,1;look;fase=2,1", {{1, 1}, {2, 0}}},  // stops at a statement without "="
      {"look;fase=1,1", {{1, 0}}},                   // ... even the first one
      {";;fase=1,1;", {{1, 1}}},                     // empty statements are skipped
      {"fase=1,1=5", {{1, 1}}},                      // text after a second "=" is dropped
      {"fase=1,7==9;fase=2,3", {{1, 7}, {2, 3}}},
      {"Fase=1,1;FASE=2,1;fase=3,1", {{1, 0}, {2, 0}, {3, 1}}},  // case counts; unknown ignored
      {"nosuch=1;fase=4,2", {{4, 2}}},
      {"fase=5,abc", {{5, 0}}},  // a non-number reads 0
      {"fase=6", {{6, 0}}},      // a missing field reads 0
      {"=;fase=7,1", {{7, 1}}},  // an empty keyword is unknown
  };
  for (const FlagCase& c : cases) {
    G().FASE.fill(0);
    // Flags 5 and 6 start at 9 so that the cases expecting 0 there prove that a 0 was written;
    // from a cleared flag, a statement that never ran would look the same.
    G().FASE[5] = 9;
    G().FASE[6] = 9;
    COMMAND(nullptr, std::string(c.command));
    for (auto [i, v] : c.expect) EXPECT_EQ(G().FASE[i], v) << c.command << " flag " << i;
  }
}

TEST_F(Interpreter, StringWithoutEqualsRunsNothingAndLogsOnlyTheCommand) {
  w.log();
  COMMAND(nullptr, std::string("probe;probe;;probe"));
  EXPECT_TRUE(probes().empty());
  // Not even the first "probe" gets a numbered line: a string with no "=" at all never reaches the
  // statements, unlike "look" in the next test, which is logged before it stops the run.
  EXPECT_EQ(w.log(), (std::vector<std::string>{"command = probe;probe;;probe"}));
}

TEST_F(Interpreter, DebugLinesNumberStatementsAsSplit) {
  w.log();
  COMMAND(nullptr, std::string(";;probe=a;;look;probe=b"));
  // Empty statements log nothing but still take a number: the pieces are "", "", "probe=a", "",
  // "look" and "probe=b", hence 2 and 4. The run stops at "look", so number 5 never shows.
  EXPECT_EQ(w.log(), (std::vector<std::string>{"command = ;;probe=a;;look;probe=b",
                                               "command[2] : probe=a", "command[4] : look"}));
  ASSERT_EQ(probes().size(), 1u);
  EXPECT_EQ(probes()[0].index, 2);
}

TEST_F(Interpreter, NullCommandValuesOnlyLog) {
  w.log();
  COMMAND(nullptr, Value());
  COMMAND(nullptr, Value(-1));
  COMMAND(nullptr, Value(""));
  EXPECT_EQ(w.log(), (std::vector<std::string>{"command = ", "command = -1", "command = "}));
  COMMAND(nullptr, Value("probe=1"));
  EXPECT_EQ(probes().size(), 1u);
}

TEST_F(Interpreter, HandlersSeeParamsFieldsAndTheRunningInstance) {
  test::TestObject* o = w.object("door");
  COMMAND(o, std::string("probe=a,,b=c;fase=1,1"));
  ASSERT_EQ(probes().size(), 1u);
  EXPECT_EQ(probes()[0].self, o);
  // The second "=" ends the parameters, which drops "c", while the empty field between the two
  // commas keeps its place.
  EXPECT_EQ(probes()[0].params, "a,,b");
  EXPECT_EQ(probes()[0].fields, (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(probes()[0].rest, "fase=1,1");
  COMMAND(nullptr, std::string("probe=x"));
  EXPECT_EQ(probes()[1].self, w.ctl);  // no instance given: the controller runs it
}

TEST_F(Interpreter, IfStopsTheRunWhenItsConditionFails) {
  // f3 and f5 are set before the run; f4 is the value expected in flag 4 after it.
  struct Case {
    double f3, f5;
    const char* command;
    double f4;
  };
  // A condition writes "@" for "=", since a real "=" would end the parameter: "if=fase@3" tests
  // "fase=3". The value 2 passes as well as 1, because any non-zero flag holds.
  const Case cases[] = {
      {1, 0, "if=fase@3;fase=4,1", 1},
      {0, 0, "if=fase@3;fase=4,1", 0},
      {2, 1, "if=fase@3;if=fase@5;fase=4,1", 1},  // two ifs in a row must both hold
      {2, 0, "if=fase@3;if=fase@5;fase=4,1", 0},
      {0, 1, "if=fase@3;if=fase@5;fase=4,1", 0},
      {0, 0, "if=;fase=4,1", 1},      // the empty condition holds
      {0, 0, "if=fase;fase=4,1", 1},  // and so does one without "="
  };
  for (const Case& c : cases) {
    G().FASE.fill(0);
    G().FASE[3] = c.f3;
    G().FASE[5] = c.f5;
    COMMAND(nullptr, std::string(c.command));
    EXPECT_EQ(G().FASE[4], c.f4) << c.command << " with fase 3=" << c.f3 << " 5=" << c.f5;
  }
}

TEST_F(Interpreter, IfEvaluatesAsTheRunningInstance) {
  test::TestObject* o = w.object("lamp");
  // Frame 2.7 is cut to 2 for the comparison, so the condition holds for the lamp and fails for
  // the controller.
  o->image_index = 2.7;
  COMMAND(o, std::string("if=image.index@2;probe=yes"));
  COMMAND(w.ctl, std::string("if=image.index@2;probe=no"));
  ASSERT_EQ(probes().size(), 1u);
  EXPECT_EQ(probes()[0].params, "yes");
}

TEST_F(Interpreter, NestedRunKeepsItsOwnPositionAndItsStopStaysInside) {
  // cmd_nest turns its text into "probe=2;halt=3;probe=never". The halt ends that inner run alone,
  // because cmd_nest returns true whatever happened inside, and the outer run goes on to
  // "probe=4".
  COMMAND(nullptr, std::string("probe=1;nest=probe@2:halt@3:probe@never;probe=4"));
  std::vector<std::string> seen;
  for (auto& p : probes()) seen.push_back(p.params);
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(probes()[1].index, 0);  // the nested run counts from 0
  EXPECT_EQ(probes()[2].rest, "probe=never");
  EXPECT_EQ(probes()[3].index, 2);
}

TEST_F(Interpreter, RunawayNestingEndsWithALogLine) {
  COMMAND(nullptr, std::string("recurse=1;probe=after"));
  // The bounds are loose on purpose of not fixing the depth limit: nesting must go beyond 10 runs
  // and end before 1000.
  EXPECT_GT(probes().size(), 10u);
  EXPECT_LT(probes().size(), 1000u);
  EXPECT_EQ(probes().back().params, "after");
  bool logged = false;
  // rfind with position 0 matches only at the start of the line, so whatever follows the prefix is
  // free to change.
  for (const std::string& line : w.log()) logged |= line.rfind("command nested too deep", 0) == 0;
  EXPECT_TRUE(logged);
}

TEST_F(Interpreter, RunWorksOnItsOwnCopyOfTheString) {
  // A handler that overwrites the field the string came from cannot pull it from under the run.
  w.ctl->FX_command = "FX=fade.in,1;probe=after";
  COMMAND(nullptr, w.ctl->FX_command);
  // The effect stores the rest of the string in the very field the command was read from. No step
  // has run yet, so that rest is still waiting and its probe has not fired.
  EXPECT_EQ(w.ctl->FX_command, "probe=after");
  EXPECT_TRUE(probes().empty());
}

// i is the statement's number as split, empty statements counted; rest is the text expected behind
// it.
struct DelayCase {
  const char* command;
  int i;
  const char* rest;
};

TEST(CommandDelay, RestBehindAStatement) {
  // Empty statements directly behind statement i vanish, while later ones and a closing ";" stay:
  // behind 0, "wait=1;;a=1;;b=2;" leaves "a=1;;b=2;". An i past the last statement gives the empty
  // string.
  const DelayCase cases[] = {
      {"wait=1;;a=1;;b=2;", 0, "a=1;;b=2;"},
      {"wait=1", 0, ""},
      {"a;b;c", 0, "b;c"},
      {"a;b;c", 1, "c"},
      {"a;b;c", 2, ""},
      {"a;b", 7, ""},
      {"a;;;", 0, ""},
      {";;a;b", 0, "a;b"},
      {";;a;b", 1, "a;b"},
      {"a;b;", 0, "b;"},
      {"", 0, ""},
  };
  for (const DelayCase& c : cases) {
    EXPECT_EQ(command_delay(c.i, c.command), c.rest) << c.command << " behind " << c.i;
  }
}

// The join of statements i + 1.. as content authors know it, to check the fast form against.
std::string joined_rest(int i, const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Yields one part more than there are semicolons, so "" gives a single empty part and "a;" gives
  // "a" and "".
  while (true) {
    size_t semi = s.find(';', start);
    parts.push_back(s.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  std::string out;
  for (size_t j = i + 1; j < parts.size(); ++j) {
    // The separator depends on out having text, not on j, which is what swallows leading empty
    // parts. For "a;;b;" behind 0, the empty part adds nothing, then "b" and the last empty part
    // make "b;".
    if (!out.empty()) out += ";";
    out += parts[j];
  }
  return out;
}

TEST(CommandDelay, MatchesTheJoinOfTheFollowingStatements) {
  // The fixed seed repeats the same strings on every run, so a failure can be reproduced.
  std::mt19937 rng(7);
  // Listing ";" twice makes it two draws in five, so runs of empty statements come up often.
  const char alphabet[] = {';', ';', 'a', '=', ','};
  for (int n = 0; n < 3000; ++n) {
    std::string s;
    int len = static_cast<int>(rng() % 12);
    for (int k = 0; k < len; ++k) s += alphabet[rng() % sizeof(alphabet)];
    // Strings have at most 11 characters, many of them fewer than 8 statements, so this range also
    // asks for the rest behind statements that do not exist.
    for (int i = 0; i < 8; ++i) ASSERT_EQ(command_delay(i, s), joined_rest(i, s)) << s << " " << i;
  }
}

TEST_F(Interpreter, KeywordOfALaterSubsystemIsIgnoredUntilItRegisters) {
  // The first half proves nothing if a handler is already attached, so the test ends here in that
  // case.
  ASSERT_FALSE(statement_handled("chat"));
  COMMAND(nullptr, std::string("chat=5;probe=after"));
  ASSERT_EQ(probes().size(), 1u);
  register_statement("chat", test::cmd_halt);
  COMMAND(nullptr, std::string("chat=5;probe=after"));
  // One more run, not two: cmd_halt records the "5" and stops before "probe=after".
  EXPECT_EQ(probes().size(), 2u);
  EXPECT_EQ(probes().back().params, "5");
  // Registration goes through a free function and not through w, so without this reset a later
  // test could find "chat" still handled.
  register_statement("chat", nullptr);
}

}  // namespace
}  // namespace gloam
