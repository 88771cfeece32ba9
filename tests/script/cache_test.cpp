// Strings are cut into statements once and kept: what a run sees must not depend on whether its
// string was cut before, on what its handlers do to the cache, or on how many strings content
// builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "script/fixture.h"
#include "script/program.h"

namespace gloam {
namespace {

using test::probes;

class Cache : public ::testing::Test {
 protected:
  test::ScriptWorld w;
};

// Runs more distinct strings than the cache keeps, so everything cut before is pushed out.
void flood() {
  for (size_t i = 0; i <= script::CACHE_MAX_PROGRAMS; ++i)
    COMMAND(nullptr, "nosuch=" + std::to_string(i));
}

// "flood=<anything>": pushes every program out of the cache, the running one included.
bool cmd_flood(Statement&) {
  flood();
  return true;
}

TEST_F(Cache, ARunKeepsItsStatementsWhenItsHandlerEmptiesTheCache) {
  register_statement("flood", cmd_flood);
  const std::string command = "probe=a,b;flood=1;probe=c,d;wait=1;probe=later";
  for (int twice = 0; twice < 2; ++twice) {
    probes().clear();
    COMMAND(nullptr, command);
    ASSERT_EQ(probes().size(), 2u);
    EXPECT_EQ(probes()[0].fields, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(probes()[1].fields, (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(probes()[1].rest, "wait=1;probe=later");
    EXPECT_EQ(w.ctl->COMMAND_delay, "probe=later");
  }
}

// The same string cut once serves every run: a second run logs and does exactly what the first
// did, and a string that is the rest of another is a program of its own.
TEST_F(Cache, ACachedStringRunsAsItDidTheFirstTime) {
  const std::string command = ";probe=1;;probe=x,,y;look;probe=never";
  std::vector<std::vector<std::string>> logs;
  for (int i = 0; i < 2; ++i) {
    w.log();
    COMMAND(nullptr, command);
    logs.push_back(w.log());
  }
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_EQ(logs[0], (std::vector<std::string>{"command = ;probe=1;;probe=x,,y;look;probe=never",
                                               "command[1] : probe=1", "command[3] : probe=x,,y",
                                               "command[4] : look"}));
  ASSERT_EQ(probes().size(), 4u);
  EXPECT_EQ(probes()[3].fields, (std::vector<std::string>{"x", "", "y"}));
  EXPECT_EQ(probes()[3].index, 3);
}

// Content builds strings as it runs; however many, the caches stay within their bounds.
TEST_F(Cache, StaysBoundedWhateverContentBuilds) {
  flood();
  for (size_t i = 0; i <= script::CACHE_MAX_PROGRAMS; ++i)
    TRIGGER(nullptr, "fase=" + std::to_string(i % 100) + ";var=" + std::to_string(i) + ",1");
  const std::string huge = "probe=" + std::string(script::CACHE_MAX_TEXT, 'x');
  for (int i = 0; i < 40; ++i) COMMAND(nullptr, huge + std::to_string(i));
  for (const script::CacheSize& s :
       {script::command_cache_size(), script::condition_cache_size()}) {
    EXPECT_GT(s.programs, 0u);
    EXPECT_LE(s.programs, script::CACHE_MAX_PROGRAMS);
    EXPECT_LE(s.bytes, script::CACHE_MAX_BYTES);
  }
  EXPECT_EQ(probes().size(), 40u);
  EXPECT_EQ(probes().back().params.size(), script::CACHE_MAX_TEXT + 2);
}

// A string longer than a run's budget is cut only as far as a run can reach; each top-level run
// still has a budget of its own.
TEST_F(Cache, ARunStopsAtItsBudgetAndTheNextRunHasItsOwn) {
  std::string text;
  for (long i = 0; i < script::STATEMENT_BUDGET + 5; ++i) text += "probe=1;";
  text += "fase=9,1";
  for (int twice = 0; twice < 2; ++twice) {
    probes().clear();
    w.log();
    COMMAND(nullptr, text);
    EXPECT_EQ(probes().size(), static_cast<size_t>(script::STATEMENT_BUDGET));
    const std::vector<std::string> log = w.log();
    EXPECT_EQ(log.back(), "command: the run has used its 20000 statements, the rest is dropped");
  }
  EXPECT_EQ(G().FASE[9], 0);
}

// A condition string kept from one evaluation is decided afresh by the next.
TEST_F(Cache, ACachedConditionReadsTheWorldAsItIsNow) {
  const std::string condition = "fase=3;var=2,5";
  EXPECT_EQ(TRIGGER(nullptr, condition), 0);
  G().FASE[3] = 1;
  EXPECT_EQ(TRIGGER(nullptr, condition), 0);
  G().VARIABLE[2] = 5;
  EXPECT_EQ(TRIGGER(nullptr, condition), 1);
}

// A rest that runs at once (the alarm switched off) is numbered and logged as a fresh run of its
// own text, also when the string was cut before.
TEST_F(Cache, ARestRunAtOnceIsAFreshRunOfItsText) {
  const std::string command = "probe=0;FX=alarm,0;;probe=a;FX=alarm,0;probe=b";
  for (int twice = 0; twice < 2; ++twice) {
    probes().clear();
    w.log();
    COMMAND(nullptr, command);
    std::vector<std::string> log = w.log();
    ASSERT_EQ(probes().size(), 3u);
    EXPECT_EQ(probes()[1].index, 0);
    EXPECT_EQ(probes()[1].rest, "FX=alarm,0;probe=b");
    EXPECT_EQ(probes()[2].index, 0);
    EXPECT_EQ(probes()[2].rest, "");
    EXPECT_NE(std::find(log.begin(), log.end(), "command = probe=a;FX=alarm,0;probe=b"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "command[1] : FX=alarm,0"), log.end());
  }
}

}  // namespace
}  // namespace gloam
