// A small world for dialog scenarios: a database with five characters and one info text, a dialog
// file with conversation, answer, narration, intro and broken nodes, and an asset folder with
// portraits, the answer shape, the dialog box, fonts and sounds.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/fixture_png.h"
#include "support/replay_harness.h"
#include "support/temp_dir.h"

namespace gloam::test {

// Ghost and Sister Edda have no colour, and their sprite "ghost" has no counterpart among the
// assets written below, so nodes 41 and 90 exercise characters with those gaps.
inline const char* DIALOG_DB = R"({
  "items": [],
  "characters": [
    {"name": "Ann", "color": "#FF0000", "sprite.default": "ann", "sprite.side": "ann_side"},
    {"name": "Bob", "color": "#00FF00", "sprite.default": "bob"},
    {"name": "Cid", "color": "#0000FF", "sprite.default": "cid"},
    {"name": "Box", "color": "#FFFF00", "sprite.default": "box"},
    {"name": "Ghost", "sprite.default": "ghost"},
    {"name": "Sister Edda of the Night Ward", "sprite.default": "ghost"}
  ],
  "nodes": [{"id": 12, "text": "A rusty key."}]
})";

// The intro node's text is 40 characters long.
inline const char* DIALOG_FILE = R"({"nodes": [
  5, "not a node", null, [1, 2],
  {"id": 1, "text": "Hello there, Bob.", "char.0": "Box", "char.1": "Ann", "char.2": "Bob",
   "char.active": 1, "choice.1": 2, "sound": "hello"},
  {"id": 2, "text": "Hi Ann.", "char.1": "Ann", "char.2": "Bob", "char.active": 2,
   "choice.1": 3},
  {"id": 3, "text": "Bye.", "char.1": "Ann", "char.2": "Bob", "char.active": 1, "choice.1": 0},
  {"id": 10, "text": "Pick one, please.", "char.1": "Ann", "char.active": 1,
   "choice.1.name": "Yes", "choice.1": 11, "choice.1.info": "Say yes",
   "choice.2.name": "No", "choice.2": 12, "choice.2.info": "Say no",
   "choice.2.command": "fase=7,1", "choice.2.trigger": "fase=8", "choice.2.else": "fase=9,1"},
  {"id": 11, "text": "You said yes.", "choice.1": 0},
  {"id": 12, "text": "You said no.", "choice.1": 0},
  {"id": 20, "text": "|The wind howls.", "choice.1": 0, "choice.1.command": "fase=3,1"},
  {"id": 21, "text": "Choose.", "choice.1": 0, "choice.1.command": "fase=4,1",
   "choice.1.trigger": "fase=5", "choice.1.else": "fase=6,1"},
  {"id": 22, "text": "Then:", "choice.1": 11, "choice.1.command": "dialog=show,1"},
  {"id": 30, "text": "The house was quiet when I came back in.", "choice.1": 31},
  {"id": 31, "text": "End.", "choice.1": 0},
  {"id": 40, "text": "Again", "choice.1": 40},
  {"id": 41, "text": "Who?", "char.1": "Nobody", "char.2": "Ann,angry", "char.3": "Ghost",
   "choice.1": 999},
  {"id": 50, "text": "x", "char.1": "Ann", "char.2": "Bob", "char.3": "Cid", "choice.1": 0},
  {"id": 60, "text": "All three of us, together.", "char.0": "Box", "char.1": "Ann",
   "char.2": "Bob", "char.3": "Cid", "char.active": 3,
   "choice.1.name": "Stay a while", "choice.1": 0, "choice.1.info": "They look tired.",
   "choice.2.name": "Leave", "choice.2": 0,
   "choice.3.name": "Ask about the house", "choice.3": 0,
   "choice.4.name": "Say nothing", "choice.4": 0},
  {"id": 70, "text": "Pick one, please.", "char.1": "Ann", "char.active": 1,
   "choice.1.name": "Lost", "choice.1": 998, "choice.2.name": "Fine", "choice.2": 11},
  {"id": 80, "text": "Three ways.", "char.1": "Ann", "char.active": 1,
   "choice.1.name": "One", "choice.1": 11, "choice.2.name": "Two", "choice.2": 11,
   "choice.3.name": "Three", "choice.3": 11, "choice.4.name": "", "choice.4": 12},
  {"id": 90, "text": "Quiet.", "char.1": "Sister Edda of the Night Ward", "char.active": 1,
   "choice.1": 0},
  {"id": "end", "text": "Text ids work too.", "choice.1": 0}
]})";

// A sprite strip of `frames` frames of w × h, opaque everywhere.
inline void solid_png(const TempDir& dir, const std::string& file, int w, int h) {
  std::vector<Pixel> px;
  // The cast comes before the multiplication, so the product is computed as size_t and not as int.
  px.reserve(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px.push_back({x, y, 255});
  write_png(dir / file, w, h, px);
}

// Builds one sprite's manifest entry. The box's last two numbers are inclusive, so a 213 × 46
// frame gets {0, 0, 212, 45}. The JSON library makes an object of the outer list because each
// element is a pair that starts with a string, while {w, h} starts with a number and becomes an
// array.
inline nlohmann::json sprite_entry(const std::string& file, int frames, int w, int h, double ox,
                                   double oy) {
  return {{"file", file},
          {"frames", frames},
          {"size", {w, h}},
          {"origin", {ox, oy}},
          {"bbox", {0, 0, w - 1, h - 1}}};
}

// The fixture assets. Sprite indexes follow the names' order, so 52 filler sprites put the
// blank sprite spr_none at asset number 59, the number content writes in "char=sprite".
inline void write_dialog_assets(const TempDir& dir, bool with_fonts = true) {
  // All four sections start as empty objects, so a manifest without fonts still has a "fonts"
  // section, only with nothing in it.
  nlohmann::json m = {{"sprites", nlohmann::json::object()},
                      {"pictures", nlohmann::json::object()},
                      {"sounds", nlohmann::json::object()},
                      {"fonts", nlohmann::json::object()}};
  // One 4 × 4 picture serves every sprite and background; the sizes that matter to a scenario are
  // the ones declared in the manifest.
  solid_png(dir, "px.png", 4, 4);
  auto& s = m["sprites"];
  // The fillers take indexes 0 to 51, since the digit 0 sorts before letters. Capitals sort before
  // small letters, so spr_Answer is 52, spr_Answers 53, spr_ann 54, spr_ann_side 55, spr_bob 56,
  // spr_box 57, spr_cid 58 and spr_none 59. A new sprite that sorts before spr_none needs one
  // filler fewer.
  for (int i = 0; i < 52; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "spr_0fill%02d", i);
    s[name] = sprite_entry("px.png", 1, 4, 4, 0, 0);
  }
  s["spr_Answer"] = sprite_entry("px.png", 1, 213, 46, 0, 0);
  s["spr_Answers"] = sprite_entry("px.png", 2, 60, 60, 30, 30);
  // The characters' origins lie at the middle of the bottom edge: 200, 600 in a frame of 400 ×
  // 600, and 150, 300 for the box.
  s["spr_ann"] = sprite_entry("px.png", 3, 400, 600, 200, 600);
  s["spr_ann_side"] = sprite_entry("px.png", 3, 400, 600, 200, 600);
  s["spr_bob"] = sprite_entry("px.png", 2, 400, 600, 200, 600);
  s["spr_box"] = sprite_entry("px.png", 4, 300, 300, 150, 300);
  s["spr_cid"] = sprite_entry("px.png", 1, 400, 600, 200, 600);
  s["spr_none"] = sprite_entry("px.png", 1, 1, 1, 0, 0);
  m["pictures"]["bg_ui_dialog"] = {{"file", "px.png"}, {"size", {1460, 320}}};
  m["pictures"]["bg_black"] = {{"file", "px.png"}, {"size", {192, 108}}};
  m["pictures"]["bg_cellar"] = {{"file", "px.png"}, {"size", {1920, 1080}}};
  // The sound file has no bytes at all; the lengths come from the "seconds" values in the
  // manifest.
  dir.write("silence.wav", "");
  for (int i = 1; i <= 5; ++i) {
    m["sounds"]["sound_type" + std::to_string(i)] = {{"file", "silence.wav"}, {"seconds", 0.05}};
  }
  m["sounds"]["voice_hello"] = {{"file", "silence.wav"}, {"seconds", 2}};
  if (with_fonts) {
    // copy_file throws when the source is missing or the target already exists, so the suite needs
    // these system fonts at these paths and a fresh folder for each call.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir / "sans.ttf");
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
                               dir / "italic.ttf");
    for (const char* f : {"font_default", "font_submenu", "font_menu", "font_title"}) {
      m["fonts"][f] = {{"file", "sans.ttf"}, {"size", 30}};
    }
    m["fonts"]["font_default_italic"] = {{"file", "italic.ttf"}, {"size", 30}};
  }
  dir.write("manifest.json", m.dump(2));
}

// One data folder and two asset folders (with and without fonts) for the whole suite.
class DialogWorld : public ::testing::Test {
 protected:
  // Runs once, before the suite's first test. A failed ASSERT returns at once and leaves the asset
  // pointers null, which the deletes in TearDownTestSuite accept.
  static void SetUpTestSuite() {
    data_ = new FixtureData();
    ASSERT_TRUE(data_->content("db.json", DIALOG_DB));
    // Its node list opens with entries that are not objects, and some choices lead to ids 998 and
    // 999, which no node has, so scenarios can run into both.
    ASSERT_TRUE(data_->content("dialogs/test.json", DIALOG_FILE));
    // Three files without a usable node list: here "nodes" is an object instead of a list, next
    // the list stands at the top level with no "nodes" key, and the last is not scrambled text.
    ASSERT_TRUE(data_->content("dialogs/odd.json", R"({"nodes": {"id": 1, "text": "hidden"}})"));
    ASSERT_TRUE(data_->content("dialogs/list.json", R"([{"id": 1, "text": "hidden"}])"));
    data_->file("dialogs/broken.r", "this is not a scrambled file\n");
    assets_ = new TempDir();
    write_dialog_assets(*assets_);
    bare_assets_ = new TempDir();
    write_dialog_assets(*bare_assets_, false);
  }
  static void TearDownTestSuite() {
    delete data_;
    delete assets_;
    delete bare_assets_;
  }

  // Runs the script in the title room (the game passes the intro room in its first step) after
  // loading the fixture dialog file.
  static ReplayResult play(const std::string& script, bool fonts = true) {
    // The two steps come before the load, and the caller's script follows on a new line, so it can
    // show nodes straight away. With fonts false the same script runs on the folder whose manifest
    // lists none.
    return run_replay("step 2\nrun dialog=load,test\n" + script,
                      {.data = data_->path(),
                       .assets = fonts ? assets_->path() : bare_assets_->path(),
                       .timeout_seconds = 120});
  }

  // Owned by the suite and shared by its tests, so a test must not change what is in these
  // folders.
  static FixtureData* data_;
  static TempDir* assets_;
  static TempDir* bare_assets_;
};

// Defined inline so that several test files can include this header without defining the members
// twice.
inline FixtureData* DialogWorld::data_ = nullptr;
inline TempDir* DialogWorld::assets_ = nullptr;
inline TempDir* DialogWorld::bare_assets_ = nullptr;

// Stage character i (1..3) of a dump's dialog.
inline const nlohmann::json& stage_char(const nlohmann::json& dump, int i) {
  // Place 1 is element 0 of the array. The library's [] on a const value checks neither keys nor
  // indexes, so the dump must hold a dialog and i must stay in range. The result refers into the
  // dump, which has to outlive it.
  return dump["dialog"]["chars"][i - 1];
}

// Every debug line of every dump, in order.
inline std::vector<std::string> all_log(const ReplayResult& r) {
  std::vector<std::string> out;
  for (const auto& d : r.dumps) {
    // The dump is const here, and [] with a missing key would be undefined, so dumps without a log
    // are passed over first.
    if (!d.contains("log")) continue;
    for (const auto& l : d["log"]) out.push_back(l.get<std::string>());
  }
  return out;
}

// Matches whole lines, not parts of them, and does not tell which dump held the line.
inline bool logged(const ReplayResult& r, const std::string& line) {
  for (const auto& l : all_log(r)) {
    if (l == line) return true;
  }
  return false;
}

}  // namespace gloam::test
