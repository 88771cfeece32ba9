// Alt+Enter switches full screen on and off, in the title room and in a story room, and the
// choice is kept in "config.ini".
#include <gtest/gtest.h>

#include "support/replay_harness.h"
#include "support/temp_dir.h"

namespace gloam {
namespace {

using json = nlohmann::json;

// Plays one scripted session through the title room and a story room, pressing Alt+Enter three
// times and Enter alone once, and checks the window state in the five dumps taken on the way. The
// helper returns a pointer into the dump it was given, so it is good only while the replay result
// lives.
const json* button(const json& dump, const std::string& label) {
  for (const json& i : dump["instances"])
    if (i["kind"] == "oMenuButton" && i["fields"]["label"] == label) return &i;
  return nullptr;
}

TEST(FullScreenKey, AltEnterTogglesTheWindowAndKeepsTheChoice) {
  const std::string toggle = "key press Alt\nkey tap Enter\nkey release Alt\nstep\ndump\n";
  test::ReplayResult r = test::run_replay("until room==\"room_title\" 600\nstep\ndump\n" + toggle +
                                          toggle + "run room=corridor\n"
                                          "until controller.ROOM_LOADED==1 600\n" + toggle +
                                          "key tap Enter\nstep\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 5u);
  // Dump 0 is the state before any key, dumps 1 to 3 follow one Alt+Enter each, and dump 4 follows
  // Enter without Alt, which must change nothing.
  const bool expected[] = {true, false, true, false, false};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(r.dumps[i]["window"]["fullscreen"], expected[i]) << "dump " << i;
  ASSERT_NE(button(r.dumps[1], "OFF"), nullptr);
  EXPECT_EQ((*button(r.dumps[1], "OFF"))["fields"]["enabled"], 0) << "the title shows the change";
  EXPECT_EQ((*button(r.dumps[1], "ON"))["fields"]["enabled"], 1);
  EXPECT_EQ(r.dumps[3]["room"], "room_default");
  EXPECT_EQ(r.dumps[3]["controller"]["config_screen_full"], 0);
  EXPECT_NE(test::TempDir::read_file(r.data_dir + "/config.ini").find("screen_full=0"),
            std::string::npos);
}

}  // namespace
}  // namespace gloam
