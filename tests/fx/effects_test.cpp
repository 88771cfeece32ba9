// The FX statement and the effect machine, stepped in a real world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "script/fixture.h"

namespace gloam {
namespace {

using test::probes;

// Issues FX statements through COMMAND and then steps the world to see what the effect does. A
// statement stores its name, length in steps, colour and caption on the controller, together with
// the text behind it and the issuer. Stepping counts the effect down, and the stored text runs on
// the issuer later, or not at all, depending on the effect and its length. Scripts use "probe" to
// make that visible: each run adds an entry to the shared probes() list, which tests that repeat a
// script clear themselves.
class Effects : public ::testing::Test {
 protected:
  test::ScriptWorld w;
  ControllerState& c() { return *w.ctl; }
  // Counts the play events of every sound, so it gives the number of alarms only where nothing
  // else is played.
  int alarm_plays() {
    return static_cast<int>(std::count_if(w.audio.events.begin(), w.audio.events.end(),
                                          [&](auto& e) { return e.op == "play"; }));
  }
};

struct StartCase {
  const char* command;
  const char* fx;
  double steps;
  const char* text;
  int color;
};

TEST_F(Effects, StatementSetsTheEffectFromItsFields) {
  const StartCase cases[] = {
      {"FX=fade.in,2", "fade.in", 120, "", 0xFFFFFF},
      {"FX=fade.out,0.5", "fade.out", 30, "", 0xFFFFFF},
      {"FX=title,3", "title", 180, "", 0xFFFFFF},
      {"FX=text,The cellar,2", "fade.in", 120, "The cellar", 0xFFFFFF},
      {"FX=flash,0.2,#FF0000", "flash", 12, "", 0x0000FF},
      {"FX=flash,0.2,FF0000", "flash", 12, "", 0xFFFFFF},  // no "#": white
      {"FX=flash,0.2", "flash", 12, "", 0xFFFFFF},         // no colour: white
      {"FX=shake,0.2,20", "shake", 12, "", 0xFFFFFF},
      {"FX=sparkle,1", "sparkle", 60, "", 0xFFFFFF},  // unknown names are kept
      {"FX=fade.in", "fade.in", 0, "", 0xFFFFFF},     // no duration: no length
      {"FX=fade.in,-3", "fade.in", 0, "", 0xFFFFFF},  // negative: no length either
      {"FX=fade.in,abc", "fade.in", 0, "", 0xFFFFFF},
  };
  for (const StartCase& s : cases) {
    // Caption and colour are reset for each row, so that a value left by the row before cannot
    // pass for one set by this statement.
    c().FX_text = "";
    c().color = 0xFFFFFF;
    COMMAND(nullptr, std::string(s.command));
    EXPECT_EQ(c().FX, s.fx) << s.command;
    EXPECT_DOUBLE_EQ(c().FX_step, s.steps) << s.command;
    EXPECT_DOUBLE_EQ(c().FX_step_max, s.steps) << s.command;
    EXPECT_EQ(c().FX_text, s.text) << s.command;
    EXPECT_EQ(c().color, s.color) << s.command;
    EXPECT_EQ(c().FX_command, "") << s.command;
    // A statement issued with no instance is recorded as coming from the controller itself.
    EXPECT_EQ(c().caller, c().id) << s.command;
  }
}

TEST_F(Effects, StatementClearsTheHeldItem) {
  // Any value other than -1 would do here; -1 is what the effect must leave.
  G().item_hold = 3;
  COMMAND(nullptr, std::string("FX=alarm,1"));
  EXPECT_EQ(G().item_hold, -1);
  G().item_hold = 3;
  COMMAND(nullptr, std::string("FX=shake,1,4"));  // replacing the alarm clears it as well
  EXPECT_EQ(G().item_hold, -1);
}

TEST_F(Effects, StatementsBehindBecomeTheContinuationOfTheIssuer) {
  test::TestObject* door = w.object("door");
  COMMAND(door, std::string("FX=fade.out,1;room=corridor;;probe=x;"));
  // The text is cut at the first semicolon and the remainder is kept character for character,
  // empty statements included. Nothing of it has run yet.
  EXPECT_EQ(c().FX_command, "room=corridor;;probe=x;");
  EXPECT_EQ(c().caller, door->id);
  EXPECT_TRUE(probes().empty());
}

TEST_F(Effects, SecondEffectDiscardsTheFirstContinuation) {
  // The second statement arrives before any step, so the fade out never reaches its end. Its
  // stored text is replaced by the empty rest of the fade in, and three seconds outlast both
  // effects.
  COMMAND(nullptr, std::string("FX=fade.out,1;probe=first"));
  COMMAND(nullptr, std::string("FX=fade.in,0.1"));
  w.steps(3 * R);
  EXPECT_TRUE(probes().empty());
  EXPECT_EQ(c().FX, "");
}

TEST_F(Effects, FadeOutTurnsIntoAFadeInAndRunsItsRestOnTheCaller) {
  // The second pass destroys the issuer while the fade is still running, and the rest must then
  // run on the controller instead of being lost.
  for (bool destroy_caller : {false, true}) {
    probes().clear();
    test::TestObject* door = w.object("door");
    COMMAND(door, std::string("FX=fade.out,1;probe=x"));
    if (destroy_caller) w.world->destroy(door);
    // One second is 60 steps: after 59 the fade out still holds, and the 60th both switches to the
    // fade in and runs the rest. The fade in takes its length from FX_SPEED, not from the
    // statement.
    w.steps(R - 1);
    EXPECT_EQ(c().FX, "fade.out");
    EXPECT_TRUE(probes().empty());
    w.steps(1);
    EXPECT_EQ(c().FX, "fade.in");
    EXPECT_DOUBLE_EQ(c().FX_step, c().FX_SPEED);
    EXPECT_EQ(c().FX_command, "");
    ASSERT_EQ(probes().size(), 1u);
    EXPECT_EQ(probes()[0].self, destroy_caller ? static_cast<rt::Instance*>(w.ctl) : door);
    w.steps(static_cast<int>(c().FX_SPEED));
    EXPECT_EQ(c().FX, "");
  }
}

TEST_F(Effects, TextCaptionGoesWithTheFade) {
  COMMAND(nullptr, std::string("FX=text,Cellar,2"));
  w.steps(1);
  auto texts = w.renderer.of("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Cellar");
  EXPECT_EQ(texts[0].font, w.assets.font("font_title"));
  // The caption's alpha is the share of steps left: 119 of 120 after the first.
  EXPECT_NEAR(texts[0].alpha, 119.0 / 120, 1e-9);
  w.steps(2 * R);
  EXPECT_EQ(c().FX, "");
  EXPECT_EQ(c().FX_text, "");
  EXPECT_TRUE(w.renderer.of("text").empty());
}

TEST_F(Effects, FadeInPutsTheArrowCursorBack) {
  // The cursor image is put back once, in the first step of the fade. The value 2 set after that
  // step survives the next one, so a script can change the cursor during the fade.
  c().image_index = 1;
  COMMAND(nullptr, std::string("FX=fade.in,1"));
  w.steps(1);
  EXPECT_EQ(c().image_index, 0);
  c().image_index = 2;
  w.steps(1);
  EXPECT_EQ(c().image_index, 2);
}

// The step (1-based, counted from the statement) in which the flash's continuation ran, or 0.
int flash_run_step(Effects& t, test::ScriptWorld& w, double length_steps, int max_steps) {
  probes().clear();
  COMMAND(nullptr, std::string("FX=flash,1,#808080;probe=x"));
  // Overrides the 60 steps of the statement, so the length can be given directly in steps,
  // fractions included. Both fields must agree, since the effect works from the steps left and the
  // full length.
  w.ctl->FX_step = w.ctl->FX_step_max = length_steps;
  (void)t;
  int ran = 0;
  for (int s = 1; s <= max_steps; ++s) {
    w.steps(1);
    // Keeps the first step in which the probe was seen; the list stays filled afterwards and would
    // otherwise move the result to the last step.
    if (!ran && !probes().empty()) ran = s;
  }
  return ran;
}

TEST_F(Effects, FlashRunsItsContinuationEightStepsInOrNever) {
  struct Case {
    double length;
    int run_step;
  };
  // The rest runs in step 8 however long the flash is, so a length of 8 just reaches it in its
  // last step. A flash of 7 ends before that and its rest is dropped, giving 0.
  const Case cases[] = {{12, 8}, {8, 8}, {7, 0}, {3, 0}, {0, 0}, {12.5, 8}, {9, 8}};
  for (const Case& k : cases) {
    EXPECT_EQ(flash_run_step(*this, w, k.length, 30), k.run_step) << k.length;
    EXPECT_EQ(c().FX, "") << k.length;
    EXPECT_EQ(c().FX_command, "") << k.length;
    EXPECT_EQ(probes().size(), k.run_step ? 1u : 0u) << "ran once " << k.length;
  }
}

TEST_F(Effects, FlashOfThreeStepsAtThisFrameRateDropsItsStatements) {
  // 0.05 seconds is 3 steps, short of the 8 that the rest needs.
  COMMAND(nullptr, std::string("FX=flash,0.05,#808080;probe=x"));
  EXPECT_DOUBLE_EQ(c().FX_step_max, 3);
  w.steps(10);
  EXPECT_TRUE(probes().empty());
  EXPECT_EQ(c().FX, "");
}

TEST_F(Effects, FlashContinuationThatStartsAnEffectKeepsIt) {
  // The flash is 12 steps long and starts the shake in step 8. The four further steps reach step
  // 12, where the flash would have ended.
  COMMAND(nullptr, std::string("FX=flash,0.2,#FFFFFF;FX=shake,1,5"));
  w.steps(8);
  EXPECT_EQ(c().FX, "shake");
  w.steps(4);
  EXPECT_EQ(c().FX, "shake");  // the flash's end does not clear the new effect
}

TEST_F(Effects, ShakeJittersWithinTheAmplitudeAndRestoresTheOriginExactly) {
  // Both origins have a fraction that a double holds exactly, so the restored view can be compared
  // with plain equality and any rounding would show.
  w.world->view_x = 1234.5;
  w.world->view_y = 77.25;
  COMMAND(nullptr, std::string("FX=shake,0.2,20;probe=after"));
  bool moved = false;
  for (int s = 0; s < 11; ++s) {
    w.steps(1);
    EXPECT_LE(std::fabs(w.world->view_x - 1234.5), 20);
    EXPECT_LE(std::fabs(w.world->view_y - 77.25), 20);
    // Gathered over all steps, because a single random offset may happen to be zero.
    moved |= w.world->view_x != 1234.5 || w.world->view_y != 77.25;
  }
  EXPECT_TRUE(moved);
  EXPECT_TRUE(probes().empty());
  // The twelfth step ends the shake: the view returns and the rest runs in that same step.
  w.steps(1);
  EXPECT_EQ(w.world->view_x, 1234.5);
  EXPECT_EQ(w.world->view_y, 77.25);
  EXPECT_EQ(c().FX, "");
  EXPECT_EQ(probes().size(), 1u);
}

TEST_F(Effects, AlarmLightIsATriangleOf34Steps) {
  COMMAND(nullptr, std::string("FX=alarm,1"));
  ASSERT_EQ(w.audio.events.size(), 1u);
  EXPECT_EQ(w.audio.events[0].op, "play");
  EXPECT_EQ(w.audio.events[0].sound, w.sound_alarm);
  EXPECT_EQ(w.audio.events[0].priority, 2);
  EXPECT_TRUE(w.audio.events[0].loop);
  std::vector<double> alpha;
  for (int s = 0; s < 400; ++s) {
    w.steps(1);
    // The alarm keeps its light level in FX_shake_x, the field otherwise named for the shake.
    alpha.push_back(c().FX_shake_x);
  }
  // The light starts below zero and rises by 0.02 a step. Between 0.08 and 0.42 that takes 17
  // steps up and 17 down, hence the period of 34. The first climb from -0.1 to 0.42 needs 26
  // steps, so from index 40 on the cycle has settled.
  EXPECT_NEAR(alpha[0], -0.1, 1e-9);
  EXPECT_NEAR(alpha[1], -0.08, 1e-9);
  // After the first climb it repeats every 34 steps between 0.08 and 0.42.
  for (size_t i = 40; i + 34 < alpha.size(); ++i) EXPECT_NEAR(alpha[i], alpha[i + 34], 1e-9);
  auto [lo, hi] = std::minmax_element(alpha.begin() + 40, alpha.end());
  EXPECT_NEAR(*lo, 0.08, 1e-9);
  EXPECT_NEAR(*hi, 0.42, 1e-9);
  EXPECT_EQ(c().FX, "alarm");  // no end of its own
}

TEST_F(Effects, AlarmOffStopsTheSoundAndRunsTheRestAtOnceAsTheIssuer) {
  test::TestObject* panel = w.object("panel");
  COMMAND(nullptr, std::string("FX=alarm,1"));
  w.log();
  // Switching the alarm off has no length to wait for, so the rest runs inside this call without a
  // step. It then stops at wait=1, which parks the remaining statement in COMMAND_delay.
  COMMAND(panel, std::string("FX=alarm,0;probe=dialog;wait=1;probe=later"));
  EXPECT_EQ(c().FX, "");
  EXPECT_FALSE(w.audio.is_playing(w.sound_alarm));
  ASSERT_EQ(probes().size(), 1u);
  EXPECT_EQ(probes()[0].self, panel);
  EXPECT_EQ(probes()[0].index, 0);  // a fresh run of the rest
  EXPECT_EQ(c().COMMAND_delay, "probe=later");
  EXPECT_EQ(c().caller, panel->id);
  EXPECT_EQ(c().FX_command, "");  // the remembered resume is dropped
  std::vector<std::string> log = w.log();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[2], "command = probe=dialog;wait=1;probe=later");
}

TEST_F(Effects, AlarmInterruptedByDamageComesBackAfterALongEnoughFlash) {
  COMMAND(nullptr, std::string("FX=alarm,1"));
  w.steps(5);
  COMMAND(nullptr, std::string("FX=shake,0.2,20;FX=flash,0.2,#FF0000"));
  EXPECT_EQ(c().FX, "shake");
  // An effect that replaces a running alarm gets FX=alarm,1 added behind its own rest, so the
  // alarm returns when the chain is through.
  EXPECT_EQ(c().FX_command, "FX=flash,0.2,#FF0000;FX=alarm,1");
  // The shake takes 12 steps and then starts the flash, which passes on the resume; 8 steps into
  // the flash the alarm is back.
  w.steps(12);
  EXPECT_EQ(c().FX, "flash");
  EXPECT_EQ(c().FX_command, "FX=alarm,1");
  EXPECT_EQ(c().color, 0x0000FF);
  w.steps(8);
  EXPECT_EQ(c().FX, "alarm");
  w.steps(10);
  EXPECT_EQ(c().FX, "alarm");
  EXPECT_TRUE(w.audio.is_playing(w.sound_alarm));
  EXPECT_EQ(alarm_plays(), 2);  // the resume starts a further copy
}

TEST_F(Effects, AlarmInterruptedByAShortFlashStaysOffButKeepsItsSound) {
  COMMAND(nullptr, std::string("FX=alarm,1"));
  COMMAND(nullptr, std::string("FX=shake,0.2,20;FX=flash,0.1,#FF0000"));
  // 12 steps of shake, 6 of flash and 10 to spare. The flash is shorter than 8 steps, so the
  // resume it carries is dropped, while the sound plays on because nothing on this path stops it.
  w.steps(12 + 6 + 10);
  EXPECT_EQ(c().FX, "");
  EXPECT_TRUE(w.audio.is_playing(w.sound_alarm));
  EXPECT_EQ(alarm_plays(), 1);
}

TEST_F(Effects, StatementsBehindAnAlarmOrAnUnknownEffectNeverRun) {
  COMMAND(nullptr, std::string("FX=alarm,1;probe=never"));
  // The text is stored as for any effect, but the alarm never comes to an end that would run it.
  EXPECT_EQ(c().FX_command, "probe=never");
  w.steps(200);
  COMMAND(nullptr, std::string("FX=sparkle,0.1;probe=never"));
  w.steps(200);
  // An unknown name is not counted out either: 0.1 seconds is 6 steps, yet it is still set after
  // 200.
  EXPECT_EQ(c().FX, "sparkle");
  EXPECT_TRUE(probes().empty());
}

TEST_F(Effects, EffectOfNoLengthEndsInTheNextStep) {
  // Without a duration the length is 0, and the first step ends the effect and still runs the
  // rest, unlike a flash of length 0, which drops it.
  COMMAND(nullptr, std::string("FX=title;probe=x"));
  w.steps(1);
  EXPECT_EQ(c().FX, "");
  EXPECT_EQ(probes().size(), 1u);
}

TEST_F(Effects, TitleSetByRoomLoadingRunsTheRoomCommandAtItsEnd) {
  // Fills the fields directly instead of going through a statement. The caller is no instance at
  // all, so the rest must fall to the controller, where room.loaded=true sets ROOM_LOADED.
  c().FX = "title";
  c().FX_step = c().FX_step_max = 3 * R;
  c().FX_text = "Corridor";
  c().FX_text2 = "Level 1";
  c().FX_command = "probe=room;room.loaded=true";
  c().caller = rt::NO_INSTANCE;
  w.steps(3 * R);
  EXPECT_EQ(c().FX, "");
  EXPECT_EQ(c().FX_text, "");
  ASSERT_EQ(probes().size(), 1u);
  EXPECT_EQ(probes()[0].self, w.ctl);
  EXPECT_EQ(c().ROOM_LOADED, 1);
}

}  // namespace
}  // namespace gloam
