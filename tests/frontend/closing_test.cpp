// The ways out of a night: into the settings room and back to where the player was, and the
// closing screen of an ending that returns to the title.
#include <string>

#include "frontend/fe_fixture.h"

namespace gloam::fetest {
namespace {

class Closing : public Game {
 protected:
  void SetUp() override {
    Game::SetUp();
    json db = database();
    db["nodes"].push_back({{"id", 60}, {"text", "Dawn#You walk out together.#Home."}});
    ASSERT_TRUE(data.content("db.json", db.dump(1)));
    content("ward", room("Ward Night", json::array()));
    content("reality", room("Settings Reality", json::array()));
  }
  static std::string read(const test::ReplayResult& r, const std::string& rel) {
    return test::TempDir::read_file(r.data_dir + "/" + rel);
  }
  static std::string settled() {
    return "until controller.ROOM_LOADED==1 600\nuntil controller.FX==\"\" 600\nstep 2\n";
  }
};

// From a story room the settings room is a step aside: the saved game keeps naming the story
// room, and "back" returns there. From the title, "back" returns to the title.
TEST_F(Closing, TheSettingsRoomReturnsToWhereItWasEntered) {
  test::ReplayResult story = play("step 5\nrun room=ward\n" + settled() +
                                  "run game=setting\n" + settled() + "dump\n" +
                                  "run game=back\n" + settled() + "dump\n");
  ASSERT_EQ(story.dumps.size(), 2u) << story.describe();
  EXPECT_EQ(story.dumps[0]["controller"]["ROOM"], "reality");
  EXPECT_NE(read(story, "save/game.ini").find("room=ward"), std::string::npos)
      << "Continue would still find the ward: " << read(story, "save/game.ini");
  EXPECT_EQ(story.dumps[1]["controller"]["ROOM"], "ward");

  test::ReplayResult title = play("until room==\"room_title\" 600\nstep 5\nrun game=setting\n" +
                                  settled() + "dump\nrun game=back\nstep 3\ndump\n");
  ASSERT_EQ(title.dumps.size(), 2u) << title.describe();
  EXPECT_EQ(title.dumps[0]["controller"]["ROOM"], "reality");
  EXPECT_EQ(title.dumps[1]["room"], "room_title");
  EXPECT_EQ(title.dumps[1]["controller"]["ROOM"], -1);
  EXPECT_FALSE(button(title.dumps[1], "New Game").is_null()) << "the title menu is back";
}

// The closing screen takes every press while it is up: the first ones are still the story's
// and change nothing, a later one starts the game again at the title.
TEST_F(Closing, AnEndingShowsItsScreenThenReturnsToTheTitle) {
  test::ReplayResult r = play("step 5\nrun room=ward\n" + settled() +
                              "run game=end,60\nstep 2\ndump draws\n"
                              "mouse 80 1020\nclick\nkey tap Escape\nstep 2\ndump\n"
                              "step 200\nclick\nstep 3\nuntil room==\"room_title\" 600\ndump\n");
  ASSERT_EQ(r.dumps.size(), 3u) << r.describe();
  const json& up = r.dumps[0];
  const auto endings = of_kind(up, "oEnding");
  ASSERT_EQ(endings.size(), 1u);
  EXPECT_EQ(endings[0]["fields"]["title"], "Dawn");
  EXPECT_EQ(endings[0]["fields"]["lines"], "You walk out together.\nHome.");
  bool title_drawn = false;
  for (const auto& d : up["draws"]) title_drawn |= d["op"] == "text" && d["text"] == "Dawn";
  EXPECT_TRUE(title_drawn);
  const json& early = r.dumps[1];
  EXPECT_EQ(early["room"], "room_default") << "an early press does not skip the ending";
  EXPECT_EQ(early["controller"]["inventory"], 0) << "nothing under the screen took the press";
  EXPECT_EQ(of_kind(early, "oEnding").size(), 1u);
  const json& back = r.dumps[2];
  EXPECT_EQ(back["room"], "room_title");
  EXPECT_TRUE(of_kind(back, "oEnding").empty());
  EXPECT_EQ(back["controller"]["ROOM"], -1);
}

}  // namespace
}  // namespace gloam::fetest
