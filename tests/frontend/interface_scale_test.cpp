// The larger interface, played through gloam-replay: a press on the part a button only covers
// at the larger size takes effect there and nowhere else, a press beside it does nothing; the
// size is kept in "config.ini" (older files' "large_text" still counts); and the countdown waits
// while the player is in the settings room.
#include <string>

#include "frontend/fe_fixture.h"

namespace gloam::fetest {
namespace {

constexpr const char* SIZES[] = {"normal", "large", "largest"};

class InterfaceScale : public Game {
 protected:
  void SetUp() override {
    Game::SetUp();
    json db = database();
    db["items"].push_back({{"id", 20}, {"name", "rope"}, {"look", "A rope."}, {"image.index", 20}});
    ASSERT_TRUE(data.content("db.json", db.dump(1)));
    content("ward", room("Ward Night", json::array()));
    content("reality", room("Settings Reality", json::array()));
    json node = {{"id", 1}, {"text", "Who goes there?"}};
    const char* names[] = {"", "Ann", "Bo", "Cy", "Di"};
    for (int i = 1; i <= 4; ++i) {
      const std::string k = "choice." + std::to_string(i);
      node[k] = 0;
      node[k + ".name"] = names[i];
      node[k + ".command"] = "fase=" + std::to_string(i) + ",1";
    }
    ASSERT_TRUE(data.content("dialogs/ward.json", json{{"nodes", json::array({node})}}.dump(1)));
  }
  void config(const std::string& keys) {
    data.file("config.ini", "[CONFIG]\nvolume=1\nscreen_size=1\nscreen_full=1\n" + keys);
  }
  void size(int s) { config("text_speed=3\ninterface_scale=" + std::to_string(s) + "\n"); }
  test::ReplayResult in_ward(const std::string& body) {
    return play(
        "step 5\nrun room=ward\nuntil controller.ROOM_LOADED==1 600\n"
        "until controller.FX==\"\" 600\nstep 3\n" +
        body);
  }
  static std::string read(const test::ReplayResult& r, const std::string& rel) {
    return test::TempDir::read_file(r.data_dir + "/" + rel);
  }
  static std::string click_at(double x, double y) {
    return "mouse " + std::to_string(x) + " " + std::to_string(y) + "\nclick\nstep 2\ndump\n";
  }
};

struct Press {
  int size;     // interface_scale
  double x, y;  // where, in view pixels
  bool effect;  // whether the press reaches the button
  const char* why;
};

// The menu button keeps to the bottom-left corner: 160 × 120 at the normal size, half as large
// again at the largest, so (200, 930) is on it only there; (250, 930) is beside it at any size.
TEST_F(InterfaceScale, HudButtonTakesPressesWhereItIsDrawn) {
  const Press cases[] = {{0, 200, 930, false, "beside the normal button"},
                         {2, 200, 930, true, "on the enlarged part"},
                         {2, 250, 930, false, "beside the enlarged button"},
                         {0, 100, 1000, true, "on the normal button"}};
  for (const Press& p : cases) {
    SCOPED_TRACE(std::string(SIZES[p.size]) + ": " + p.why);
    size(p.size);
    test::ReplayResult r = in_ward(click_at(p.x, p.y));
    ASSERT_FALSE(r.dumps.empty()) << r.describe();
    EXPECT_EQ(r.last()["controller"]["inventory"], p.effect ? 1 : 0);
  }
}

// At the large size the items page grows by a quarter about (230, 200): slot 0's square spans
// 430..566.25 across and 750..886.25 down, slot 1's starts at 578.75.
TEST_F(InterfaceScale, InventorySquareTakesPressesWhereItIsDrawn) {
  const Press cases[] = {{0, 560, 880, false, "below the normal grid"},
                         {1, 560, 880, true, "on the enlarged part of slot 0"},
                         {1, 572, 880, false, "in the gap after the enlarged slot 0"},
                         {1, 440, 700, false, "on the normal slot 0, above the enlarged one"}};
  for (const Press& p : cases) {
    SCOPED_TRACE(std::string(SIZES[p.size]) + ": " + p.why);
    size(p.size);
    test::ReplayResult r = in_ward(
        "run item=add,20\nuntil controller.WAIT==0 600\nstep 2\n"
        "key tap Escape\nstep 2\n" +
        click_at(p.x, p.y));
    ASSERT_FALSE(r.dumps.empty()) << r.describe();
    ASSERT_EQ(r.last()["controller"]["inventory"], 1);
    EXPECT_EQ(r.last()["controller"]["item"], p.effect ? 0 : -1);
  }
}

// The answers grow together about the middle of their lowest edge (960, 734). The top answer's
// plate (96 × 84 about (960, 594) at the normal size) lies about (960, 524) at the largest, half
// as large again; (960, 600) is then between the four plates.
TEST_F(InterfaceScale, AnswerPlateTakesPressesWhereItIsDrawn) {
  const Press cases[] = {{0, 1020, 470, false, "above the normal top answer"},
                         {2, 1020, 470, true, "on the enlarged part of the top answer"},
                         {2, 960, 600, false, "where the normal top answer was"},
                         {0, 960, 600, true, "on the normal top answer"}};
  for (const Press& p : cases) {
    SCOPED_TRACE(std::string(SIZES[p.size]) + ": " + p.why);
    size(p.size);
    test::ReplayResult r = in_ward("run dialog=show,1\nstep 10\n" + click_at(p.x, p.y));
    ASSERT_FALSE(r.dumps.empty()) << r.describe();
    EXPECT_EQ(r.last()["globals"]["FASE"][1], p.effect ? 1 : 0);
    EXPECT_EQ(r.last()["dialog"].is_null(), p.effect) << "the answer closes the dialog";
    for (int other = 2; other <= 4; ++other) EXPECT_EQ(r.last()["globals"]["FASE"][other], 0);
  }
}

// An action menu's label box grows with its label: at the largest, 180 across and 22.5 up and
// down from the anchor, which itself moves out from the menu's centre.
TEST_F(InterfaceScale, ActionMenuLabelTakesReleasesWhereItIsDrawn) {
  content("ward", room("Ward Night", json::array({{{"type", "OBJECT"},
                                                   {"x", 600},
                                                   {"y", 500},
                                                   {"sprite", "hotspot"},
                                                   {"title", "PULL"},
                                                   {"command", "fase=9,1"}}})));
  // The press opens the menu at (600, 470); "PULL" is its row 2, whose anchor lies 60 across and
  // 20 up from the centre at the normal size (660, 450), 90 and 30 at the largest (690, 440).
  const Press cases[] = {{0, 780, 450, true, "at the end of the normal box"},
                         {0, 800, 450, false, "past the normal box"},
                         {2, 860, 450, true, "on the enlarged box"},
                         {2, 675, 450, false, "before the moved anchor"}};
  for (const Press& p : cases) {
    SCOPED_TRACE(std::string(SIZES[p.size]) + ": " + p.why);
    size(p.size);
    test::ReplayResult r = in_ward("mouse 650 550\nclick\nstep 2\nmouse " + std::to_string(p.x) +
                                   " " + std::to_string(p.y) +
                                   "\npress left\nstep\n"
                                   "release left\nstep 2\ndump\n");
    ASSERT_FALSE(r.dumps.empty()) << r.describe();
    EXPECT_EQ(r.last()["globals"]["FASE"][9], p.effect ? 1 : 0);
  }
}

// Changed in the settings room: applied at once (the buttons grow), written at once and read at
// the next start. A value the game has no size for gives the normal size; a file of an older
// version that said "large_text=1" starts large, and that key is kept in step.
TEST_F(InterfaceScale, KeptInTheSettingsFile) {
  test::ReplayResult room = play(
      "step 5\nrun game=setting\nuntil controller.ROOM_LOADED==1 600\nstep 2\ndump\n"
      "run setting=interface_scale,2\nstep\ndump\n");
  ASSERT_EQ(room.dumps.size(), 2u) << room.describe();
  const json before = button(room.dumps[0], "Interface: normal");
  const json after = button(room.dumps[1], "Interface: largest");
  ASSERT_FALSE(before.is_null());
  ASSERT_FALSE(after.is_null()) << "the buttons say so";
  EXPECT_EQ(before["xscale"], 1);
  EXPECT_EQ(after["xscale"], 1.5) << "and grow at once";
  EXPECT_NE(read(room, "config.ini").find("interface_scale=2\n"), std::string::npos);
  EXPECT_EQ(read(room, "config.ini").find("large_text"), std::string::npos);

  const struct {
    const char* keys;
    const char* label;
  } files[] = {{"interface_scale=2\n", "Interface: largest"},
               {"interface_scale=7\n", "Interface: normal"},
               {"interface_scale=large\n", "Interface: normal"},
               {"large_text=1\n", "Interface: large"},
               {"large_text=1\ninterface_scale=0\n", "Interface: normal"}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.keys);
    config(f.keys);
    test::ReplayResult next =
        play("step 5\nrun game=setting\nuntil controller.ROOM_LOADED==1 600\nstep 2\ndump\n");
    ASSERT_FALSE(next.dumps.empty()) << next.describe();
    EXPECT_FALSE(button(next.last(), f.label).is_null());
  }

  config("large_text=1\n");
  test::ReplayResult old = play("step 5\nrun setting=large_text,0\nstep\n");
  const std::string file = read(old, "config.ini");
  EXPECT_NE(file.find("large_text=0\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("interface_scale"), std::string::npos) << "the default is not written";
}

// The title's menu grows down from its first entry and stays inside the view.
TEST_F(InterfaceScale, TitleMenuGrowsDownFromItsFirstEntry) {
  size(2);
  test::ReplayResult r = play("step 5\ndump\n");
  ASSERT_FALSE(r.dumps.empty()) << r.describe();
  const struct {
    const char* label;
    double y;
  } rows[] = {{"New Game", 600}, {"Continue", 714}, {"Settings", 828}, {"Exit", 942}};
  for (const auto& row : rows) {
    const json b = button(r.last(), row.label);
    ASSERT_FALSE(b.is_null()) << row.label;
    EXPECT_EQ(b["x"], 1568) << row.label;
    EXPECT_EQ(b["y"], row.y) << row.label;
    EXPECT_EQ(b["xscale"], 1.5) << row.label;
    EXPECT_LE(b["bbox"][3].get<double>(), 1080) << row.label;
  }
}

// The settings room is no part of the night: the countdown neither runs nor shows there, and
// goes on from where it stood when the player is back in the story.
TEST_F(InterfaceScale, CountdownWaitsInTheSettingsRoom) {
  config("");
  test::ReplayResult r = in_ward(
      "run timer=30\nstep 130\ndump\nrun game=setting\n"
      "until controller.ROOM==\"reality\" 600\nuntil controller.ROOM_LOADED==1 600\nstep\ndump\n"
      "step 300\ndump draws\nrun game=back\nuntil controller.ROOM==\"ward\" 600\n"
      "until controller.ROOM_LOADED==1 600\nstep\ndump\nstep 130\ndump draws\n");
  ASSERT_EQ(r.dumps.size(), 5u) << r.describe();
  const double ward = r.dumps[0]["controller"]["TIMER"],
               entered = r.dumps[1]["controller"]["TIMER"];
  EXPECT_LT(ward, 30) << "it ran in the ward";
  EXPECT_GT(entered, 20);
  const json& settings = r.dumps[2];
  EXPECT_EQ(settings["controller"]["TIMER"], entered) << "five seconds in the settings room";
  EXPECT_TRUE(draws_of(settings, "text", "0:" + std::to_string(static_cast<int>(entered))).empty());
  const double back = r.dumps[3]["controller"]["TIMER"], later = r.dumps[4]["controller"]["TIMER"];
  EXPECT_EQ(back, entered);
  EXPECT_LE(later, back - 2) << "it goes on in the story";
  EXPECT_FALSE(draws_of(r.dumps[4], "text", "0:" + std::to_string(static_cast<int>(later))).empty())
      << "and shows again";
}

}  // namespace
}  // namespace gloam::fetest
