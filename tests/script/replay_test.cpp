// The wait continuation and the countdown timer across time, in the real game run headless.
#include <gtest/gtest.h>

#include "rooms/game_fixture.h"
#include "support/replay_harness.h"

namespace gloam {
namespace {

using nlohmann::json;
using test::run_replay;

TEST(ScriptReplay, WaitHoldsInputForItsStepsThenRunsTheRest) {
  auto r = run_replay("step 2\nrun wait=2;timer=5,\ndump\nstep 119\ndump\nstep\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 3u);
  EXPECT_EQ(r.dumps[0]["controller"]["WAIT"], 1);
  EXPECT_EQ(r.dumps[0]["controller"]["COMMAND_delay"], "timer=5,");
  EXPECT_EQ(r.dumps[0]["controller"]["caller"], "SYSTEM");
  EXPECT_EQ(r.dumps[1]["controller"]["WAIT"], 1);
  EXPECT_EQ(r.dumps[1]["controller"]["TIMER"], -1);
  const json& done = r.dumps[2]["controller"];
  EXPECT_EQ(done["WAIT"], 0);
  EXPECT_EQ(done["COMMAND_delay"], "");
  EXPECT_EQ(done["TIMER"], 5);
}

TEST(ScriptReplay, TimerTicksOnceASecondAndRunsItsCommandAtZero) {
  auto r = run_replay(
      "step 2\nrun timer=3,wait@1\ndump\nstep 60\ndump\nstep 60\ndump\n"
      "step 60\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 4u);
  EXPECT_EQ(r.dumps[0]["controller"]["TIMER"], 3);
  EXPECT_EQ(r.dumps[0]["controller"]["TIMER_command"], "wait=1");
  EXPECT_EQ(r.dumps[1]["controller"]["TIMER"], 2);
  EXPECT_EQ(r.dumps[2]["controller"]["TIMER"], 1);
  const json& end = r.dumps[3]["controller"];
  EXPECT_EQ(end["TIMER"], -1);
  EXPECT_EQ(end["TIMER_command"], "");
  EXPECT_EQ(end["WAIT"], 1);  // its command ran as the controller
}

TEST(ScriptReplay, DebugLinesOfARun) {
  auto r = run_replay("step 2\ndump\nrun ;;room.loaded=true;look;timer=9,\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  std::vector<std::string> log = r.last()["log"];
  std::vector<std::string> mine;
  for (const std::string& l : log) {
    if (l.rfind("command", 0) == 0) mine.push_back(l);
  }
  EXPECT_EQ(mine, (std::vector<std::string>{"command = ;;room.loaded=true;look;timer=9,",
                                            "command[2] : room.loaded=true", "command[3] : look"}));
  EXPECT_EQ(r.last()["controller"]["ROOM_LOADED"], 1);
  EXPECT_EQ(r.last()["controller"]["TIMER"], -1);
}

// --- edge cases of the timer, the object reference and the world commands ---

// One room: two hotspots without an id, then one with the id "b".
class LanguageEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    gloam::testing::write_fixture_assets(assets.path());
    json anon = {{"x", 100}, {"y", 100}, {"sprite", "box"}};
    json anon2 = {{"x", 300}, {"y", 100}, {"sprite", "box"}};
    ASSERT_TRUE(data.content(
        "rooms/lab.json",
        gloam::testing::room("Lab", json::array({anon, anon2, gloam::testing::spot("b", 500, 100)}))
            .dump(1)));
  }
  test::ReplayResult play(const std::string& script) {
    return run_replay("run room=lab\nuntil controller.ROOM_LOADED==1 10\nstep 2\n" + script,
                      {.data = data.path(), .assets = assets.path()});
  }
  test::FixtureData data;
  test::TempDir assets{"gloam-rooms"};
};

TEST_F(LanguageEdges, EachCaseEndsInTheStateItsRulesGive) {
  const struct {
    const char* name;
    const char* script;
    std::vector<std::pair<const char*, json>> expect;  // JSON pointer into the last dump, value
  } cases[] = {
      // The empty reference names the first hotspot without an id.
      {"obj_empty_reference",
       "run obj=,var,5\ndump\n",
       {{"/instances/1/VAR", 5}, {"/instances/2/VAR", 0}, {"/instances/3/VAR", 0}}},
      {"if_obj_empty_reference",
       "run obj=,var,7;if=obj@,var,7;fase=3,1\ndump\n",
       {{"/globals/FASE/3", 1}}},
      // A timer past 0 ticks on with its command kept; only a tick landing on 0 runs it.
      {"timer_below_zero",
       "run timer=-3,fase@4+1\nstep 185\ndump\n",
       {{"/controller/TIMER", -6},
        {"/controller/TIMER_command", "fase=4,1"},
        {"/globals/FASE/4", 0}}},
      {"timer_fraction",
       "run timer=2.5,fase@4+1\nstep 245\ndump\n",
       {{"/controller/TIMER", -1.5},
        {"/controller/TIMER_command", "fase=4,1"},
        {"/globals/FASE/4", 0}}},
      // The ending timer clears the one its command started; the ticks go on with no timer.
      {"timer_from_a_timer",
       "run timer=1,fase@5+1:timer@3+fase@6+1\nstep 65\ndump\nstep 300\ndump\n",
       {{"/controller/TIMER", -1},
        {"/controller/TIMER_command", ""},
        {"/globals/FASE/5", 1},
        {"/globals/FASE/6", 0}}},
  };
  for (const auto& c : cases) {
    test::ReplayResult r = play(c.script);
    ASSERT_EQ(r.exit_code, 0) << c.name << "\n" << r.describe();
    const json& d = r.last();
    ASSERT_EQ(d["instances"][1]["ID"], "") << c.name;
    for (const auto& [path, value] : c.expect)
      EXPECT_EQ(d[json::json_pointer(path)], value) << c.name << " " << path;
    if (std::string(c.name).rfind("timer", 0) == 0) {
      EXPECT_GT(d["controller"]["alarms"][6], 0) << c.name << ": alarm 6 still ticks";
    }
  }
}

bool logged(const test::ReplayResult& r, const std::string& text) {
  for (const json& d : r.dumps)
    for (const json& l : d["log"])
      if (l.get<std::string>().find(text) != std::string::npos) return true;
  return false;
}

// The controller carries the game from step to step: a command run as the controller (directly,
// or as a wait's rest once its hotspot is gone) may not delete it.
TEST(ScriptReplay, CommandsCannotDeleteTheController) {
  const char* commands[] = {
      "obj=self,delete",
      "wait=0.05;obj=self,delete",
      "obj=self,delete;obj=self,delete;fase=7,1",
  };
  for (const char* command : commands) {
    auto r = run_replay(std::string("step 2\nrun room=crypt\nstep 5\nrun ") + command +
                        "\nstep 10\nclick\ndump\n");
    ASSERT_EQ(r.exit_code, 0) << command << "\n" << r.describe();
    ASSERT_EQ(r.dumps.size(), 1u) << command;
    EXPECT_EQ(r.last()["controller"]["ROOM"], "crypt") << command;
    EXPECT_TRUE(logged(r, "would delete the controller, ignored")) << command;
  }
}

// Names of pictures and sprites that name nothing are dropped with a line saying so; names that
// exist write none.
TEST(ScriptReplay, BadPictureAndSpriteNamesAreLogged) {
  const struct {
    const char* command;
    const char* line;  // "" when no such line may be written
  } cases[] = {
      {"background=", "background: no picture [bg_], none shown"},
      {"background=nowhere", "background: no picture [bg_nowhere], none shown"},
      {"background=crypt", ""},
      {"player=sprite,nobody", "player=sprite: no sprite [spr_nobody], the marker shows none"},
      {"player=sprite,Chain_left", ""},
      {"obj.create=OBJECT,10,10,ghost", "obj.create: no sprite [spr_ghost], the object shows none"},
      {"obj.create=OBJECT,10,10,Chain_left", ""},
  };
  for (const auto& c : cases) {
    auto r = run_replay(std::string("step 2\nrun room=crypt\nstep 5\ndump\nrun ") + c.command +
                        "\ndump\n");
    ASSERT_EQ(r.exit_code, 0) << c.command << "\n" << r.describe();
    if (*c.line) {
      EXPECT_TRUE(logged(r, c.line)) << c.command;
    } else {
      EXPECT_FALSE(logged(r, "no picture") || logged(r, "no sprite")) << c.command;
    }
  }
}

// A tiny fraction written out in digits is 0, as it reads: it used to come back infinite.
TEST(ScriptReplay, TinyNumbersAreZero) {
  const std::string tiny = "0." + std::string(330, '0') + "1";
  auto r = run_replay("step 2\nrun fase=1," + tiny + ";var=2," + tiny + "\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_EQ(r.last()["globals"]["FASE"][1], 0);
  EXPECT_EQ(r.last()["globals"]["VARIABLE"][2], 0);
}

// Numbers beyond an int's range where content numbers become ints (an advert's alarm slot, a
// stage character's slot, ...): nothing is converted out of range (the clang build's
// float-cast-overflow check makes such a conversion end the run).
TEST(FloatToInt, HugeNumbersInStatementsChangeNothing) {
  const char* commands[] = {
      "ads=reelnet,2147483648",
      "ads=reelnet,-2147483649",
      "ads=gatenet,1"
      "000000000000000000000000000000",
      "char=mood,-2147483649,x",
      "char=mood,2147483648,+1",
      "char=sprite,1e300,2",
      "char=fade.in,99999999999,1,?",
  };
  auto play = [](const std::string& command) {
    return run_replay("step 2\nrun item=info,1\nstep 5\nrun " + command + "\nstep 3\ndump\n");
  };
  const auto plain = play("fase=99,0");
  ASSERT_EQ(plain.exit_code, 0) << plain.describe();
  ASSERT_FALSE(plain.last()["dialog"].is_null());
  for (const char* command : commands) {
    auto r = play(command);
    ASSERT_EQ(r.exit_code, 0) << command << "\n" << r.describe();
    EXPECT_EQ(r.last()["controller"]["alarms"], plain.last()["controller"]["alarms"]) << command;
    EXPECT_EQ(r.last()["dialog"]["type"], plain.last()["dialog"]["type"]) << command;
  }
}

}  // namespace
}  // namespace gloam
