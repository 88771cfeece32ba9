// Entering rooms with the real game in-process: the title card, the revisit, the room file's
// keys in their order, fatal content errors and refused names, items dropped at a room change.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "rooms/game_fixture.h"
#include "rooms/rooms.h"

namespace gloam::testing {
namespace {

class RoomLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test can leave for "next" without writing it first. Tests add their other rooms after
    // start(), which works because a room file is read when the room is entered.
    game.room_file("next", room("Next", json::array({spot("n1", 10, 10)})));
    game.start();
  }
  // Steps until the running effect has ended (at most max steps).
  void until_effect_over(int max = 400) {
    // The step limit keeps an effect that never ends from hanging the run; the checks that follow
    // fail instead.
    for (int i = 0; i < max && !game.c().FX.empty(); ++i) game.step();
  }
  Game game;
};

TEST_F(RoomLoad, FirstVisitShowsTitleCardThenRunsRoomCommandAsController) {
  // wait=0.05 is 3 steps at 60 steps a second. That is long enough to see FASE still 0 when the
  // title ends, and well within the 10 steps given later.
  game.room_file("hall", room("Dark Old Hall", json::array({spot("a", 100, 100)}),
                              {{"command", "wait=0.05;fase=1,1"}}));
  game.enter("hall");
  ControllerState& c = game.c();
  // The engine's room stays room_default throughout play; the room of the game is the name held in
  // ROOM.
  EXPECT_EQ(game.world().room(), "room_default");
  EXPECT_EQ(c.ROOM.text(), "hall");
  EXPECT_EQ(c.ROOM_NAME.text(), "Dark Old Hall");
  EXPECT_EQ(c.ROOM_COMMAND.text(), "wait=0.05;fase=1,1;room.loaded=true");
  EXPECT_EQ(c.FX, "title");
  EXPECT_EQ(c.FX_text, "Dark");
  EXPECT_EQ(c.FX_text2, "Old");  // the third word is not shown
  // R is the number of steps in a second, so the title lasts three seconds.
  EXPECT_EQ(c.FX_step_max, 3 * R);
  // The effect carries the room command and runs it when it ends, which is why FASE is checked
  // only after the title is over.
  EXPECT_EQ(c.FX_command, c.ROOM_COMMAND.text());
  EXPECT_EQ(c.ROOM_LOADED, 1);
  EXPECT_EQ(c.ROOM_VISITED, 0);
  ASSERT_EQ(game.of_kind("oPlayer").size(), 1u);
  // The marker is parked far outside the visible area.
  EXPECT_EQ(game.of_kind("oPlayer")[0]->x, -1000);
  EXPECT_EQ(game.of_kind("oPlayer")[0]->y, -1000);
  ASSERT_NE(game.hotspot("a"), nullptr);

  until_effect_over();
  EXPECT_EQ(c.FX, "");
  EXPECT_EQ(c.caller, c.id) << "the room command runs as the controller";
  EXPECT_EQ(G().FASE[1], 0) << "the wait holds the rest back";
  game.step(10);
  EXPECT_EQ(G().FASE[1], 1);
}

// "room=" loads the room and goes on: the statements behind it run at once, before the new room
// is populated.
TEST_F(RoomLoad, RoomStatementLoadsAndGoesOn) {
  // n1 is in the file of "next", so its absence below shows that creating the objects is left to a
  // later step. A statement behind room= therefore cannot reach the new room's hotspots.
  game.run("room=next;fase=9,1");
  EXPECT_EQ(game.c().ROOM.text(), "next");
  EXPECT_EQ(G().FASE[9], 1);
  EXPECT_TRUE(game.hotspot("n1") == nullptr);
}

TEST_F(RoomLoad, TitleCardSubtitleAndRoomCommandForms) {
  game.room_file("one", room("Cellar", json::array()));
  // With neither a name nor objs, the missing name reads as -1, and that text even lands on the
  // title card.
  json nameless = {{"type", "ROOM"}};
  game.room_file("nameless", nameless);
  game.enter("one");
  EXPECT_EQ(game.c().FX_text, "Cellar");
  // A one-word name has no second word, so the second line falls back to this text.
  EXPECT_EQ(game.c().FX_text2, "loading...");
  // Without a command of its own the room gets just the closing statement, with no stray semicolon
  // in front.
  EXPECT_EQ(game.c().ROOM_COMMAND.text(), "room.loaded=true");
  game.enter("nameless");
  EXPECT_EQ(game.c().ROOM_NAME.text(), "-1");
  EXPECT_EQ(game.c().FX_text, "-1");
  EXPECT_EQ(game.of_kind("oPlayer").size(), 1u) << "no objs: the marker still comes";
}

TEST_F(RoomLoad, RoomDialogIsLoadedOnTheSecondPass) {
  game.room_file("hall", room("Hall", json::array()));
  game.log();
  game.enter("hall");
  // The room file mentions no dialog; the name to load is the room's own.
  EXPECT_TRUE(game.logged("command = dialog=load,hall"));
}

TEST_F(RoomLoad, RevisitFadesInAndRestoresTheRoomAsLeft) {
  game.room_file("hall", room("Hall", json::array({spot("gone", 100, 100), spot("jump", 300, 100),
                                                   spot("glide", 500, 100), spot("deep", 700, 100),
                                                   spot("kept", 900, 100, {{"var", 2}})})));
  game.enter("hall");
  // Each hotspot is changed in a different way, so that each kind of saved state is tried:
  // deletion, a jump, an unfinished glide, a new depth, and below them a counter and visibility.
  game.run("obj=gone,delete;obj=jump,pos,320,140;obj=glide,move,520,100;obj=deep,z,7");
  game.run("obj=kept,var+,5;obj=kept,visible,0");
  game.step(5);  // the glide gets 5 units along
  game.enter("next");
  game.log();
  game.enter("hall");
  ControllerState& c = game.c();
  EXPECT_EQ(c.ROOM_VISITED, 1);
  EXPECT_EQ(c.FX, "fade.in");
  EXPECT_EQ(c.FX_text, "");
  EXPECT_EQ(c.FX_step_max, 3 * R);
  // A revisit runs the room command too, once the fade is over. It differs in the effect and in
  // having no title text.
  EXPECT_EQ(c.FX_command, c.ROOM_COMMAND.text());
  EXPECT_EQ(game.hotspot("gone"), nullptr);
  EXPECT_EQ(game.hotspot("deep"), nullptr) << "a changed depth changes the identity";
  OBJECT* jump = game.hotspot("jump");
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->x, 320);
  EXPECT_EQ(jump->y, 140);
  OBJECT* glide = game.hotspot("glide");
  ASSERT_NE(glide, nullptr);
  // The glide started at 500 and moved one unit a step for 5 steps. The place it had reached is
  // saved, not its target of 520.
  EXPECT_EQ(glide->x, 505);
  EXPECT_EQ(glide->move_x, 505) << "a restored hotspot does not glide on";
  // Three more steps would bring a glide that was still running to 508.
  game.step(3);
  EXPECT_EQ(jump->x, 320);
  EXPECT_EQ(glide->x, 505);
  OBJECT* kept = game.hotspot("kept");
  ASSERT_NE(kept, nullptr);
  // The file says 2 and the visit added 5. The saved 7 must win over the file's key, which would
  // otherwise set the counter back.
  EXPECT_EQ(kept->VAR, 7);
  EXPECT_FALSE(kept->visible);
  EXPECT_TRUE(game.logged("NAME [OBJECT,100,100,0,spr_box].delete"));
}

TEST_F(RoomLoad, ReenteringTheCurrentRoomIsARevisit) {
  game.room_file("hall", room("Hall", json::array({spot("a", 100, 100)})));
  game.enter("hall");
  // Entering the room one is already in still counts as leaving it, so this new position is saved
  // and then restored.
  game.run("obj=a,pos,150,150");
  game.enter("hall");
  EXPECT_EQ(game.c().ROOM_VISITED, 1);
  EXPECT_EQ(game.c().FX, "fade.in");
  ASSERT_NE(game.hotspot("a"), nullptr);
  EXPECT_EQ(game.hotspot("a")->x, 150);
}

TEST_F(RoomLoad, EnteringFromOutsideThePlayRoomSavesNothing) {
  game.room_file("hall", room("Hall", json::array()));
  game.enter("hall");
  // Before the first room there is nothing to save. Saving happens on leaving, and the room's file
  // bears the name of the room that was left, hence hall.ini after going to "next".
  EXPECT_FALSE(fs::exists(game.data() / "save" / "game.ini"));
  game.enter("next");
  EXPECT_TRUE(fs::exists(game.data() / "save" / "game.ini"));
  EXPECT_TRUE(fs::exists(game.data() / "save" / "hall.ini"));
}

// One entry per row: the keys given and the fields they must leave.
constexpr double ANIMATING = -1;  // the frame has moved on by the time the room is populated
struct KeyCase {
  const char* what;
  json keys;
  double xscale, yscale, image_index, image_speed;
  bool visible;
};

// The values -1 as a number, "" and text that is no number leave the default in place, while the
// text "-1" is a real -1. A negative scale flips x and keeps y positive: -2 gives -2 and 2. A
// given image.index sets the speed to 0, even next to image.speed. For visible, a value that is
// not null hides the hotspot unless it is true or "TRUE"; even 2 and "True" hide it.
TEST_F(RoomLoad, ObjectKeysApplyInTheirOrderWithTheNullRules) {
  const KeyCase cases[] = {
      {"negative scale mirrors only across", {{"scale", -2}}, -2, 2, 0, 0, true},
      {"number -1 is null", {{"scale", -1}}, 1, 1, 0, 0, true},
      {"text -1 is not null", {{"scale", "-1"}}, -1, 1, 0, 0, true},
      {"scale.y wins over scale", {{"scale", 2}, {"scale.y", 1}}, 2, 1, 0, 0, true},
      {"numeric text scale", {{"scale.x", "3"}}, 3, 1, 0, 0, true},
      {"image.index stops image.speed",
       {{"image.speed", 0.5}, {"image.index", 3}},
       1,
       1,
       3,
       0,
       true},
      {"image.speed alone animates", {{"image.speed", 0.5}}, 1, 1, ANIMATING, 0.5, true},
      {"visible 0 hides", {{"visible", 0}}, 1, 1, 0, 0, false},
      {"visible 2 hides", {{"visible", 2}}, 1, 1, 0, 0, false},
      {"visible True hides", {{"visible", "True"}}, 1, 1, 0, 0, false},
      {"visible TRUE shows", {{"visible", "TRUE"}}, 1, 1, 0, 0, true},
      {"visible true shows", {{"visible", true}}, 1, 1, 0, 0, true},
      {"visible -1 is null", {{"visible", -1}}, 1, 1, 0, 0, true},
      {"visible empty is null", {{"visible", ""}}, 1, 1, 0, 0, true},
      {"scale text that is no number", {{"scale", "big"}}, 1, 1, 0, 0, true},
      {"scale as a map", {{"scale", {{"a", 1}}}}, 1, 1, 0, 0, true},
  };
  json objs = json::array();
  int n = 0;
  // The hotspots all sit at the same place and differ by id, k0, k1 and so on in table order. The
  // second loop counts from 0 again to pair each row with its hotspot, so both loops must keep the
  // same order.
  for (const KeyCase& k : cases) objs.push_back(spot("k" + std::to_string(n++), 50, 50, k.keys));
  game.room_file("keys", room("Keys", objs));
  game.enter("keys");
  n = 0;
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(k.what);
    OBJECT* o = game.hotspot("k" + std::to_string(n++));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->image_xscale, k.xscale);
    EXPECT_EQ(o->image_yscale, k.yscale);
    // Steps have passed since the object was made, so an animating frame has no fixed value and
    // can only be checked as being above 0. No row expects a real -1.
    if (k.image_index == ANIMATING)
      EXPECT_GT(o->image_index, 0);
    else
      EXPECT_EQ(o->image_index, k.image_index);
    EXPECT_EQ(o->image_speed, k.image_speed);
    EXPECT_EQ(o->visible, k.visible);
  }
}

TEST_F(RoomLoad, EveryHotspotKeyReachesItsField) {
  json full = spot("full", 12, 34,
                   {{"z", 5},
                    {"sprite", "other"},
                    {"image.angle", 30},
                    {"image.blend", "#FF0000"},
                    {"item", 5},
                    {"title", "Open"},
                    {"trigger", "fase=2"},
                    {"command", "fase=3,1"},
                    {"command.2", "fase=4,1"},
                    {"else", "fase=5,1"},
                    {"var", 9},
                    {"alarm", 3},
                    {"name", "Door"}});
  game.room_file("full", room("Full", json::array({full})));
  game.enter("full");
  OBJECT* o = game.hotspot("full");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->xstart, 12);
  EXPECT_EQ(o->ystart, 34);
  EXPECT_EQ(o->depth, 5);
  // The file gives the bare name "other" and the loader adds the spr_ prefix.
  EXPECT_EQ(game.assets().sprite_name(o->sprite_index), "spr_other");
  // rotate is the angle the hotspot turns to. As it stays 0, an image.angle of 30 begins to shrink
  // at once, and the range at the end of the test allows for the few steps taken on entering.
  EXPECT_EQ(o->rotate, 0) << "only the angle is set";
  // Colours keep red in the lowest byte, so #FF0000 is stored as 255 and not as 0xFF0000.
  EXPECT_EQ(o->image_blend, 255);
  EXPECT_EQ(o->item, 5);
  EXPECT_EQ(o->title1, "Open");
  EXPECT_EQ(o->trigger, "fase=2");
  EXPECT_EQ(o->command, "fase=3,1");
  EXPECT_EQ(o->command2.text(), "fase=4,1");
  EXPECT_EQ(o->else1, "fase=5,1");
  EXPECT_EQ(o->VAR, 9);
  EXPECT_EQ(o->name, "Door");
  EXPECT_LT(o->image_angle, 30) << "turning back toward 0, one degree a step";
  EXPECT_GT(o->image_angle, 25);
}

TEST_F(RoomLoad, AlarmKeySetsAQuarterSecond) {
  // The entry is created directly, with no step run, so the alarm still holds its full count. The
  // key picks the slot and the time is fixed. An entry without a type is accepted too.
  rt::Instance* inst = create_object_entry(json{{"x", 1}, {"y", 2}, {"alarm", 3}});
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->alarm[3], R / 4);
  rt::Instance* none = create_object_entry(json{{"x", 1}, {"y", 2}, {"alarm", 12}});
  ASSERT_NE(none, nullptr);
  for (int a : none->alarm) EXPECT_EQ(a, -1) << "slot 12 does not exist";
}

TEST_F(RoomLoad, FirstIdentityCarriesTheKindDefaults) {
  game.room_file(
      "ids", room("Ids", json::array({spot("a", 10, 20, {{"z", 5}, {"sprite", "other"}}),
                                      json{{"type", "oBackground"},
                                           {"id", "bg"},
                                           {"x", 0},
                                           {"y", 0},
                                           {"background", "hall"}},
                                      json{{"type", "oNav"}, {"id", "nav"}, {"x", 0}, {"y", 0}}})));
  game.enter("ids");
  // The first identity is taken before the keys apply, so z 5 and the sprite "other" are absent
  // and the kind's defaults stand in: depth 0 for a hotspot, 1000 for a background, -10 for an
  // arrow.
  EXPECT_EQ(game.hotspot("a")->NAME, "OBJECT,10,20,0,-1");
  EXPECT_EQ(game.hotspot("bg")->NAME, "oBackground,0,0,1000,bg_white");
  EXPECT_EQ(game.hotspot("nav")->NAME, "oNav,0,0,-10,spr_nav");
  // Naming the objects again picks up the values now in force. For a background the last part is
  // its background and not a sprite.
  set_object_name(*game.hotspot("a"));
  set_object_name(*game.hotspot("bg"));
  EXPECT_EQ(game.hotspot("a")->NAME, "OBJECT,10,20,5,spr_other");
  EXPECT_EQ(game.hotspot("bg")->NAME, "oBackground,0,0,1000,bg_hall");
}

TEST_F(RoomLoad, BadEntriesAreSkippedAndTheRestLoads) {
  // The list mixes entries to be skipped (an unknown kind, values that are not objects, a second
  // SYSTEM) with one that is created although its values are bad. "last" stands at the end to show
  // that loading went on past them all.
  json objs = json::array(
      {spot("first", 1, 1), json{{"type", "oNoSuchKind"}}, 5, "text", json::array({1, 2}),
       json{{"type", "SYSTEM"}}, nullptr,
       spot("wrong", "abc", 7,
            {{"z", "deep"}, {"title", 5}, {"var", "x"}, {"alarm", 40}, {"image.blend", 12}}),
       spot("last", 2, 2)});
  game.room_file("bad", room("Bad", objs));
  game.log();
  game.enter("bad");
  EXPECT_TRUE(game.logged("invalid object type"));
  EXPECT_NE(game.hotspot("first"), nullptr);
  EXPECT_NE(game.hotspot("last"), nullptr);
  OBJECT* w = game.hotspot("wrong");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->xstart, -1) << "a coordinate that is no number reads as missing";
  EXPECT_EQ(w->depth, 0);
  // A number is accepted for a text key and turned into text, while text is not accepted for a
  // number key.
  EXPECT_EQ(w->title1, "5");
  EXPECT_EQ(w->VAR, 0);
  // A plain number is not read as a colour, so the blend stays white.
  EXPECT_EQ(w->image_blend, 0xFFFFFF);
  // The controller is unique, so the SYSTEM entry must not create another.
  EXPECT_EQ(game.world().instances("SYSTEM").size(), 1u);
}

// The fields an object entry can reach, for comparing with a hotspot made from no keys.
json state_of(const OBJECT& o) {
  // The alarms are gathered into one JSON list so that a single comparison covers them with the
  // other fields. Position is left out, as the entries compared share it.
  json alarms = json::array();
  for (int a : o.alarm) alarms.push_back(a);
  return {{"depth", o.depth},
          {"xscale", o.image_xscale},
          {"yscale", o.image_yscale},
          {"speed", o.image_speed},
          {"index", o.image_index},
          {"angle", o.image_angle},
          {"blend", o.image_blend},
          {"visible", o.visible},
          {"sprite", o.sprite_index},
          {"background", o.background},
          {"item", o.item},
          {"title", o.title1},
          {"trigger", o.trigger},
          {"command", o.command},
          {"else", o.else1},
          {"command2", o.command2.text()},
          {"VAR", o.VAR},
          {"name", o.name},
          {"alarms", alarms}};
}

TEST_F(RoomLoad, EveryKeyWithAValueOfTheWrongTypeKeepsTheDefault) {
  // "abc" is no number at all, while "1x" shows that text which merely starts with a digit is
  // refused as a whole and not read as 1.
  const char* numeric[] = {"z",           "scale",       "scale.x", "scale.y", "image.speed",
                           "image.index", "image.angle", "item",    "var",     "alarm"};
  // These keys are tried with a map and a list, because a plain number could be valid for some of
  // them: a title of 5 becomes "5".
  const char* any[] = {"sprite", "background", "title",       "trigger", "command",    "command.2",
                       "else",   "name",       "image.blend", "visible", "enemy.type", "enemy.hp"};
  // The reference hotspot comes first and has the same null sprite as the others, so a difference
  // can come only from the key under test. With 10 numeric and 12 other keys, two entries each, 44
  // hotspots follow it.
  json objs = json::array({spot("plain", 5, 5, {{"sprite", nullptr}})});
  int n = 0;
  for (const char* key : numeric) {
    objs.push_back(spot("t" + std::to_string(n++), 5, 5, {{"sprite", nullptr}, {key, "abc"}}));
    objs.push_back(spot("t" + std::to_string(n++), 5, 5, {{"sprite", nullptr}, {key, "1x"}}));
  }
  for (const char* key : any) {
    objs.push_back(spot("t" + std::to_string(n++), 5, 5, {{"sprite", nullptr}, {key, {{"a", 1}}}}));
    objs.push_back(spot("t" + std::to_string(n++), 5, 5, {{"sprite", nullptr}, {key, {1, 2}}}));
  }
  game.room_file("types", room("Types", objs));
  game.enter("types");
  const json plain = state_of(*game.hotspot("plain"));
  for (int i = 0; i < n; ++i) {
    OBJECT* o = game.hotspot("t" + std::to_string(i));
    ASSERT_NE(o, nullptr) << i;
    // The reference is entry 0 of the list, so hotspot t0 is entry 1; the message prints the entry
    // that failed.
    EXPECT_EQ(state_of(*o), plain) << "entry " << objs[i + 1].dump();
  }
}

TEST_F(RoomLoad, AHugeObjectListLoads) {
  json objs = json::array();
  // These entries have no type and still count as OBJECT below, so that is the default kind.
  for (int i = 0; i < 20000; ++i) objs.push_back(json{{"x", i}, {"y", 0}});
  game.room_file("huge", room("Huge", objs));
  game.enter("huge");
  EXPECT_EQ(game.of_kind("OBJECT").size(), 20000u);
}

TEST_F(RoomLoad, ObjsThatIsNotAListCreatesNothing) {
  game.room_file("odd", room("Odd", json{{"a", 1}}));
  game.enter("odd");
  EXPECT_EQ(game.of_kind("OBJECT").size(), 0u);
  // A malformed objs is not fatal: the room still finishes loading, just without hotspots.
  EXPECT_EQ(game.c().ROOM_LOADED, 1);
}

struct FatalCase {
  const char* what;
  const char* room;
  const char* message;
};

void write_fatal_fixtures(Game& g) {
  // This is written as raw text and not through room_file(), so that the game finds the file but
  // cannot decode it.
  write_text(g.data() / "rooms" / "broken.r", "ZZZZ not scrambled\n");
  g.room_file("wrongtype", json{{"type", "DIALOG"}, {"name", "x"}});
  g.room_file("list", json::array({1, 2}));
  g.room_file("evil", room("Evil", json::array()));  // reachable only by a crafted name
}

TEST(RoomFatal, UnusableRoomFilesAndNamesEndTheGame) {
  // There are two outcomes. A name that is refused, or a file that is missing or cannot be
  // decoded, gives error 31; a file that decodes but is not a ROOM object gives error 35. The file
  // behind "../rooms/evil" exists, so its error comes from the name and not from a missing file.
  const FatalCase cases[] = {
      {"missing file", "nowhere", "ERROR 31: Parser error"},
      {"undecodable file", "broken", "ERROR 31: Parser error"},
      {"type is not ROOM", "wrongtype", "ERROR 35: Invalid ROOM"},
      {"root is a list", "list", "ERROR 35: Invalid ROOM"},
      {"parent folder", "../rooms/evil", "ERROR 31: Parser error"},
      {"separator", "sub/evil", "ERROR 31: Parser error"},
      {"backslash", "..\\evil", "ERROR 31: Parser error"},
      {"absolute", "/tmp/evil", "ERROR 31: Parser error"},
      {"drive", "C:evil", "ERROR 31: Parser error"},
      {"empty", "", "ERROR 31: Parser error"},
  };
  for (const FatalCase& f : cases) {
    SCOPED_TRACE(f.what);
    // Each case ends its game, so each needs a new one.
    Game g;
    write_fatal_fixtures(g);
    g.start();
    g.run(std::string("room=") + f.room);
    // The end is checked after two steps, which give the failed load time to take effect.
    g.step(2);
    EXPECT_TRUE(g.world().ended());
    EXPECT_NE(g.world().exit_code(), 0);
    EXPECT_EQ(g.world().exit_message(), f.message);
  }
}

TEST_F(RoomLoad, RefusedNamesTouchNoFile) {
  game.room_file("hall", room("Hall", json::array()));
  // Leaving hall for a valid room would write a save, so starting from here makes the missing
  // game.ini below meaningful.
  game.enter("hall");
  game.run("room=../escape");
  game.step(2);
  EXPECT_TRUE(game.world().ended());
  EXPECT_FALSE(fs::exists(game.data() / "save" / "game.ini")) << "no save names a refused room";
  // This is where "../escape" would lead when taken from the save folder.
  EXPECT_FALSE(fs::exists(game.data() / "escape.ini"));
  EXPECT_TRUE(game.logged("room name [../escape] refused"));
}

TEST_F(RoomLoad, UnboundItemsAreDroppedOnARoomChange) {
  // Row 3 ends in 0 and row 4 in 1. Only row 3 loses its id on the way to the next room.
  G().ITEMS[3] = {7, 1, "note", "a note", "", 0};
  G().ITEMS[4] = {8, 2, "key", "a key", "", 1};
  G().item_hold = 4;
  game.c().item = 3;
  game.c().item_add = 4;
  game.enter("next");
  EXPECT_EQ(G().ITEMS[3][0].number(), -1);
  EXPECT_EQ(G().ITEMS[3][2].text(), "note") << "only the id is cleared";
  EXPECT_EQ(G().ITEMS[4][0].number(), 8);
  // The held item and both controller fields are cleared as well, even where they point at row 4,
  // which is kept.
  EXPECT_EQ(G().item_hold, -1);
  EXPECT_EQ(game.c().item, -1);
  EXPECT_EQ(game.c().item_add, -1);
}

TEST_F(RoomLoad, HintsTableStartsOverWithEachRoom) {
  json hints = json::array();
  // Hint i lands in row i, with ads in column 1 and the command in column 2. Six are given to go
  // one past the limit.
  for (int i = 1; i <= 6; ++i)
    hints.push_back(json{{"ads", "video"}, {"command", "fase=" + std::to_string(i) + ",1"}});
  // Index 1 is the second hint, so the gap shows up in row 2 of the table.
  hints[1].erase("ads");
  game.room_file("hinted", room("Hinted", json::array(), {{"hints", hints}}));
  // A value left from before makes the reset to 0 on entering visible.
  game.c().HINTS.set(0, 0, 3);
  game.enter("hinted");
  const Table2D& h = game.c().HINTS;
  EXPECT_EQ(h.get(0, 0).number(), 0);
  EXPECT_EQ(h.get(1, 1).text(), "video");
  EXPECT_EQ(h.get(1, 2).text(), "fase=1,1");
  EXPECT_EQ(h.get(2, 1).number(), -1) << "a missing key reads as -1";
  EXPECT_EQ(h.get(5, 2).text(), "fase=5,1");
  EXPECT_EQ(h.get(6, 2).number(), -1) << "only the first five are used";
  game.enter("next");
  // "next" has no hints, so the rows of the previous room must be gone and not merely hidden.
  EXPECT_EQ(game.c().HINTS.get(1, 1).text(), "");
}

TEST_F(RoomLoad, PreloadRunsBeforeAnyObjectExists) {
  game.room_file("hall", room("Hall", json::array({spot("a", 1, 1)}),
                              {{"command.preload", "obj=a,var,5;fase=9,1"}}));
  game.enter("next");
  game.enter("hall");
  EXPECT_EQ(G().FASE[9], 1);
  // When the preload ran there was no hotspot "a" for it to find, so the 5 was lost and the
  // counter keeps its default. The statement behind it ran all the same.
  EXPECT_EQ(game.hotspot("a")->VAR, 0);
}

TEST_F(RoomLoad, ADoorFadesOutAndEndsInTheNextRoom) {
  game.room_file(
      "hall",
      room("Hall",
           json::array({spot("door", 100, 100, {{"command", "FX=fade.out,1;room=next"}})})));
  game.enter("hall");
  until_effect_over();
  // The pointer gets a step to rest on the door before the click.
  game.point(150, 150);
  game.step();
  game.click();
  EXPECT_EQ(game.c().FX, "fade.out");
  // The fade takes one second, so two seconds of steps are plenty, and a fade that never ends
  // cannot hang the test.
  for (int i = 0; i < 2 * R && game.c().ROOM.text() != "next"; ++i) game.step();
  EXPECT_EQ(game.c().ROOM.text(), "next");
  game.step(3);
  EXPECT_EQ(game.c().ROOM_LOADED, 1);
  EXPECT_NE(game.hotspot("n1"), nullptr);
  EXPECT_EQ(game.hotspot("door"), nullptr);
  // "next" has not been visited before, so the door's fade gives way to a title card and not to a
  // fade in.
  EXPECT_EQ(game.c().FX, "title");
}

}  // namespace
}  // namespace gloam::testing
