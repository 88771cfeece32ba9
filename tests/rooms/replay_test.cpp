// Rooms played end to end through gloam-replay, as a player's input script: a first visit with
// its title card, a door into the next room, a revisit, the action menu and a switched-off arrow.
#include <gtest/gtest.h>

#include <string>

#include "rooms/room_replay.h"

namespace gloam::testing {
namespace {

// The helpers search the JSON of one dump. The whole script has already run by then, so a test
// compares stored snapshots and never a live game.
class Replay : public RoomReplay {
 protected:
  // The dumped instance with that ID, or null.
  static json instance(const json& dump, const std::string& id) {
    // An instance without an ID reads as the empty string, so it is passed over instead of
    // throwing. The first match wins.
    for (const auto& i : dump["instances"])
      if (i.value("ID", "") == id) return i;
    // nullptr turns into a JSON null, so a test can use is_null() to show that a hotspot is gone,
    // and is_object() before it reads fields.
    return nullptr;
  }
  static int count_kind(const json& dump, const std::string& kind) {
    int n = 0;
    for (const auto& i : dump["instances"]) n += i.value("kind", "") == kind;
    return n;
  }
};

TEST_F(Replay, AFirstVisitThenADoorIntoTheNextRoom) {
  content("hall",
          room("Dark Old Hall",
               json::array({spot("door", 100, 100, {{"command", "FX=fade.out,1;room=next"}})}),
               {{"command", "fase=1,1"}}));
  content("next", room("Next", json::array({spot("n1", 10, 10)})));
  // The four dumps catch the title card while it runs, the room once the title is over, the state
  // just after the click, and the next room. The numbers behind "until" are step limits: 200
  // leaves ample time for the one-second fade.
  test::ReplayResult r = play(
      "run room=hall\nstep 3\ndump\n"
      "until controller.FX==\"\" 400\ndump\n"
      "mouse 150 150\nstep\nclick\ndump\n"
      "until controller.ROOM==\"next\" 200\nuntil controller.ROOM_LOADED==1 10\nstep 2\ndump\n");
  // The checks below index the dumps directly, so a script that yields fewer must end the test
  // here.
  ASSERT_EQ(r.dumps.size(), 4u);
  const json& card = r.dumps[0];
  EXPECT_EQ(card["room"], "room_default");
  EXPECT_EQ(card["controller"]["FX"], "title");
  // The name is split into words: "Dark" goes to the first line, "Old" to the second, and "Hall"
  // to neither.
  EXPECT_EQ(card["controller"]["FX_text"], "Dark");
  EXPECT_EQ(card["controller"]["FX_text2"], "Old");
  // The room's own command comes first and room.loaded=true is joined on behind it with a
  // semicolon.
  EXPECT_EQ(card["controller"]["ROOM_COMMAND"], "fase=1,1;room.loaded=true");
  EXPECT_EQ(count_kind(card, "oPlayer"), 1);
  // The door already exists while the card is up, so the room is populated behind the title. The
  // object check must come first, as a const JSON null cannot be indexed.
  const json door = instance(card, "door");
  ASSERT_TRUE(door.is_object());
  // The identity reads kind, x, y, depth, sprite. The last part is -1 here because it is taken
  // before the entry's sprite is applied.
  EXPECT_EQ(door["NAME"], "OBJECT,100,100,0,-1");
  EXPECT_EQ(door["command"], "FX=fade.out,1;room=next");
  // The room command has run by the time the title is over, and it ran as the controller, which
  // the dump writes as SYSTEM.
  EXPECT_EQ(r.dumps[1]["globals"]["FASE"][1], 1);
  EXPECT_EQ(r.dumps[1]["controller"]["caller"], "SYSTEM");
  // The click starts the fade at once, while room=next behind it waits for the fade to end.
  EXPECT_EQ(r.dumps[2]["controller"]["FX"], "fade.out");
  const json& next = r.dumps[3];
  EXPECT_EQ(next["controller"]["ROOM"], "next");
  EXPECT_TRUE(instance(next, "n1").is_object());
  EXPECT_TRUE(instance(next, "door").is_null());
}

// A hotspot's wait resumes on behalf of the hotspot ("self" is the hotspot); when the hotspot is
// deleted before the alarm, the rest runs as the controller instead.
TEST_F(Replay, AWaitResumesAsItsHotspotOrAsTheControllerWhenTheHotspotIsGone) {
  content("hall", room("Hall", json::array({spot("keep", 100, 100,
                                                 {{"command", "wait=2;obj=self,var+,1"}}),
                                            spot("lost", 600, 100,
                                                 {{"command", "wait=2;fase=5,1"}})})));
  const std::string enter = "run room=hall\nstep 3\nuntil controller.FX==\"\" 400\n";
  // At 60 steps a second wait=2 lasts 120 steps, so 125 steps end a little after the alarm.
  test::ReplayResult kept = play(enter + "mouse 150 150\nstep\nclick\nstep 125\ndump\n");
  ASSERT_EQ(kept.dumps.size(), 1u);
  // If the hotspot were missing, instance() would give null and this would fail as a plain
  // mismatch, since null never equals 1.
  EXPECT_EQ(instance(kept.last(), "keep")["VAR"], 1) << "the rest ran as the hotspot";
  // The first dump proves that the wait began on behalf of the hotspot. Only then is the hotspot
  // deleted, with the wait still pending.
  test::ReplayResult lost = play(enter +
                                 "mouse 650 150\nstep\nclick\ndump\n"
                                 "run obj=lost,delete\nstep 125\ndump\n");
  ASSERT_EQ(lost.dumps.size(), 2u);
  EXPECT_EQ(lost.dumps[0]["controller"]["caller"], "OBJECT");
  EXPECT_EQ(lost.dumps[0]["controller"]["WAIT"], 1);
  EXPECT_TRUE(instance(lost.last(), "lost").is_null());
  EXPECT_EQ(lost.last()["globals"]["FASE"][5], 1);
  EXPECT_EQ(lost.last()["controller"]["caller"], "SYSTEM");
  EXPECT_EQ(lost.last()["controller"]["WAIT"], 0);
}

TEST_F(Replay, ARevisitPutsTheRoomBackAsItWasLeft) {
  content("hall", room("Hall", json::array({spot("gone", 100, 100), spot("moved", 300, 100),
                                            spot("deep", 500, 100)})));
  content("next", room("Next", json::array()));
  test::ReplayResult r = play(
      "run room=hall\nstep 3\n"
      "run obj=gone,delete;obj=moved,pos,350,420;obj=deep,z,9\n"
      "run room=next\nstep 3\nrun room=hall\nstep 3\ndump\n");
  ASSERT_EQ(r.dumps.size(), 1u);
  const json& d = r.dumps[0];
  EXPECT_EQ(d["controller"]["ROOM_VISITED"], 1);
  EXPECT_EQ(d["controller"]["FX"], "fade.in");
  EXPECT_TRUE(instance(d, "gone").is_null());
  // Depth is part of the identity, so after z,9 the hotspot no longer has the one it was loaded
  // with and does not come back.
  EXPECT_TRUE(instance(d, "deep").is_null());
  const json moved = instance(d, "moved");
  ASSERT_TRUE(moved.is_object());
  EXPECT_EQ(moved["x"], 350);
  // The target equals the position, so the restored hotspot has nowhere left to glide.
  EXPECT_EQ(moved["move_x"], 350);
  bool logged = false;
  for (const auto& l : d["log"]) logged |= l == "NAME [OBJECT,100,100,0,spr_box].delete";
  EXPECT_TRUE(logged);
}

TEST_F(Replay, TheActionMenuChoosesByRelease) {
  content("hall",
          room("Hall", json::array({spot("chest", 400, 400,
                                         {{"title", "Open"}, {"item", 5}, {"command", "fase=3,1"}}),
                                    spot("box", 400, 700, {{"title", "Shake"}})})));
  // The chest menu is opened by a press, and the choice is made by moving to a row before the
  // release. For the box the button is released where it was pressed, which leaves the menu open.
  test::ReplayResult r = play(
      "run room=hall\nstep 3\nuntil controller.FX==\"\" 400\n"
      "mouse 450 450\nstep\npress left\nstep\ndump\n"
      "mouse 470 350\nrelease left\nstep\ndump\n"
      "mouse 450 750\nstep\npress left\nstep\nrelease left\nstep\ndump\n");
  ASSERT_EQ(r.dumps.size(), 3u);
  ASSERT_EQ(count_kind(r.dumps[0], "oMenu"), 1);
  json rows;
  for (const auto& i : r.dumps[0]["instances"])
    if (i["kind"] == "oMenu") rows = i["fields"]["command"];
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "LOOK AT");
  EXPECT_EQ(rows[1][0], "Open");
  EXPECT_EQ(rows[2][0], "DO NOTHING");
  EXPECT_EQ(count_kind(r.dumps[1], "oMenu"), 0);
  // Releasing on the "Open" row ran the chest's command and closed the menu.
  EXPECT_EQ(r.dumps[1]["globals"]["FASE"][3], 1);
  for (const auto& i : r.dumps[2]["instances"]) {
    if (i["kind"] == "oMenu") {
      EXPECT_EQ(i["fields"]["command"][0][0], "") << "two entries";
    }
  }
  // The loop above checks nothing when there is no menu, so this count is what gives it force.
  EXPECT_EQ(count_kind(r.dumps[2], "oMenu"), 1);
}

TEST_F(Replay, ASwitchedOffArrowIgnoresThePointer) {
  content(
      "hall",
      room("Hall",
           json::array({json{
               {"type", "oNav"}, {"id", "left"}, {"x", 0}, {"y", 0}, {"command", "fase=4,1"}}})));
  // Each time nav is switched, the pointer is moved away and back, so that it enters the arrow
  // anew under the new setting.
  test::ReplayResult r = play(
      "run room=hall\nstep 3\nuntil controller.FX==\"\" 400\nrun nav=0\n"
      "mouse 900 500\nstep\nmouse 30 500\nstep\nclick\ndump\n"
      "run nav=1\nmouse 900 500\nstep\nmouse 30 500\nstep\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0]["controller"]["cursor_frame"], 0);
  EXPECT_EQ(r.dumps[0]["globals"]["FASE"][4], 0);
  const json arrow = instance(r.dumps[0], "left");
  // The entry gives no scale, so these are the arrow's own defaults. Both values are exact in
  // binary, which makes plain equality sound.
  EXPECT_EQ(arrow["xscale"], 1.875);
  EXPECT_EQ(arrow["yscale"], 33.75);
  // Frame 2 is the arrow's hover look, and frame 0 above is the plain cursor.
  EXPECT_EQ(r.dumps[1]["controller"]["cursor_frame"], 2);
}

TEST_F(Replay, AMissingRoomIsFatal) {
  test::ReplayResult r = test::run_replay("run room=nowhere\nstep 2\n",
                                          {.data = data.path(), .assets = assets.path()});
  EXPECT_EQ(r.exit_code, 3) << r.describe();
  // The script asks for no dump, so the one read here is written by the fatal end itself.
  ASSERT_FALSE(r.dumps.empty());
  EXPECT_EQ(r.dumps.back()["fatal"], "ERROR 31: Parser error");
}

}  // namespace
}  // namespace gloam::testing
