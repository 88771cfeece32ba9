// The world commands: sounds and their channels, object creation and changes, flags and
// variables with their index range, the view, enemies and the controller switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "runtime/kinds.h"
#include "scene/scene_fixture.h"

namespace gloam::testing {
namespace {

using WorldCommands = SceneTest;

// Flattens each event to its operation and sound, such as "play sound_beep", so that a whole
// sequence can be compared in one go. A missing key gives an empty string instead of an error.
std::vector<std::string> ops(const json& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e.value("op", "") + " " + e.value("sound", ""));
  return out;
}

TEST_F(WorldCommands, SoundChecksTheNameFirst) {
  play(json::array());
  game.run("sound=music,music");
  // Events and log lines from starting the music are drained, so the checks below see only what
  // the next statement causes.
  game.audio().take_events();
  game.log();
  // stop.all needs no particular sound, yet its name is looked up before the action. With an
  // unknown name nothing is stopped and the music plays on.
  game.run("sound=stop.all,nosuch");
  EXPECT_TRUE(game.logged("audio [nosuch] null"));
  EXPECT_TRUE(game.audio().take_events().empty());
  EXPECT_TRUE(game.audio().is_playing(game.assets().sound("sound_music")));
  // The beep is not playing and serves only as a valid name. That is enough to let stop.all reach
  // the music.
  game.run("sound=stop.all,beep");
  EXPECT_FALSE(game.audio().is_playing(game.assets().sound("sound_music")));
}

TEST_F(WorldCommands, AnUnknownSoundWithAHugeNameLogsItCut) {
  play(json::array());
  game.log();
  game.run("sound=play," + std::string(10'000'000, 'n'));
  const std::vector<std::string> lines = game.log();
  bool found = false;
  for (const std::string& l : lines) {
    // Every line is held to the limit, with 32 bytes to spare for what the log adds around the
    // message.
    EXPECT_LE(l.size(), platform::LOG_LINE_MAX + 32);
    if (l.rfind("audio [nnnn", 0) == 0) {
      found = true;
      // The first 200 bytes of the name are kept, so the mark counts 10000000 - 200 = 9999800
      // dropped bytes.
      EXPECT_NE(l.find("...[+9999800 bytes]] null"), std::string::npos) << l.substr(0, 300);
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(WorldCommands, SoundChannelsRestartTheirOwnSoundAndNeverDoubleAnother) {
  play(json::array());
  game.audio().take_events();
  // Both statements use one channel, so the second stops the first beep before it starts a new
  // one. Without the stop, two copies would sound together.
  game.run("sound=play,beep;sound=play,beep");
  EXPECT_EQ(ops(game.audio().take_events()),
            (std::vector<std::string>{"play sound_beep", "stop sound_beep", "play sound_beep"}));
  // A new song stops the old one on the music channel, and music.back() below is the start of the
  // new song.
  game.run("sound=music,music;sound=music,song");
  json music = game.audio().take_events();
  EXPECT_EQ(ops(music),
            (std::vector<std::string>{"play sound_music", "stop sound_music", "play sound_song"}));
  EXPECT_EQ(game.c().audio_music, game.assets().sound("sound_song"));
  EXPECT_EQ(music.back().value("priority", 0), 10);
  EXPECT_TRUE(music.back().value("loop", false));
  // loop starts wind on the background channel. Play then stops the beep on its own channel but
  // does not start wind again, as it already sounds. The voice field still records wind.
  game.run("sound=loop,wind;sound=play,wind");
  EXPECT_EQ(ops(game.audio().take_events()),
            (std::vector<std::string>{"play sound_wind", "stop sound_beep"}))
      << "wind plays on the background channel and is not started again";
  EXPECT_EQ(game.c().audio_voice, game.assets().sound("sound_wind"));
  // stop silences wind and whistle is not a known action, so one stop is the only event. The
  // background field keeps its sound after the stop, so it does not tell whether anything is
  // playing.
  game.run("sound=stop,wind;sound=whistle,beep");
  EXPECT_EQ(ops(game.audio().take_events()), (std::vector<std::string>{"stop sound_wind"}));
  EXPECT_EQ(game.c().audio_background, game.assets().sound("sound_wind")) << "channels keep";
}

TEST_F(WorldCommands, BackgroundChangesTheRunningHotspotsPicture) {
  play(json::array({json{{"type", "oBackground"}, {"id", "bg"}, {"x", 0}, {"y", 0}}}));
  OBJECT* bg = game.hotspot("bg");
  // The statement runs as the hotspot itself and changes its own picture, as background names no
  // target. game.run would run it as the controller.
  COMMAND(bg, std::string("background=hall"));
  EXPECT_EQ(game.assets().picture_name(bg->background), "bg_hall");
  COMMAND(bg, std::string("background=nosuch"));
  EXPECT_EQ(bg->background, -1);
  game.run("background=hall");  // the controller draws no picture: nothing to change
}

TEST_F(WorldCommands, NavAndMouseSetTheControllerSwitches) {
  play(json::array());
  game.run("nav=0;mouse=3");
  EXPECT_EQ(game.c().NAV, 0);
  EXPECT_EQ(game.c().image_index, 3);
  game.run("nav=1");
  EXPECT_EQ(game.c().NAV, 1);
}

TEST_F(WorldCommands, ObjCreateMakesAKindWithTheGivenSpriteAndId) {
  play(json::array());
  game.log();
  // The fields are kind, x, y, sprite and id. Both objects are made although the second names an
  // unknown sprite.
  game.run("obj.create=OBJECT,10,20,other,made;obj.create=oNav,5,5,nosuch,arrow");
  game.run("obj.create=oNoSuchKind,1,1,box,x;obj.create=SYSTEM,1,1,box,y");
  OBJECT* made = game.hotspot("made");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(game.assets().sprite_name(made->sprite_index), "spr_other");
  // The identity is fixed before the requested sprite is applied, so it still ends in -1 while the
  // object already shows spr_other.
  EXPECT_EQ(made->NAME, "OBJECT,10,20,0,-1") << "the first identity has the kind's sprite";
  ASSERT_NE(game.hotspot("arrow"), nullptr);
  EXPECT_EQ(game.hotspot("arrow")->sprite_index, -1) << "an unknown sprite: no sprite at all";
  EXPECT_TRUE(game.logged("obj.create: invalid object type [oNoSuchKind]"));
  // The game already has its one SYSTEM instance, and the count shows that the statement did not
  // add a second.
  EXPECT_EQ(game.world().instances("SYSTEM").size(), 1u);
}

// Each action on a hotspot "t" at (100, 100) and the field it changes.
struct ObjCase {
  // The statement to run, which may also be one that must change nothing.
  const char* command;
  // Reduces the object to one number, so that fields of different types, or two fields at once,
  // fit the same table.
  std::function<double(const OBJECT&)> field;
  // The value after this statement, given the ones before it in the table.
  double expected;
};

TEST_F(WorldCommands, ObjActionsChangeTheirFields) {
  play(json::array({spot("t", 100, 100, {{"image.speed", 0.25}})}));
  // The cases share one hotspot and build on each other, so their order matters: var goes 5, then
  // 5 + 2 = 7, then 7 - 10 = -3, and the unknown action and unknown target must leave that -3. pos
  // sets place and glide target alike, so the sum is 2 * (150 + 160) = 620. A move to 10,20 reads
  // as 10 * 100 + 20 = 1020, and a move without y keeps it.
  const ObjCase cases[] = {
      {"obj=t,image.index,2", [](const OBJECT& o) { return o.image_index; }, 2},
      {"obj=t,image.index,3", [](const OBJECT& o) { return o.image_speed; }, 0.25},
      {"obj=t,image.speed,0.5", [](const OBJECT& o) { return o.image_speed; }, 0.5},
      {"obj=t,image.blend,#00FF00", [](const OBJECT& o) { return o.image_blend; }, 0xFF00},
      {"obj=t,image.blend,00FF00", [](const OBJECT& o) { return o.image_blend; }, 0xFFFFFF},
      {"obj=t,z,-4", [](const OBJECT& o) { return o.depth; }, -4},
      {"obj=t,visible,0", [](const OBJECT& o) { return o.visible; }, 0},
      {"obj=t,visible,2", [](const OBJECT& o) { return o.visible; }, 1},
      {"obj=t,pos,150,160", [](const OBJECT& o) { return o.x + o.move_x + o.y + o.move_y; }, 620},
      {"obj=t,rotate,45", [](const OBJECT& o) { return o.rotate; }, 45},
      {"obj=t,move,10,20", [](const OBJECT& o) { return o.move_x * 100 + o.move_y; }, 1020},
      {"obj=t,move,10", [](const OBJECT& o) { return o.move_x * 100 + o.move_y; }, 1020},
      {"obj=t,var,5", [](const OBJECT& o) { return o.VAR; }, 5},
      {"obj=t,var+,2", [](const OBJECT& o) { return o.VAR; }, 7},
      {"obj=t,var-,10", [](const OBJECT& o) { return o.VAR; }, -3},
      {"obj=t,spin,10", [](const OBJECT& o) { return o.VAR; }, -3},
      {"obj=nobody,var,99", [](const OBJECT& o) { return o.VAR; }, -3},
  };
  OBJECT* t = game.hotspot("t");
  for (const ObjCase& c : cases) {
    game.run(c.command);
    EXPECT_EQ(c.field(*t), c.expected) << c.command;
  }
  // self stands for the instance that runs the statement, so this must go through COMMAND with the
  // hotspot and not through the controller. The var goes from -3 to -2.
  COMMAND(t, std::string("obj=self,var+,1"));
  EXPECT_EQ(t->VAR, -2);
  game.run("obj=t,delete");
  EXPECT_EQ(game.hotspot("t"), nullptr);
}

TEST_F(WorldCommands, ObjFindsByIdentityToo) {
  play(json::array({spot("t", 100, 100)}));
  game.run("obj=OBJECT,100,100,0,-1,var,8");
  EXPECT_EQ(game.hotspot("t")->VAR, 0) << "the identity holds commas: it cannot be a reference";
  // A name without commas survives the splitting of the statement, so the hotspot can now be found
  // by it although its id is still t.
  game.hotspot("t")->NAME = "lamp";
  game.run("obj=lamp,var,8");
  EXPECT_EQ(game.hotspot("t")->VAR, 8);
}

TEST_F(WorldCommands, FlagIndexesOutsideTheTablesAreIgnored) {
  play(json::array());
  // Both tables are zeroed first, so that any nonzero entry afterwards must come from the
  // statements below.
  G().FASE = {};
  G().VARIABLE = {};
  game.log();
  // The bad indexes are one past the end, negative, not a number, fractional, far too large and
  // empty. Each must be dropped without touching a neighbouring entry.
  game.run("fase=101,1;fase=-1,1;fase=x,1;fase=2.5,1;var=1000000,4;var=,4");
  EXPECT_TRUE(game.logged("fase: index [101] out of range, ignored"));
  for (double f : G().FASE) EXPECT_EQ(f, 0);
  for (double v : G().VARIABLE) EXPECT_EQ(v, 0);
  // Index 100 is the last valid flag and 0 the first variable. Variables take negative fractions,
  // and a flag can be set back to 0.
  game.run("fase=100,3;var=0,-2.5;fase=7,1;fase=7,0");
  EXPECT_EQ(G().FASE[100], 3);
  EXPECT_EQ(G().VARIABLE[0], -2.5);
  EXPECT_EQ(G().FASE[7], 0);
}

// Both actions drop the held item; an action the statement does not know does nothing at all.
TEST_F(WorldCommands, ViewMoveJumpsAndClearsTheHeldItem) {
  play(json::array());
  const struct {
    // Unknown, empty and wrongly cased actions come first, then the one that works. MOVE fails
    // because the action is matched by case.
    const char* command;
    // Stays at 2 when the statement is ignored and becomes -1 when it is carried out.
    int held_after;
    // Stays at 0 unless the jump takes place.
    double view_x_after;
  } cases[] = {{"view=foo,1,2", 2, 0},
               {"view=,1,2", 2, 0},
               {"view=MOVE,1,2", 2, 0},
               {"view=move,100,2000", -1, 100}};
  for (const auto& c : cases) {
    // The view and the held item are put back before each case, so a change can only come from
    // that case's statement.
    game.world().view_x = 0;
    G().item_hold = 2;
    game.run(c.command);
    EXPECT_EQ(G().item_hold, c.held_after) << c.command;
    EXPECT_EQ(game.world().view_x, c.view_x_after) << c.command;
  }
  // Only the last case moves the view, so its y is checked once after the loop.
  EXPECT_EQ(game.world().view_y, 2000);
}

TEST_F(WorldCommands, ViewGotoHidesTheJumpBehindAFadeAndRunsTheRestAfterIt) {
  play(json::array());
  G().item_hold = 2;
  game.log();
  game.run("view=goto,0,2000;fase=15,1");
  // goto is rewritten as a half-second fade, a move to the same place and the rest of the run. The
  // rest is queued behind the fade, so fase=15,1 must wait for the jump.
  EXPECT_TRUE(game.logged("command = FX=fade.out,0.5;view=move,0,2000;fase=15,1"));
  EXPECT_EQ(G().item_hold, -1);
  EXPECT_EQ(game.c().FX, "fade.out");
  // R steps make a second, so 0.5 seconds take R / 2 steps.
  EXPECT_EQ(game.c().FX_step_max, R / 2);
  EXPECT_EQ(G().FASE[15], 0);
  // Neither the jump nor the statement after it has run yet, although the held item has already
  // been dropped.
  EXPECT_EQ(game.world().view_y, 0);
  // The fade needs R / 2 steps, and one more lets the queued commands run.
  game.step(R / 2 + 1);
  EXPECT_EQ(game.world().view_y, 2000);
  EXPECT_EQ(G().FASE[15], 1);
}

// The worm kind comes with the enemies; without it these tests use a stand-in of the same name.
struct TestEnemy : rt::Instance, EnemyFields {};

TEST_F(WorldCommands, EnemyClearsMatchingTriggerSlots) {
  if (!rt::find_kind("oEnemy")) rt::register_kind_of<TestEnemy>("oEnemy", "");
  play(json::array({json{{"type", "oEnemy"},
                         {"x", 1},
                         {"y", 1},
                         {"enemy.type", "worm"},
                         {"enemy.trigger.1", "door"},
                         {"enemy.trigger.2", "lamp"},
                         {"enemy.trigger.3", "door"},
                         {"enemy.hp", 3},
                         {"enemy.side", "left"}},
                    json{{"type", "oEnemy"},
                         {"x", 1},
                         {"y", 1},
                         {"enemy.type", "rat"},
                         {"enemy.trigger.1", "door"}}}));
  auto worms = game.of_kind("oEnemy");
  ASSERT_EQ(worms.size(), 2u);
  // The cast goes sideways from the instance to its enemy fields, so the test works with any class
  // that has both bases.
  auto* worm = dynamic_cast<EnemyFields*>(worms[0]);
  auto* rat = dynamic_cast<EnemyFields*>(worms[1]);
  ASSERT_TRUE(worm && rat);
  EXPECT_EQ(worm->hp, 3);
  EXPECT_EQ(worm->side, "left");
  // Only slots that hold door on enemies of type worm are cleared. Slots 1 to 3 of the room data
  // are trigger[0] to trigger[2], so the first and last become empty, lamp stays, and the rat
  // keeps its door.
  game.run("enemy=worm,door;fase=16,1");
  EXPECT_EQ(worm->trigger[0], "");
  EXPECT_EQ(worm->trigger[1], "lamp");
  EXPECT_EQ(worm->trigger[2], "");
  EXPECT_EQ(rat->trigger[0], "door");
  EXPECT_EQ(G().FASE[16], 1) << "the run goes on";
}

TEST_F(WorldCommands, HapticIsAcceptedAndTheRunGoesOn) {
  play(json::array());
  // The flag statement comes second, so it is set only if the haptic statement neither stops nor
  // delays the run.
  game.run("haptic=500,strong;fase=17,1");
  EXPECT_EQ(G().FASE[17], 1);
}

}  // namespace
}  // namespace gloam::testing
