// Fixtures of the inventory tests: a small asset set with real (coloured) pixels, a database with
// the gun, its ammunition, a combining pair, a usable item and the flashlight tool, room files,
// and two ways to run the game: the real gloam-replay on the fixture data (scenario tests), and
// the game in-process on the headless backends (draw layouts and touch input, which a replay
// script cannot express).
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/system/game.h"
#include "content/encrypt_all.h"
#include "controller/state.h"
#include "inventory/inventory.h"
#include "platform/assets.h"
#include "platform/headless/adverts.h"
#include "platform/headless/recording_audio.h"
#include "platform/headless/recording_renderer.h"
#include "platform/headless/recording_window.h"
#include "platform/headless/scripted_input.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "script/script.h"
#include "support/replay_harness.h"
#include "support/temp_dir.h"

namespace gloam::invtest {

namespace fs = std::filesystem;
using json = nlohmann::json;

// ---------------------------------------------------------------- assets

struct SpriteSpec {
  const char* name;
  int frames, w, h;
  int ox, oy;
  unsigned color;  // 0xRRGGBB of the fill
};

// ORDER: any; every sprite the inventory, the HUD and the enemies name, with art-like sizes.
inline const std::vector<SpriteSpec>& sprite_specs() {
  static const std::vector<SpriteSpec> specs = {
      {"spr_cursor", 5, 48, 48, 0, 0, 0xFFFFFF},
      {"spr_IconSet", 30, 128, 128, 64, 64, 0x40A0FF},
      {"spr_mira", 1, 96, 96, 48, 48, 0xFF3030},
      {"spr_bullet", 1, 22, 50, 11, 25, 0xE0C040},
      {"spr_radar", 7, 96, 96, 0, 0, 0x30FF60},
      {"spr_button", 2, 280, 64, 140, 32, 0x502070},
      {"spr_box", 1, 100, 100, 0, 0, 0x808080},
      {"spr_handler", 3, 100, 100, 0, 0, 0xA0A0A0},
      {"spr_Chain_left", 1, 100, 100, 0, 0, 0x707070},
      {"spr_Chain_left_broken", 1, 100, 100, 0, 0, 0x404040},
      {"spr_quira_chained", 8, 200, 200, 0, 0, 0xC08080},
      {"spr_worm_out", 5, 100, 100, 50, 50, 0x80FF80},
      {"spr_worm_move", 4, 100, 100, 50, 50, 0x60E060},
      {"spr_worm_attack", 4, 100, 100, 50, 50, 0xE06060},
      {"spr_worm_death", 4, 100, 100, 50, 50, 0x606060},
      {"spr_worm_attack_2", 4, 200, 200, 100, 100, 0xFF0000},
      {"spr_blood", 4, 64, 64, 32, 32, 0xA00000},
      {"spr_blood_worm", 4, 64, 64, 32, 32, 0x00A000},
      {"spr_gun_spark", 3, 64, 64, 32, 32, 0xFFFF80},
      {"spr_kidquira_idle", 4, 100, 200, 50, 100, 0x8080FF},
      {"spr_kidquira_headsup", 4, 100, 200, 50, 100, 0x8080FF},
      {"spr_kidquira_armsup", 4, 100, 200, 50, 100, 0x8080FF},
      {"spr_kidquira_turnleft", 4, 100, 200, 50, 100, 0x8080FF},
      {"spr_kidquira_run", 4, 100, 200, 50, 100, 0x8080FF},
      {"spr_Answers", 2, 96, 84, 48, 42, 0x303030},
      {"spr_ui_pocket", 1, 109, 109, 0, 0, 0x203828},
      {"spr_ui_well", 1, 290, 420, 0, 0, 0x203828},
      {"spr_ui_tray", 1, 590, 250, 0, 0, 0x182018},
      {"spr_ui_note", 1, 510, 330, 0, 0, 0x605848},
  };
  return specs;
}

// A horizontal strip of frames: each frame filled with the colour, a little darker frame by
// frame, with a one-pixel light rim so the frames are told apart on a screenshot.
inline bool write_strip(const std::string& path, const SpriteSpec& s) {
  SDL_Surface* img =
      SDL_CreateRGBSurfaceWithFormat(0, s.w * s.frames, s.h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!img) return false;
  for (int f = 0; f < s.frames; ++f) {
    const double shade = 1.0 - 0.5 * f / std::max(1, s.frames);
    for (int y = 0; y < s.h; ++y) {
      for (int x = 0; x < s.w; ++x) {
        auto* px = static_cast<unsigned char*>(img->pixels) + y * img->pitch + (f * s.w + x) * 4;
        const bool rim = x == 0 || y == 0 || x == s.w - 1 || y == s.h - 1;
        px[0] = rim ? 255 : static_cast<unsigned char>(((s.color >> 16) & 255) * shade);
        px[1] = rim ? 255 : static_cast<unsigned char>(((s.color >> 8) & 255) * shade);
        px[2] = rim ? 255 : static_cast<unsigned char>((s.color & 255) * shade);
        px[3] = 255;
      }
    }
  }
  const bool ok = IMG_SavePNG(img, path.c_str()) == 0;
  SDL_FreeSurface(img);
  return ok;
}

inline void write_file(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// The fixture asset folder: sprites with their boxes, the backdrop, two fonts (DejaVu) and the
// gun's sounds.
inline void write_assets(const fs::path& dir) {
  fs::create_directories(dir);
  json sprites = json::object();
  for (const SpriteSpec& s : sprite_specs()) {
    const std::string file = std::string(s.name) + ".png";
    write_strip((dir / file).string(), s);
    sprites[s.name] = {{"file", file},
                       {"frames", s.frames},
                       {"origin", {s.ox, s.oy}},
                       {"size", {s.w, s.h}},
                       {"bbox", {0, 0, s.w - 1, s.h - 1}}};
  }
  SpriteSpec backdrop{"bg_ui_menu", 1, 1280, 720, 0, 0, 0x201828};
  write_strip((dir / "bg_ui_menu.png").string(), backdrop);
  json pictures = {{"bg_ui_menu", {{"file", "bg_ui_menu.png"}, {"size", {1280, 720}}}}};
  json fonts = json::object();
  const fs::path dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::error_code ec;
  fs::copy_file(dejavu, dir / "font.ttf", fs::copy_options::overwrite_existing, ec);
  if (!ec) {
    fonts["font_default"] = {{"file", "font.ttf"}, {"size", 28}};
    fonts["font_menu"] = {{"file", "font.ttf"}, {"size", 40}};
  }
  write_file(dir / "s.wav", "");
  json sounds = json::object();
  for (const char* s : {"sound_Gunshot", "sound_Emptygun", "sound_error"})
    sounds[s] = {{"file", "s.wav"}, {"gain", 1.0}, {"seconds", 0.5}};
  json manifest = {{"sprites", sprites},
                   {"pictures", pictures},
                   {"sounds", sounds},
                   {"fonts", fonts},
                   {"shaders", json::object()}};
  write_file(dir / "manifest.json", manifest.dump(1));
}

// ---------------------------------------------------------------- content

inline json item(double id, const std::string& name, json extra = json::object()) {
  extra["id"] = id;
  extra["name"] = name;
  if (!extra.contains("look")) extra["look"] = "A " + name + ".";
  if (!extra.contains("image.index")) extra["image.index"] = static_cast<int>(id) % 30;
  return extra;
}

// 11 gun, 12 ammunition (reloads the gun), 20 + 21 → 22 one way only, 23 combines with itself,
// 30 has a use of its own, 31 uses the selected item (its own use again), 32 uses it twice
// (its use doubles at every level), 1001 the flashlight.
inline json database() {
  return {
      {"items",
       {item(11, "gun", {{"bound", true}}),
        item(12, "ammunition", {{"combine", 11}, {"combine.result", 11}}),
        item(20, "rope", {{"combine", 21}, {"combine.result", 22}}), item(21, "hook"),
        item(22, "grapple", {{"look", "A rope with a hook.#Thrown, it holds."}}),
        item(23, "mirror", {{"combine", 23}, {"combine.result", 22}}),
        item(24, "empty box", {{"combine", 12}, {"combine.result", 11}}),
        item(30, "note", {{"command", "fase=5,1"}}), item(31, "echo", {{"command", "menu=use"}}),
        item(32, "double echo", {{"command", "menu=use;menu=use"}}),
        item(1001, "flashlight", {{"command", "fase=9,1"}, {"image.index", 7}})}},
      {"characters", json::array()},
      {"nodes", {{{"id", 1}, {"text", "Dark."}}, {{"id", 44}, {"text", "A note."}}}}};
}

inline json room(const std::string& name, json objs, json extra = json::object()) {
  extra["type"] = "ROOM";
  extra["name"] = name;
  extra["objs"] = std::move(objs);
  return extra;
}

inline json worm(double x, double y, json extra = json::object()) {
  extra["type"] = "oEnemy";
  extra["x"] = x;
  extra["y"] = y;
  return extra;
}

// ---------------------------------------------------------------- replay scenarios

// A data folder (database plus rooms) and an asset folder for gloam-replay runs. Scripts start
// in the title room; enter() gives the lines that go to a room and wait for it to be populated.
class Scenario {
 public:
  Scenario() { write_assets(assets_.path()); }
  void db(const json& d) const { ASSERT_TRUE(data_.content("db.json", d.dump(1))); }
  void room_file(const std::string& name, const json& r) const {
    ASSERT_TRUE(data_.content("rooms/" + name + ".json", r.dump(1)));
  }
  const std::string& assets() const { return assets_.path(); }
  static std::string enter(const std::string& room) {
    return "run room=" + room + "\nuntil controller.ROOM_LOADED==1 600\nstep 2\n";
  }
  test::ReplayResult run(const std::string& script, bool gl = false, unsigned seed = 1) const {
    test::ReplayOptions o;
    o.data = data_.path();
    o.assets = assets_.path();
    o.render_gl = gl;
    o.seed = seed;
    test::ReplayResult r = test::run_replay(script, o);
    EXPECT_EQ(r.exit_code, 0) << r.describe();
    return r;
  }

 private:
  test::FixtureData data_;
  test::TempDir assets_;
};

// The ids in the item slots of a dump (-1 for empty).
inline std::vector<double> slot_ids(const json& dump) {
  std::vector<double> ids;
  for (const json& row : dump["globals"]["ITEMS"]) ids.push_back(row[0].get<double>());
  return ids;
}

// Instances of a kind in a dump.
inline std::vector<json> of_kind(const json& dump, const std::string& kind) {
  std::vector<json> out;
  for (const json& i : dump["instances"])
    if (i["kind"] == kind) out.push_back(i);
  return out;
}

inline bool logged(const test::ReplayResult& r, const std::string& text) {
  for (const json& d : r.dumps)
    for (const json& l : d["log"])
      if (l.get<std::string>().find(text) != std::string::npos) return true;
  return false;
}

// ---------------------------------------------------------------- the game in-process

// Scripted input that can also pose as a touch screen with a number of fingers.
class TouchInput : public platform::ScriptedInput {
 public:
  void poll(platform::InputState& state) override {
    ScriptedInput::poll(state);
    state.touch = touch;
    state.touches = fingers;
  }
  bool touch = false;
  int fingers = 0;
};

inline void write_content(const fs::path& dir, const std::string& name, const json& content) {
  write_file(dir / (name + ".json"), content.dump(1));
  const EncryptAllReport report = encrypt_all(dir.string(), "json", "r");
  ASSERT_TRUE(report.ok());
  fs::remove(dir / (name + ".json"));
}

class Game {
 public:
  Game() : data_(tmp_ / "data"), renderer_(assets_), audio_(assets_, rt::R) {
    fs::create_directories(data_);
    write_assets(tmp_ / "assets");
    platform::log_quiet(true);
    platform::log_collect(true);
    assets_.load(tmp_ / "assets");
    old_cwd_ = fs::current_path();
    fs::current_path(data_);
    write_content(data_, "db", invtest::database());
  }
  ~Game() {
    world_.reset();
    fs::current_path(old_cwd_);
    platform::log_collect(false);
  }

  void room_file(const std::string& name, const json& r) {
    write_content(data_ / "rooms", name, r);
  }
  // Replaces the fixture database (before start()).
  void database(const json& db) { write_content(data_, "db", db); }
  // Replaces the database file with text that is written as it stands, scrambled.
  void database_text(const std::string& text) {
    write_file(data_ / "db.json", text);
    ASSERT_TRUE(encrypt_all(data_.string(), "json", "r").ok());
    fs::remove(data_ / "db.json");
  }

  void start() {
    rt::Services s{&renderer_, &audio_, &input_, &window_, &adverts_, &assets_};
    world_ = std::make_unique<rt::World>(s);
    world_->seed(1);
    world_->deterministic = true;
    install_game(*world_, GameOptions{});
    install_inventory();  // a no-op once the composition root installs it itself
    world_->start();
    for (int i = 0; i < 5 && world_->room() != "room_title"; ++i) step();
  }
  void step(int n = 1) {
    for (int i = 0; i < n && !world_->ended(); ++i) world_->step();
  }
  void run(const std::string& command) { COMMAND(controller(), command); }
  void enter(const std::string& room) {
    run("room=" + room);
    for (int i = 0; i < 8 && !(c().ROOM_LOADED == 1 && c().alarm[0] < 0); ++i) step();
  }
  // Points in view coordinates.
  void point(double x, double y) { input_.pointer(x, y); }
  void press(int b = 0) { input_.press(b); }
  void release(int b = 0) { input_.release(b); }
  // Turns the wheel one notch onto the gun, holds it with a right click and waits until it may
  // fire.
  void take_gun_with_mouse() {
    input_.wheel(1);
    step();
    press(1);
    step();
    release(1);
    step(70);
  }

  rt::World& world() { return *world_; }
  ControllerState& c() { return *controller(); }
  TouchInput& input() { return input_; }
  std::span<const platform::DrawCall> frame() const { return renderer_.last_frame(); }
  // Log lines written since the last call.
  std::vector<std::string> log() { return platform::log_take(); }
  bool logged(const std::string& text) {
    for (const std::string& l : log())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // Instances of a kind (and its derived kinds).
  template <class T = rt::Instance>
  std::vector<T*> all(const std::string& kind) {
    std::vector<T*> out;
    for (rt::Instance* i : world_->instances(kind))
      if (T* t = dynamic_cast<T*>(i)) out.push_back(t);
    return out;
  }
  // Steps until the predicate holds, at most `max` steps; false when it never did.
  template <class Pred>
  bool step_until(Pred pred, int max) {
    for (int i = 0; i < max; ++i) {
      if (pred()) return true;
      step();
    }
    return pred();
  }
  platform::RecordingAudio& audio() { return audio_; }
  const platform::Assets& assets() const { return assets_; }

  // The draw calls of the last frame with that operation and asset.
  std::vector<platform::DrawCall> draws(const std::string& op,
                                        const std::string& asset = "") const {
    std::vector<platform::DrawCall> out;
    for (const auto& d : frame())
      if (d.op == op && (asset.empty() || d.asset == asset)) out.push_back(d);
    return out;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& d : frame())
      if (d.op == "text") out.push_back(d.text);
    return out;
  }

 private:
  test::TempDir tmp_{"gloam-inv"};
  fs::path data_;
  fs::path old_cwd_;
  platform::Assets assets_;
  platform::RecordingRenderer renderer_;
  platform::RecordingAudio audio_;
  TouchInput input_;
  platform::RecordingWindow window_;
  platform::RecordingAdverts adverts_;
  std::unique_ptr<rt::World> world_;
};

}  // namespace gloam::invtest
