// The title room end to end: the buttons and their disabled rules, new game and continue, the
// settings area and the settings file.
#include <string>

#include "frontend/fe_fixture.h"

namespace gloam::fetest {
namespace {

constexpr const char* CORRIDOR = "corridor";

// The three rooms are empty and exist only as destinations: the corridor for a new game, reality
// for the Settings button and ward for the saved game. The tests tell them apart by
// controller.ROOM, so the names must match those the game's commands lead to.
class Title : public Game {
 protected:
  void SetUp() override {
    Game::SetUp();
    content(CORRIDOR, room("Corridor", json::array()));
    content("reality", room("Reality", json::array()));
    content("ward", room("Ward", json::array()));
  }
  // Writes the smallest save that still has two files. game.ini names the room that Continue must
  // enter, and ward.ini is there so that a new game can be seen to remove the per-room file too,
  // not just game.ini. It is called before the replay starts, because the title's behaviour
  // depends on whether a save exists.
  void saved_game() {
    data.file("save/game.ini", "[GAME]\nkills=0\nroom=ward\n");
    data.file("save/ward.ini", "[ROOM]\nname=ward\nvisited=1\n");
  }
  // Looks in the folder the replay reports as its own, not in the fixture's `data`, so the answer
  // is about what the run left behind.
  static bool exists(const test::ReplayResult& r, const std::string& rel) {
    return fs::exists(fs::path(r.data_dir) / rel);
  }
  static std::string read(const test::ReplayResult& r, const std::string& rel) {
    return test::TempDir::read_file(r.data_dir + "/" + rel);
  }
};

TEST_F(Title, FirstRunWithoutSettingsIsFullScreenAtTheLargestSize) {
  test::ReplayResult r = play("step\ndump\n");
  ASSERT_EQ(r.dumps.size(), 1u) << r.describe();
  const json& d = r.dumps[0];
  EXPECT_EQ(d["room"], "room_title");
  EXPECT_EQ(d["window"]["fullscreen"], true);
  EXPECT_EQ(d["window"]["w"], 1920);
  EXPECT_EQ(d["window"]["h"], 1080);
  EXPECT_EQ(d["globals"]["VOLUME"], 1);
  EXPECT_EQ(d["controller"]["ROOM"], -1);
  // In each group the button of the setting in force is the disabled one: ON because the window is
  // full screen, 1920 × 1080 because that size is current. Continue is disabled for another
  // reason, the lack of a save.
  EXPECT_EQ(button(d, "ON")["fields"]["enabled"], 0);
  EXPECT_EQ(button(d, "OFF")["fields"]["enabled"], 1);
  EXPECT_EQ(button(d, "1920#x#1080")["fields"]["enabled"], 0);
  EXPECT_EQ(button(d, "1600#x#900")["fields"]["enabled"], 1);
  EXPECT_EQ(button(d, "Continue")["fields"]["enabled"], 0);
  EXPECT_EQ(button(d, "New Game")["fields"]["enabled"], 1);
}

// Every button of the table at its place: the four entries 76 apart, the sizes zigzagging.
TEST_F(Title, ButtonsStandWhereTheMenuPutsThem) {
  const json d = play("step\ndump\n").last();
  // Rows with y from 2080 down belong to the settings area, which lies in the same room and is
  // reached by moving the view to (0, 2000). The commands are compared as whole strings, so the
  // order of their statements counts as well.
  struct Row {
    const char* label;
    double x, y;
    const char* command;
    int box;
  } rows[] = {
      {"New Game", 1568, 600, "view=goto,0,0;game=new", 0},
      {"Continue", 1568, 676, "view=goto,0,0;game=continue", 0},
      {"Settings", 1568, 752, "view=goto,0,0;game=setting", 0},  // the settings room
      {"Exit", 1568, 828, "view=goto,0,0;game=exit", 0},
      {"Back", 80, 2080, "view=goto,0,0;setting=save", 0},
      {"Screen Size", 200, 2200, "", 0},
      {"1920#x#1080", 600, 2200, "setting=screen_size,1", 1},
      {"1600#x#900", 760, 2300, "setting=screen_size,2", 1},
      {"1366#x#768", 920, 2200, "setting=screen_size,3", 1},
      {"1280#x#720", 1080, 2300, "setting=screen_size,4", 1},
      {"1024#x#576", 1240, 2200, "setting=screen_size,5", 1},
      {"854#x#480", 1400, 2300, "setting=screen_size,6", 1},
      {"Full Screen", 200, 2500, "", 0},
      {"OFF", 600, 2500, "setting=fullscreen,0", 1},
      {"ON", 800, 2500, "setting=fullscreen,1", 1},
  };
  // The count catches a button that has no row here; the loop below catches a row that has no
  // button.
  EXPECT_EQ(of_kind(d, "oMenuButton").size(), std::size(rows));
  for (const Row& row : rows) {
    const json b = button(d, row.label);
    // A label that is not found must stop the test here, since the checks below read fields of the
    // object.
    ASSERT_TRUE(b.is_object()) << row.label;
    EXPECT_EQ(b["x"], row.x) << row.label;
    EXPECT_EQ(b["y"], row.y) << row.label;
    EXPECT_EQ(b["fields"]["command"], row.command) << row.label;
    EXPECT_EQ(b["fields"]["box"], row.box) << row.label;
    if (row.box == 1) {
      EXPECT_EQ(b["sprite"], "spr_Answers") << row.label;
      EXPECT_EQ(b["xscale"], 2) << row.label;
    }
  }
}

TEST_F(Title, ContinueWithoutASaveIsFadedAndOnlyComplains) {
  // (1568, 676) is the place of Continue in the table above. The first dump comes right after the
  // click and records the draws; the second, 60 steps later, shows that no delayed change of room
  // followed.
  test::ReplayResult r = play("mouse 1568 676\nstep\nclick\ndump draws\nstep 60\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u) << r.describe();
  // Counted over both dumps, so a repeated complaint during the 60 steps would fail too.
  EXPECT_EQ(sounds_played(r.dumps, "sound_error"), 1);
  const auto label = draws_of(r.dumps[0], "text", "Continue");
  ASSERT_EQ(label.size(), 1u);
  EXPECT_DOUBLE_EQ(label[0]["alpha"].get<double>(), 0.4);
  EXPECT_EQ(r.dumps[1]["room"], "room_title");
  EXPECT_EQ(r.dumps[1]["controller"]["FX"], "");
}

TEST_F(Title, ContinueWithASaveEntersItsRoom) {
  saved_game();
  // The command is issued directly, so this test does not depend on where the button stands or on
  // the view movement in front of its command.
  test::ReplayResult r = play("step\nrun game=continue\nstep 3\ndump\n");
  ASSERT_EQ(r.dumps.size(), 1u) << r.describe();
  EXPECT_EQ(r.dumps[0]["controller"]["ROOM"], "ward");
}

TEST_F(Title, NewGameWithoutASaveGoesStraightToTheCorridor) {
  test::ReplayResult r = play("step\nrun game=new\nstep 3\ndump\n");
  ASSERT_EQ(r.dumps.size(), 1u) << r.describe();
  // With no save there is no progress to lose, so the question must not appear.
  EXPECT_TRUE(r.dumps[0]["question"].is_null());
  EXPECT_EQ(r.dumps[0]["controller"]["ROOM"], CORRIDOR);
}

TEST_F(Title, NewGameOverASaveAsksAndYesRemovesTheWholeSave) {
  saved_game();
  // Goes through the real button, whose command moves the view before it starts the game. The
  // script therefore waits for the controller's effect to end and takes one more step before it
  // expects the question.
  test::ReplayResult r = play(
      "mouse 1568 600\nstep\nclick\nuntil controller.FX==\"\" 200\nstep\ndump\n"
      "answer yes\nstep 3\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u) << r.describe();
  EXPECT_EQ(r.dumps[0]["question"]["text"], "NEW GAME. you will lose all your progress");
  // While the question is open, DIALOG holds its id.
  EXPECT_EQ(r.dumps[0]["controller"]["DIALOG"], r.dumps[0]["question"]["id"]);
  EXPECT_EQ(r.dumps[1]["controller"]["ROOM"], CORRIDOR);
  EXPECT_FALSE(exists(r, "save/game.ini"));
  EXPECT_FALSE(exists(r, "save/ward.ini"));
}

TEST_F(Title, NewGameAnsweredNoKeepsTheSaveAndTheTitle) {
  saved_game();
  test::ReplayResult r = play("step\nrun game=new\nstep\nanswer no\nstep 3\ndump\n");
  ASSERT_EQ(r.dumps.size(), 1u) << r.describe();
  EXPECT_EQ(r.dumps[0]["room"], "room_title");
  EXPECT_TRUE(r.dumps[0]["question"].is_null());
  // The text is compared whole, so rewriting the save with other values would fail as well as
  // deleting it.
  EXPECT_EQ(read(r, "save/game.ini"), "[GAME]\nkills=0\nroom=ward\n");
  EXPECT_TRUE(exists(r, "save/ward.ini"));
}

// The new-game question's answers take a press anywhere on their 200 × 70 places, as they always
// have (Yes from (660, 580), No from (1060, 580)), and nowhere beside or between them; each is
// drawn on the menus' push plate, the one under the pointer lit.
TEST_F(Title, NewGameQuestionAnswersTakePressesWhereTheirPlatesAre) {
  // The far edges are exclusive. Yes covers x from 660 to 859 and y from 580 to 649, as 660 + 200
  // = 860 and 580 + 70 = 650 are the first values outside; No covers x from 1060 to 1259. The
  // first four cases are opposite corners of the two places, and the others lie just outside an
  // edge or in the gap.
  const struct {
    double x, y;
    const char* answer;  // "yes", "no" or "" for a press that answers nothing
  } cases[] = {{660, 580, "yes"}, {859, 649, "yes"}, {1060, 580, "no"}, {1259, 649, "no"},
               {659, 615, ""},    {860, 615, ""},    {960, 615, ""},    {1160, 650, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE("press at " + std::to_string(c.x) + ", " + std::to_string(c.y));
    // The question is asked only over a save, so each case lays one down before its run.
    saved_game();
    test::ReplayResult r = play("step\nrun game=new\nstep\nmouse " + std::to_string(c.x) + " " +
                                std::to_string(c.y) + "\nstep\nclick\nstep 3\ndump\n");
    ASSERT_EQ(r.dumps.size(), 1u) << r.describe();
    const json& d = r.dumps[0];
    const std::string answer = c.answer;
    // Each check compares two truth values, so a case tests both directions: an answer closes the
    // question and a miss leaves it open, and only Yes enters the corridor and removes the save.
    EXPECT_EQ(d["question"].is_null(), !answer.empty());
    EXPECT_EQ(d["controller"]["ROOM"] == CORRIDOR, answer == "yes");
    EXPECT_EQ(exists(r, "save/game.ini"), answer != "yes");
  }

  saved_game();
  // (1100, 600) lies inside the place of No, so exactly one of the two plates should be lit.
  test::ReplayResult shown = play("step\nrun game=new\nstep\nmouse 1100 600\nstep 2\ndump draws\n");
  ASSERT_EQ(shown.dumps.size(), 1u) << shown.describe();
  std::vector<json> plates;  // the answers', among the title's own buttons
  for (const json& p : draws_of(shown.dumps[0], "sprite_stretched", "spr_button"))
    plates.push_back(p);
  // The plates are told apart by drawing order alone, Yes before No.
  ASSERT_EQ(plates.size(), 2u);
  EXPECT_EQ(plates[0]["frame"], 0) << "Yes, at rest";
  EXPECT_EQ(plates[1]["frame"], 1) << "No, under the pointer";
}

TEST_F(Title, SettingsRoomAndExit) {
  test::ReplayResult setting = play("step\nrun game=setting\nstep 3\ndump\n");
  EXPECT_EQ(setting.last()["controller"]["ROOM"], "reality");
  // The values differ from the defaults, so an exit that saved default settings would show in the
  // comparison below.
  data.file(fs::path("config.ini").string(),
            "[CONFIG]\nvolume=0.5\nscreen_size=2\nscreen_full=0\n");
  saved_game();
  test::ReplayResult exit = play("step\nrun game=exit\nstep\n");
  // Leaving through the menu ends the program with code 4, while a replay that runs to the end of
  // its script gives 0.
  EXPECT_EQ(exit.exit_code, 4) << exit.describe();
  EXPECT_EQ(read(exit, "config.ini"), "[CONFIG]\nvolume=0.5\nscreen_size=2\nscreen_full=0\n");
  EXPECT_EQ(read(exit, "save/game.ini"), "[GAME]\nkills=0\nroom=ward\n");
}

// The size buttons are rebuilt with the new one disabled and the window changes at once; the
// file is written only by "Back".
TEST_F(Title, ScreenSizeChangesTheWindowAndTheFileOnlyOnBack) {
  test::ReplayResult r = play("step 2\ndump\nrun setting=screen_size,3\nstep\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u) << r.describe();
  const json &before = r.dumps[0], &after = r.dumps[1];
  EXPECT_EQ(after["window"]["w"], 1366);
  EXPECT_EQ(after["window"]["h"], 768);
  EXPECT_EQ(after["controller"]["config_screen_size"], 3);
  EXPECT_EQ(button(after, "1366#x#768")["fields"]["enabled"], 0);
  EXPECT_EQ(button(after, "1920#x#1080")["fields"]["enabled"], 1);
  // A new id for a button that has nothing to do with the size shows that the whole menu was
  // rebuilt; the equal count below shows that the old buttons did not stay beside the new ones.
  EXPECT_NE(button(after, "New Game")["id"], button(before, "New Game")["id"]);
  EXPECT_EQ(of_kind(after, "oMenuButton").size(), of_kind(before, "oMenuButton").size());
  // The rebuild starts the splash again at 180, and one step has passed since. Without the
  // restart, the count would already be at 178 after the third step.
  EXPECT_EQ(after["controller"]["splash"], 3 * 60 - 1);
  EXPECT_FALSE(exists(r, "config.ini"));

  // Back stands at y = 2080, outside the first view, so the script moves the view down, waits for
  // the movement to end and points in room coordinates. The click then runs both halves of Back's
  // command: the view returns to 0 and the file is written, with the untouched volume and
  // full-screen values beside the new size.
  test::ReplayResult back = play(
      "step 2\nrun setting=screen_size,3\nrun view=goto,0,2000\nuntil controller.FX==\"\" 200\n"
      "mouse-room 80 2080\nstep\nclick\nuntil controller.FX==\"\" 200\ndump\n");
  EXPECT_EQ(back.last()["view"][1], 0);
  EXPECT_EQ(read(back, "config.ini"), "[CONFIG]\nvolume=1\nscreen_size=3\nscreen_full=1\n");
}

TEST_F(Title, FullScreenOffIsAWindowOfTheChosenSize) {
  // Size 5 is 1024 × 576 in the menu. The file has no volume line, so this also starts from an
  // incomplete file.
  data.file("config.ini", "[CONFIG]\nscreen_size=5\nscreen_full=1\n");
  test::ReplayResult r = play("step\nrun setting=fullscreen,0\nstep\ndump\n");
  const json& d = r.last();
  EXPECT_EQ(d["window"]["fullscreen"], false);
  EXPECT_EQ(d["window"]["w"], 1024);
  EXPECT_EQ(button(d, "OFF")["fields"]["enabled"], 0);
  EXPECT_EQ(button(d, "ON")["fields"]["enabled"], 1);
  EXPECT_EQ(button(d, "1024#x#576")["fields"]["enabled"], 0);
}

TEST_F(Title, VolumeStaysWithinZeroAndOneInExactTenths) {
  // The first vol+ pushes against the top. Of the twelve vol- ten are enough to go from 1 to 0 and
  // two push against the bottom, and ten vol+ must then lead back to 1. The comparisons are exact:
  // adding 0.1 ten times in binary floating point gives slightly less than 1, so plain
  // accumulation would fail.
  test::ReplayResult r = play("step\nrun setting=vol+\nstep\ndump\n" +
                              test::repeat("run setting=vol-\n", 12) + "step\ndump\n" +
                              test::repeat("run setting=vol+\n", 10) + "step\ndump\n");
  ASSERT_EQ(r.dumps.size(), 3u) << r.describe();
  EXPECT_EQ(r.dumps[0]["globals"]["VOLUME"], 1);
  ASSERT_FALSE(r.dumps[0]["sounds"].empty());
  // The gain is sent to the sound side even when the volume was already at its limit.
  EXPECT_EQ(r.dumps[0]["sounds"].back(), (json{{"op", "gain"}, {"gain", 1}}));
  EXPECT_EQ(r.dumps[1]["globals"]["VOLUME"], 0);
  EXPECT_EQ(r.dumps[2]["globals"]["VOLUME"], 1);
}

// A settings file that is garbage, out of range, not numbers or not a file: no crash, and every
// unusable key takes its default (a size outside the table gives 1280 × 720 by design).
TEST_F(Title, BrokenSettingsFilesFallBackToTheDefaults) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: config.ini is a folder
    // `size` is the value the controller keeps, not the one the window uses: 9 and 2.5 stay as
    // read, while the window becomes 1280 × 720.
    double volume, size;
    bool full;
    int w, h;
  } cases[] = {
      {"garbage", "\x01\x02 not an ini ]]]\n=\n[[\n", 1, 1, true, 1920, 1080},
      {"not numbers", "[CONFIG]\nvolume=loud\nscreen_size=big\nscreen_full=yes\n", 1, 1, true, 1920,
       1080},
      {"out of range", "[CONFIG]\nvolume=7\nscreen_size=9\nscreen_full=5\n", 1, 9, true, 1280, 720},
      {"a fraction of a size", "[CONFIG]\nvolume=0.3\nscreen_size=2.5\nscreen_full=0\n", 0.3, 2.5,
       false, 1280, 720},
      {"a folder", nullptr, 1, 1, true, 1920, 1080},
  };
  for (const Case& c : cases) {
    // Each case has its own data folder, since config.ini is a file in some and a folder in
    // another. The fixture's data is not used, so the database has to be put in here.
    test::FixtureData fresh;
    ASSERT_TRUE(fresh.content("db.json", database().dump()));
    if (c.text)
      fresh.file("config.ini", c.text);
    else
      fs::create_directories(fs::path(fresh.path()) / "config.ini");
    // Saving is part of the test: it must not end the run with an error even where a folder stands
    // in the place of config.ini.
    test::ReplayResult r = test::run_replay("step\nrun setting=save\nstep\ndump\n",
                                            {.data = fresh.path(), .assets = assets.path()});
    ASSERT_EQ(r.exit_code, 0) << c.name << "\n" << r.describe();
    const json& d = r.last();
    EXPECT_DOUBLE_EQ(d["globals"]["VOLUME"].get<double>(), c.volume) << c.name;
    EXPECT_DOUBLE_EQ(d["controller"]["config_screen_size"].get<double>(), c.size) << c.name;
    EXPECT_EQ(d["window"]["fullscreen"], c.full) << c.name;
    EXPECT_EQ(d["window"]["w"], c.w) << c.name;
    EXPECT_EQ(d["window"]["h"], c.h) << c.name;
  }
}

// The splash covers the title opaquely for 1.5 seconds, then fades out over the next 1.5. The
// title room starts at the end of the first step; each later frame draws the splash once.
TEST_F(Title, SplashFadesOutAfterItsFirstHalf) {
  test::ReplayResult r = play("step 2\ndump draws\nstep 100\ndump draws\nstep 100\ndump draws\n");
  ASSERT_EQ(r.dumps.size(), 3u) << r.describe();
  // Gives -1 when the splash is not drawn at all, which keeps that apart from a splash drawn with
  // alpha 0.
  auto splash_alpha = [](const json& d) {
    auto p = draws_of(d, "picture", "bg_intro");
    return p.empty() ? -1.0 : p[0]["alpha"].get<double>();
  };
  EXPECT_DOUBLE_EQ(splash_alpha(r.dumps[0]), 1);
  // After 102 steps the splash has been drawn 101 times, which leaves 79 of its 180 frames. Alpha
  // is the rest divided by 90, so 79 / 90 is about 0.88; above 90 it stays at 1, as in the first
  // dump.
  EXPECT_NEAR(splash_alpha(r.dumps[1]), (180 - 101) / 90.0, 1e-9);
  EXPECT_EQ(splash_alpha(r.dumps[2]), -1);
  EXPECT_EQ(r.dumps[2]["controller"]["splash"], 0);
}

}  // namespace
}  // namespace gloam::fetest
