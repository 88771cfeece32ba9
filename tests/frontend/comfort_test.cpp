// The comfort settings end to end: each changes only how an effect or a line is shown, is kept
// in "config.ini" and applies again at the next start; untouched, the file and the game stay
// as they always were.
#include <string>

#include "frontend/fe_fixture.h"

namespace gloam::fetest {
namespace {

constexpr int FLASH = 0x5050D0;  // "#D05050"
constexpr const char* LINE = "Easy now. I keep the boilers.";

class Comfort : public Game {
 protected:
  void SetUp() override {
    Game::SetUp();
    content("ward", room("Ward Night", json::array()));
    content("reality", room("Settings Reality", json::array()));
    ASSERT_TRUE(data.content(
        "dialogs/ward.json",
        json{{"nodes", json::array({{{"id", 1}, {"text", LINE}, {"sound", "beep"},
                                     {"choice.1", 0}}})}}
            .dump(1)));
  }
  void config(const std::string& keys) {
    data.file("config.ini", "[CONFIG]\nvolume=1\nscreen_size=1\nscreen_full=1\n" + keys);
  }
  test::ReplayResult in_ward(const std::string& body) {
    return play("step 5\nrun room=ward\nuntil controller.ROOM_LOADED==1 600\n"
                "until controller.FX==\"\" 600\nstep 3\n" + body);
  }
  static std::string read(const test::ReplayResult& r, const std::string& rel) {
    return test::TempDir::read_file(r.data_dir + "/" + rel);
  }
  // The alpha of the flash's cover, or -1 when none was drawn.
  static double flash_alpha(const json& dump) {
    for (const auto& d : dump["draws"])
      if (d["op"] == "rect" && d["color"] == FLASH) return d["alpha"];
    return -1;
  }
};

// A flash drawn at a quarter of its strength and a shake that holds the view still; the effects
// still last as long and run their continuations all the same.
TEST_F(Comfort, GentleFlashesAndNoShaking) {
  for (const bool gentle : {false, true}) {
    SCOPED_TRACE(gentle ? "gentle" : "full");
    config(gentle ? "reduce_flashes=1\n" : "");
    test::ReplayResult r = in_ward(
        "run FX=flash,1,#D05050\nstep 2\ndump draws\n"
        "run FX=shake,0.5,40;fase=7,1\nstep 5\ndump\nuntil controller.FX==\"\" 100\ndump\n");
    ASSERT_EQ(r.dumps.size(), 3u) << r.describe();
    const double alpha = flash_alpha(r.dumps[0]);
    ASSERT_GT(alpha, 0);
    if (gentle)
      EXPECT_LT(alpha, 0.3);
    else
      EXPECT_GT(alpha, 0.9);
    const json view = r.dumps[1]["view"];
    const bool still = view[0] == 0 && view[1] == 0;
    EXPECT_EQ(still, gentle) << view;
    EXPECT_EQ(r.dumps[2]["globals"]["FASE"][7], 1) << "the shake's continuation ran";
  }
}

// The same line typed out at each speed: after a few ticks the normal speed shows a few letters,
// fast about twice as many, instant all of it.
TEST_F(Comfort, TextSpeedTypesFasterOrAtOnce) {
  const struct {
    const char* key;
    int at_least, at_most;
  } speeds[] = {{"", 1, 9}, {"text_speed=2\n", 12, 24}, {"text_speed=3\n", 29, 29}};
  for (const auto& s : speeds) {
    SCOPED_TRACE(s.key);
    config(s.key);
    test::ReplayResult r = in_ward("run dialog=show,1\nstep 30\ndump\n");
    ASSERT_FALSE(r.dumps.empty()) << r.describe();
    const int shown = r.last()["dialog"]["TEXT_i"];
    EXPECT_GE(shown, s.at_least);
    EXPECT_LE(shown, s.at_most);
  }
}

// With subtitles a voiced line shows whole while it is still being typed; larger text draws the
// line at a larger size within the same width.
TEST_F(Comfort, SubtitlesAndLargerText) {
  config("subtitles=1\nlarge_text=1\n");
  test::ReplayResult r = in_ward("run dialog=show,1\nstep 14\ndump draws\n");
  ASSERT_FALSE(r.dumps.empty()) << r.describe();
  const json& d = r.last();
  ASSERT_LT(d["dialog"]["TEXT_i"].get<int>(), 29) << "still typing";
  bool subtitle = false, larger = false;
  for (const auto& t : d["draws"]) {
    if (t["op"] != "text") continue;
    const std::string text = t["text"];
    subtitle |= text.find(LINE) != std::string::npos;
    if (text == d["dialog"]["TEXT"] && !text.empty()) {
      larger = t["xscale"] == 1.25;
      EXPECT_EQ(t["wrap_width"], 800) << "the same width on screen";
    }
  }
  EXPECT_TRUE(subtitle);
  EXPECT_TRUE(larger);
}

// Changed in the settings room: applied and written at once, and read again at the next start.
// A player who never touched them keeps the file as it was; unusable values give the defaults.
TEST_F(Comfort, KeptInTheSettingsFileAndReadAtStart) {
  test::ReplayResult untouched = play("step 5\nrun setting=save\nstep\n");
  EXPECT_EQ(read(untouched, "config.ini"), "[CONFIG]\nvolume=1\nscreen_size=1\nscreen_full=1\n");

  test::ReplayResult room = play(
      "step 5\nrun game=setting\nuntil controller.ROOM_LOADED==1 600\nstep 2\ndump\n"
      "run setting=reduce_flashes\nrun setting=text_speed\nrun setting=text_speed\n"
      "run setting=subtitles,1\nrun setting=large_text,7\nstep\ndump\n");
  ASSERT_EQ(room.dumps.size(), 2u) << room.describe();
  EXPECT_FALSE(button(room.dumps[0], "Flashes: full").is_null());
  EXPECT_FALSE(button(room.dumps[0], "Volume 100%").is_null());
  EXPECT_FALSE(button(room.dumps[1], "Flashes: gentle").is_null()) << "the buttons say so";
  EXPECT_FALSE(button(room.dumps[1], "Text: instant").is_null());
  EXPECT_FALSE(button(room.dumps[1], "Subtitles: on").is_null());
  EXPECT_FALSE(button(room.dumps[1], "Interface: normal").is_null()) << "7 is no value";
  const std::string file = read(room, "config.ini");
  EXPECT_NE(file.find("reduce_flashes=1\n"), std::string::npos) << file;
  EXPECT_NE(file.find("text_speed=3\n"), std::string::npos) << file;
  EXPECT_NE(file.find("subtitles=1\n"), std::string::npos) << file;

  config("reduce_flashes=1\ntext_speed=9\nsubtitles=x\n");
  test::ReplayResult next = play(
      "step 5\nrun game=setting\nuntil controller.ROOM_LOADED==1 600\nstep 2\ndump\n");
  ASSERT_FALSE(next.dumps.empty()) << next.describe();
  EXPECT_FALSE(button(next.last(), "Flashes: gentle").is_null()) << "read at start";
  EXPECT_FALSE(button(next.last(), "Text: normal").is_null()) << "9 is no speed";
  EXPECT_FALSE(button(next.last(), "Subtitles: off").is_null());
}

}  // namespace
}  // namespace gloam::fetest
