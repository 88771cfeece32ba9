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

// The closing screen over a picture: the picture comes up under the words (drawn after the
// black, before the ending's name), dimmed; a name of no picture, and the form without one,
// keep the words over black, the first with one line in the log.
TEST_F(Closing, AnEndingDrawsItsPictureUnderTheWords) {
  struct Case {
    const char* command;
    const char* picture;  // the asset drawn under the words, "" for black
    const char* logged;   // a log line the ending writes, "" for none
  };
  const Case cases[] = {
      {"game=end,60,room", "bg_room", ""},
      {"game=end,60,nowhere", "", "ending: no picture bg_nowhere"},
      {"game=end,60", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    test::ReplayResult r = play("step 5\nrun room=ward\n" + settled() + "dump\nrun " + c.command +
                                "\nstep 150\ndump draws\n");
    ASSERT_EQ(r.dumps.size(), 2u) << r.describe();
    const json& up = r.dumps[1];
    const auto endings = of_kind(up, "oEnding");
    ASSERT_EQ(endings.size(), 1u);
    const json& fields = endings[0]["fields"];
    ASSERT_TRUE(fields.contains("picture")) << fields.dump();
    EXPECT_EQ(fields["picture"],
              *c.picture ? json(std::string(c.picture).substr(3)) : json());
    // the closing screen's own draws: from its black over the whole view to the ending's name
    const json& draws = up["draws"];
    int title = -1, black = -1, picture = -1;
    for (int i = 0; i < static_cast<int>(draws.size()) && title < 0; ++i)
      if (draws[i]["op"] == "text" && draws[i]["text"] == "Dawn") title = i;
    ASSERT_GE(title, 0) << "the ending's name is drawn";
    for (int i = 0; i < title; ++i) {
      const json& d = draws[i];
      if (d["op"] == "rect" && d["color"] == 0 && d["alpha"] == 1 &&
          d["x2"].get<double>() - d["x"].get<double>() == 1920)
        black = i;
    }
    ASSERT_GE(black, 0) << "the room is put out first";
    for (int i = black + 1; i < title; ++i) {
      const json& d = draws[i];
      if (d["op"] != "picture_stretched") continue;
      EXPECT_EQ(picture, -1) << "one picture under the words";
      picture = i;
      EXPECT_EQ(d["asset"], c.picture);
      EXPECT_LT(d["color"].get<int>(), 0xFFFFFF) << "the picture is dimmed under the words";
      EXPECT_EQ(d["alpha"], 1) << "faded up with the black";
      EXPECT_EQ(d["w"], 1920);
      EXPECT_EQ(d["h"], 1080);
    }
    EXPECT_EQ(picture >= 0, *c.picture != 0) << "a picture between the black and the words";
    bool logged = false;
    for (const auto& line : up["log"])
      logged |= line.get<std::string>().find("ending: no picture") != std::string::npos &&
                (*c.logged == 0 || line == c.logged);
    EXPECT_EQ(logged, *c.logged != 0) << up["log"].dump();
  }
}

}  // namespace
}  // namespace gloam::fetest
