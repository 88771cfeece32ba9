// The larger interface, played through gloam-replay: a press on the part a button only covers
// at the larger size takes effect there and nowhere else, a press beside it does nothing; the
// size is kept in "config.ini" (older files' "large_text" still counts); and the countdown waits
// while the player is in the settings room.
#include <algorithm>
#include <fstream>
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
    const json spoken = {{"id", 2},
                         {"text", "Still here."},
                         {"char.1", "Ann"},
                         {"char.active", 1},
                         {"choice.1", 0},
                         {"choice.1.name", "Go"},
                         {"choice.1.info", "Out of the ward."}};
    ASSERT_TRUE(
        data.content("dialogs/ward.json", json{{"nodes", json::array({node, spoken})}}.dump(1)));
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

// At the large size the items page grows about (230, 200) by 1560 / 1340 (as far as keeps it clear
// of the radar): slot 0's square spans 416.3..543.2 across and 712.2..839.1 down, slot 1's starts
// at 554.8; at the normal size (504, 754) lies in the gaps between the squares.
TEST_F(InterfaceScale, InventorySquareTakesPressesWhereItIsDrawn) {
  const Press cases[] = {{0, 504, 754, false, "between the squares of the normal grid"},
                         {1, 504, 754, true, "on the enlarged part of slot 0"},
                         {1, 549, 754, false, "in the gap after the enlarged slot 0"},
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

// On the normal interface each label of a menu at (600, 470) takes the release at the corners of
// its box, which lie where they always have now that the label sits on a plate, and not one pixel
// past them; the plate under each label is the menus' push plate, lit while the pointer is on
// its box.
TEST_F(InterfaceScale, ActionMenuLabelsOnPlatesKeepTheirReleaseBoxes) {
  size(0);
  content("ward", room("Ward Night", json::array({{{"type", "OBJECT"},
                                                   {"x", 600},
                                                   {"y", 500},
                                                   {"sprite", "hotspot"},
                                                   {"item", 20},
                                                   {"title", "PULL"},
                                                   {"command", "fase=9,1"}}})));
  const std::string open = "mouse 650 550\nclick\nstep 2\n";
  // The boxes: LOOK AT 620..740 × 395..425, PULL 660..780 × 435..465,
  // DO NOTHING 720..840 × 475..505.
  const struct {
    double x, y;
    const char* chooses;  // "" when the release chooses nothing
  } cases[] = {{620, 395, "LOOK AT"},    {740, 425, "LOOK AT"},    {741, 410, ""}, {620, 394, ""},
               {660, 435, "PULL"},       {780, 465, "PULL"},       {700, 430, ""}, {659, 450, ""},
               {720, 475, "DO NOTHING"}, {840, 505, "DO NOTHING"}, {841, 490, ""}, {720, 506, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE("release at " + std::to_string(c.x) + ", " + std::to_string(c.y));
    test::ReplayResult r =
        in_ward(open + "mouse " + std::to_string(c.x) + " " + std::to_string(c.y) +
                "\npress left\nstep\nrelease left\nstep 2\ndump\n");
    ASSERT_FALSE(r.dumps.empty()) << r.describe();
    const json& d = r.last();
    const std::string chose = c.chooses;
    EXPECT_EQ(of_kind(d, "oMenu").empty(), !chose.empty());
    EXPECT_EQ(d["globals"]["FASE"][9], chose == "PULL" ? 1 : 0);
    EXPECT_EQ(!d["dialog"].is_null(), chose == "LOOK AT");
  }

  test::ReplayResult shown = in_ward(open + "mouse 700 450\nstep\ndump draws\n");
  ASSERT_FALSE(shown.dumps.empty()) << shown.describe();
  const std::vector<json> plates = draws_of(shown.last(), "sprite", "spr_button");
  ASSERT_EQ(plates.size(), 3u) << "a plate under each label";
  EXPECT_EQ(plates[0]["frame"], 0);
  EXPECT_EQ(plates[1]["frame"], 1) << "the plate of PULL, under the pointer";
  EXPECT_EQ(plates[2]["frame"], 0);
}

// A hotspot at an edge of the view opens its menu there; the menu moves inside the view as one
// piece, at the normal size as at the largest, and a release on each label where it is drawn
// chooses it. The labels are measured as drawn: text from its anchor, scaled, with its shadow.
TEST_F(InterfaceScale, ActionMenuNearAnEdgeStaysInTheViewAndTakesReleases) {
  const struct {
    double x, y;  // the hotspot, 100 × 100 from there
    const char* where;
  } spots[] = {{1820, 500, "at the right edge"},
               {1820, 0, "in the top-right corner"},
               {1820, 1060, "in the bottom-right corner"}};
  const struct {
    const char* label;
    const char* effect;
  } labels[] = {{"LOOK AT", "the rope's look text"},
                {"PULL", "its command"},
                {"DO NOTHING", "nothing but closing"}};
  for (const auto& spot : spots) {
    for (int sz : {0, 2}) {
      SCOPED_TRACE(std::string(SIZES[sz]) + ", " + spot.where);
      size(sz);
      content("ward", room("Ward Night", json::array({{{"type", "OBJECT"},
                                                       {"x", spot.x},
                                                       {"y", spot.y},
                                                       {"sprite", "hotspot"},
                                                       {"item", 20},
                                                       {"title", "PULL"},
                                                       {"command", "fase=9,1"}}})));
      const std::string open = "mouse " + std::to_string(spot.x + 30) + " " +
                               std::to_string(spot.y + 10) + "\nclick\nstep 2\n";
      test::ReplayResult shown = in_ward(open + "mouse 960 540\nstep\ndump draws\n");
      ASSERT_FALSE(shown.dumps.empty()) << shown.describe();
      ASSERT_EQ(of_kind(shown.last(), "oMenu").size(), 1u);
      const double s = sz == 2 ? 1.5 : 1;
      std::vector<json> discs;  // the menu's own, among the HUD's
      for (const json& d : draws_of(shown.last(), "disc"))
        if (d["r"] == 15 * s) discs.push_back(d);
      ASSERT_EQ(discs.size(), 1u);
      for (const auto& l : labels) {
        SCOPED_TRACE(l.label);
        const std::vector<json> drawn = draws_of(shown.last(), "text", l.label);
        ASSERT_EQ(drawn.size(), 2u) << "the label and its shadow";
        for (const json& t : drawn) {
          const double x = t["x"], y = t["y"], w = t["w"].get<double>() * t["xscale"].get<double>(),
                       half_h = t["h"].get<double>() * t["yscale"].get<double>() / 2;
          EXPECT_GE(x, 0);
          EXPECT_LE(x + w, 1920);
          EXPECT_GE(y - half_h, 0);
          EXPECT_LE(y + half_h, 1080);
        }
        // The label keeps its place in the menu: its anchor lies as far from the disc as ever.
        const json& label = drawn[1];
        const double off = std::string(l.label) == "LOOK AT" ? 20 : l.label[0] == 'P' ? 60 : 120;
        EXPECT_DOUBLE_EQ(label["x"].get<double>() - discs[0]["x"].get<double>(), off * s);

        test::ReplayResult chose =
            in_ward(open + "mouse " + std::to_string(label["x"].get<double>() + 10) + " " +
                    std::to_string(label["y"].get<double>()) +
                    "\npress left\nstep\nrelease left\nstep 2\ndump\n");
        ASSERT_FALSE(chose.dumps.empty()) << chose.describe();
        const json& d = chose.last();
        EXPECT_TRUE(of_kind(d, "oMenu").empty()) << "the menu closes on " << l.effect;
        EXPECT_EQ(d["globals"]["FASE"][9], std::string(l.label) == "PULL" ? 1 : 0);
        EXPECT_EQ(!d["dialog"].is_null(), std::string(l.label) == "LOOK AT");
      }
    }
  }
}

// The mood box and the info box below it grow as a column about its left edge at 500 down: at the
// largest the column reaches from 20 below the view's top to 20 above the text box (760).
TEST_F(InterfaceScale, MoodAndInfoBoxesGrowInsideTheViewAboveTheTextBox) {
  const struct {
    int size;
    double mood[4], info[4];  // left, top, right, bottom
  } cases[] = {{0, {110, 180, 430, 340}, {110, 360, 430, 660}},
               {1, {110, 100, 510, 300}, {110, 325, 510, 700}},
               {2, {110, 20, 590, 260}, {110, 290, 590, 740}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(SIZES[c.size]);
    size(c.size);
    // The lone answer's plate lies about (960, 594) at the normal size, (960, 524) at the largest.
    const double plate_y = c.size == 0 ? 594 : c.size == 1 ? 559 : 524;
    test::ReplayResult r = in_ward("run dialog=show,2\nstep 120\nmouse 960 " +
                                   std::to_string(plate_y) + "\nstep 3\ndump draws\n");
    ASSERT_FALSE(r.dumps.empty()) << r.describe();
    std::vector<json> boxes;  // the boxes' black fill, in drawing order: info, then mood
    for (const json& d : draws_of(r.last(), "rect"))
      if (d["color"] == 0 && d["alpha"] == 0.5 && d["outline"] == false) boxes.push_back(d);
    ASSERT_EQ(boxes.size(), 2u);
    const double* want[] = {c.info, c.mood};
    for (int b = 0; b < 2; ++b) {
      SCOPED_TRACE(b == 0 ? "info box" : "mood box");
      EXPECT_DOUBLE_EQ(boxes[b]["x"].get<double>(), want[b][0]);
      EXPECT_DOUBLE_EQ(boxes[b]["y"].get<double>(), want[b][1]);
      EXPECT_DOUBLE_EQ(boxes[b]["x2"].get<double>(), want[b][2]);
      EXPECT_DOUBLE_EQ(boxes[b]["y2"].get<double>(), want[b][3]);
    }
    const double s = c.size == 0 ? 1 : c.size == 1 ? 1.25 : 1.5;
    const std::vector<json> info = draws_of(r.last(), "text", "Out of the ward.");
    ASSERT_EQ(info.size(), 1u) << "the answer's info shows";
    EXPECT_DOUBLE_EQ(info[0]["x"].get<double>(), c.info[0] + 8 * s);
    EXPECT_DOUBLE_EQ(info[0]["y"].get<double>(), c.info[1] + 8 * s);
    EXPECT_EQ(info[0]["xscale"], s) << "its text grows with its box";
    const std::vector<json> mood = draws_of(r.last(), "text", "Relaxed");
    ASSERT_EQ(mood.size(), 1u);
    EXPECT_EQ(mood[0]["xscale"], s);
  }
}

// Every label of the settings room's plates stays between the screws at the plate's two ends (17
// pixels of the plate's 280 at the normal size, more at the larger ones) with at least 15 pixels of
// enamel before the screw, at every interface size; a label that fits is drawn at the plate's own
// scale, one too long for it smaller.
TEST_F(InterfaceScale, SettingsLabelsStayInsideTheirPlates) {
  constexpr double PLATE_W = 280, SCREWS = 17 + 15;
  for (int sz = 0; sz < 3; ++sz) {
    SCOPED_TRACE(SIZES[sz]);
    size(sz);
    test::ReplayResult r = play(
        "step 5\nrun game=setting\nuntil controller.ROOM_LOADED==1 600\nstep 2\ndump draws\n");
    ASSERT_FALSE(r.dumps.empty()) << r.describe();
    int plates = 0, shrunk = 0;
    for (const json& b : of_kind(r.last(), "oMenuButton")) {
      if (b["sprite"] != "spr_button" || b["fields"]["box"] != 1) continue;
      const std::string label = b["fields"]["label"];
      SCOPED_TRACE(label);
      const std::vector<json> texts = draws_of(r.last(), "text", label);
      ASSERT_EQ(texts.size(), 1u);
      const json& t = texts[0];
      const double s = b["xscale"], x = b["x"];
      const double half = t["w"].get<double>() * t["xscale"].get<double>() / 2;
      EXPECT_GE(t["x"].get<double>() - half, x - s * (PLATE_W / 2 - SCREWS));
      EXPECT_LE(t["x"].get<double>() + half, x + s * (PLATE_W / 2 - SCREWS));
      EXPECT_LE(t["xscale"].get<double>(), s);
      const bool fits = t["w"].get<double>() <= PLATE_W - 2 * SCREWS - 2;
      if (fits) {
        EXPECT_EQ(t["xscale"].get<double>(), s) << "a label that fits keeps its size";
      }
      shrunk += t["xscale"].get<double>() < s ? 1 : 0;
      ++plates;
    }
    EXPECT_EQ(plates, 4) << "the four comfort settings";
    EXPECT_GE(shrunk, 1) << "\"Interface: ...\" is longer than the plate's field";
  }
}

// Closing the case removes every text button; in the settings room its own plates come back, by
// the case's key or by its "Back" button alike.
TEST_F(InterfaceScale, SettingsPlatesComeBackWhenTheCaseCloses) {
  const char* closes[] = {"key tap Escape\nstep 3\n", "run menu=close\nstep 3\n"};
  for (const char* close : closes) {
    SCOPED_TRACE(close);
    size(0);
    test::ReplayResult r = play(
        "step 5\nrun game=setting\nuntil controller.ROOM_LOADED==1 600\nstep 2\n"
        "key tap Escape\nstep 3\ndump\n" +
        std::string(close) + "dump\n");
    ASSERT_EQ(r.dumps.size(), 2u) << r.describe();
    EXPECT_EQ(r.dumps[0]["controller"]["inventory"], 1);
    EXPECT_FALSE(button(r.dumps[0], "Back").is_null()) << "the case's own buttons";
    EXPECT_EQ(r.dumps[1]["controller"]["inventory"], 0);
    EXPECT_TRUE(button(r.dumps[1], "Back").is_null());
    EXPECT_FALSE(button(r.dumps[1], "Interface: normal").is_null());
    EXPECT_FALSE(button(r.dumps[1], "Subtitles: off").is_null());
    EXPECT_FALSE(button(r.dumps[1], "Volume 100%").is_null());
  }
}

// With the case open the radar keeps its normal size in the top-right corner, and the page grows
// only as far as keeps its large panel clear of it, at every size; the countdown stands centred
// on the case's top rim, off the button column and above the page.
TEST_F(InterfaceScale, RadarAndOpenCaseKeepApart) {
  json manifest = json::parse(test::TempDir::read_file(assets.path() + "/manifest.json"));
  manifest["sprites"]["spr_radar"] = {{"file", "sprites/spr_button.png"}, {"frames", 7},
                                      {"origin", {0, 0}},                 {"size", {110, 110}},
                                      {"bbox", {0, 0, 109, 109}}};
  std::ofstream(assets.path() + "/manifest.json") << manifest.dump(1);
  for (int sz = 0; sz < 3; ++sz) {
    SCOPED_TRACE(SIZES[sz]);
    size(sz);
    test::ReplayResult r = in_ward("run timer=30\nkey tap Escape\nstep 3\ndump draws\n");
    ASSERT_FALSE(r.dumps.empty()) << r.describe();
    ASSERT_EQ(r.last()["controller"]["inventory"], 1);
    const std::vector<json> radar = draws_of(r.last(), "sprite", "spr_radar");
    ASSERT_EQ(radar.size(), 1u);
    EXPECT_EQ(radar[0]["x"], 1800);
    EXPECT_EQ(radar[0]["y"], 10);
    EXPECT_EQ(radar[0]["xscale"], 1);
    double right = 0, top = 1080;  // of the page's violet-ruled panels
    for (const json& d : draws_of(r.last(), "rect")) {
      if (d["color"] != 61 + 104 * 65536) continue;
      right = std::max(right, d["x2"].get<double>());
      top = std::min(top, d["y"].get<double>());
    }
    EXPECT_GT(right, 1500) << "the large panel is drawn";
    EXPECT_LT(right, 1800) << "it ends left of the radar";
    const std::vector<json> timer = draws_of(r.last(), "text", "0:30");
    ASSERT_EQ(timer.size(), 1u);
    EXPECT_EQ(timer[0]["x"], 960);
    EXPECT_EQ(timer[0]["halign"], "center");
    EXPECT_EQ(timer[0]["xscale"], 1);
    EXPECT_LT(timer[0]["y"].get<double>() + timer[0]["h"].get<double>(), top + 8)
        << "above the page's top panel";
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
