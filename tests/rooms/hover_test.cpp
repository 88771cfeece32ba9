// The cursor gives up its hover look when the thing under it goes away: a hotspot that deletes
// itself when taken, a door or an arrow whose room is left while the pointer still rests on it.
#include <gtest/gtest.h>

#include <string>

#include "rooms/room_replay.h"

namespace gloam::testing {
namespace {

constexpr int RED = 255, WHITE = 0xFFFFFF;

class Hover : public RoomReplay {
 protected:
  static int frame(const json& dump) { return dump["controller"]["cursor_frame"]; }
  // The colour the cursor was drawn in at (x, y), or -1 when it was not drawn there.
  static int cursor_blend(const json& dump, double x, double y) {
    for (const auto& d : dump["draws"])
      if (d["op"] == "sprite" && d["asset"] == "spr_cursor" && d["x"] == x && d["y"] == y)
        return d["color"];
    return -1;
  }
};

constexpr const char* ENTER = "run room=hall\nstep 3\nuntil controller.FX==\"\" 400\n";

TEST_F(Hover, ATakenHotspotLeavesTheCursorPlain) {
  content("hall", room("Hall", json::array({spot("torch", 100, 100,
                                                 {{"command", "fase=2,1;obj=self,delete"}})})));
  test::ReplayResult r = play(std::string(ENTER) +
                              "mouse 150 150\nstep 2\ndump\nclick\nstep 2\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_EQ(frame(r.dumps[0]), 4) << "over a hotspot with a command";
  EXPECT_EQ(r.dumps[1]["globals"]["FASE"][2], 1) << "the hotspot was taken";
  EXPECT_EQ(frame(r.dumps[1]), 0);
}

// Leaving the room by a door or an arrow: the pointer has not moved, yet the next room shows the
// plain white cursor, also after a room whose spot under the pointer is itself plain.
struct ExitCase {
  const char* what;
  json exit;
  int hover_frame, hover_blend;
};

TEST_F(Hover, LeavingARoomFromUnderThePointerResetsTheCursor) {
  const ExitCase cases[] = {
      {"door", spot("exit", 100, 100, {{"command", "FX=fade.out,0.2;room=next"}}), 4, WHITE},
      {"arrow",
       json{{"type", "oNav"}, {"id", "exit"}, {"x", 100}, {"y", 100}, {"scale.x", 3},
            {"scale.y", 3}, {"command", "FX=fade.out,0.2;room=next"}},
       2, RED},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.what);
    content("hall", room("Hall", json::array({c.exit})));
    content("next", room("Next", json::array({spot("plain", 100, 100)})));
    test::ReplayResult r = play(std::string(ENTER) +
                                "mouse 150 150\nstep 2\ndump draws\nclick\n"
                                "until controller.ROOM==\"next\" 300\n"
                                "until controller.ROOM_LOADED==1 10\nstep 5\ndump draws\n");
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(frame(r.dumps[0]), c.hover_frame);
    EXPECT_EQ(cursor_blend(r.dumps[0], 150, 150), c.hover_blend);
    EXPECT_EQ(frame(r.dumps[1]), 0);
    EXPECT_EQ(cursor_blend(r.dumps[1], 150, 150), WHITE);
  }
}

}  // namespace
}  // namespace gloam::testing
