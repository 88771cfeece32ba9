// The real game in-process on the headless backends, with a temporary data folder as working
// directory and a small asset set of its own. Room fixtures are plain JSON scrambled with the
// authoring tool's encrypt_all, as the build scrambles the game's content.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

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
#include "platform/assets.h"
#include "platform/files.h"
#include "platform/headless/backends.h"
#include "platform/headless/recording_audio.h"
#include "platform/headless/recording_renderer.h"
#include "platform/headless/recording_window.h"
#include "platform/headless/scripted_input.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "scene/scene.h"
#include "script/script.h"
#include "support/temp_dir.h"

namespace gloam::testing {

namespace fs = std::filesystem;
using json = nlohmann::json;

inline void write_text(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

inline std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes "<folder>/<name>.json" as plain JSON (one key per line, as authors write it) and
// scrambles the folder into "<name>.r" with encrypt_all.
inline void write_content(const fs::path& data, const std::string& folder, const std::string& name,
                          const json& content) {
  const fs::path dir = folder.empty() ? data : data / folder;
  write_text(dir / (name + ".json"), content.dump(1));
  const EncryptAllReport report = encrypt_all(dir.string(), "json", "r");
  ASSERT_TRUE(report.ok()) << (report.messages.empty() ? "" : report.messages.front());
  fs::remove(dir / (name + ".json"));
}

// Sprites (top-left origin, whole-frame collision boxes), pictures and sounds of the fixtures.
// The manifest needs files that exist; their bytes are never read when size and box are given.
inline void write_fixture_assets(const fs::path& dir) {
  json sprites = json::object();
  auto sprite = [&](const std::string& name, int frames, int w, int h) {
    sprites[name] = {{"file", "s.png"},
                     {"frames", frames},
                     {"origin", {0, 0}},
                     {"size", {w, h}},
                     {"bbox", {0, 0, w - 1, h - 1}}};
  };
  sprite("spr_box", 4, 100, 100);
  sprite("spr_other", 1, 100, 100);
  sprite("spr_nav", 1, 32, 32);
  sprite("spr_doorlight", 1, 50, 50);
  sprite("spr_fx", 3, 64, 64);
  sprite("spr_Quira_portrait", 1, 64, 64);
  sprite("spr_cursor", 5, 64, 64);
  sprite("spr_button", 2, 200, 60);
  json pictures = {{"bg_white", {{"file", "s.png"}, {"size", {192, 108}}}},
                   {"bg_black", {{"file", "s.png"}, {"size", {192, 108}}}},
                   {"bg_hall", {{"file", "s.png"}, {"size", {1920, 1080}}}}};
  json sounds = json::object();
  for (const char* s : {"sound_beep", "sound_error", "sound_music", "sound_wind", "sound_song"})
    sounds[s] = {{"file", "s.wav"}, {"gain", 1.0}, {"seconds", 1.0}};
  write_text(dir / "s.png", "");
  write_text(dir / "s.wav", "");
  json manifest = {{"sprites", sprites},
                   {"pictures", pictures},
                   {"sounds", sounds},
                   {"fonts", json::object()},
                   {"shaders", json::object()}};
  write_text(dir / "manifest.json", manifest.dump(1));
}

// A database with a few items and tools for the save tests.
inline json fixture_database() {
  auto item = [](int id, const char* name, bool bound) {
    return json{{"id", id},
                {"name", name},
                {"look", std::string("a ") + name},
                {"image.index", id % 10},
                {"command", ""},
                {"bound", bound ? "true" : "0"}};
  };
  return {{"items",
           {item(7, "note", false), item(8, "key", true), item(11, "gun", true),
            item(50, "map", false), item(1001, "flashlight", false)}},
          {"characters", json::array()},
          {"info", json::array()}};
}

// The game running in-process: the data folder is the working directory while it lives.
class Game {
 public:
  Game() : data_(tmp_ / "data") {
    fs::create_directories(data_);
    write_fixture_assets(tmp_ / "assets");
    platform::log_quiet(true);
    platform::log_collect(true);
    hb_.assets.load(tmp_ / "assets");
    old_cwd_ = fs::current_path();
    fs::current_path(data_);
  }
  ~Game() {
    world_.reset();
    fs::current_path(old_cwd_);
    platform::log_collect(false);
    platform::g_fail_rename_for_tests = false;
    platform::g_exit_after_commit_steps_for_tests = -1;
  }

  const fs::path& data() const { return data_; }
  void room_file(const std::string& name, const json& room) {
    write_content(data_, "rooms", name, room);
  }
  void database(const json& db) { write_content(data_, "", "db", db); }

  // Starts the game as at launch and lets the intro pass on to the title room.
  void start() {
    rt::Services s{&hb_.renderer, &hb_.audio, &hb_.input, &hb_.window, &hb_.adverts, &hb_.assets};
    world_ = std::make_unique<rt::World>(s);
    world_->seed(1);
    install_game(*world_, GameOptions{});
    world_->start();
    for (int i = 0; i < 5 && world_->room() != "room_title"; ++i) step();
  }
  // Ends the game and starts it again on the same data folder, as a player relaunching it.
  void restart() {
    world_.reset();
    start();
  }
  void step(int n = 1) {
    for (int i = 0; i < n && !world_->ended(); ++i) {
      world_->step();
      hb_.audio.tick();
    }
  }
  // Runs a command string as the controller, between steps (as the replay runner's "run").
  void run(const std::string& command) { COMMAND(controller(), command); }
  // Enters a room and steps until it is populated and its second pass has run.
  void enter(const std::string& room) {
    run("room=" + room);
    for (int i = 0; i < 6 && !(c().ROOM_LOADED == 1 && c().alarm[0] < 0); ++i) step();
  }

  rt::World& world() { return *world_; }
  ControllerState& c() { return *controller(); }
  platform::ScriptedInput& input() { return hb_.input; }
  platform::RecordingRenderer& renderer() { return hb_.renderer; }
  platform::RecordingAudio& audio() { return hb_.audio; }
  const platform::Assets& assets() const { return hb_.assets; }

  // The first hotspot with that ID, or nullptr.
  OBJECT* hotspot(const std::string& id) {
    for (rt::Instance* i : world_->instances("OBJECT"))
      if (auto* o = dynamic_cast<OBJECT*>(i); o && o->ID == id) return o;
    return nullptr;
  }
  std::vector<rt::Instance*> of_kind(const std::string& kind) { return world_->instances(kind); }
  // Log lines written since the last call.
  std::vector<std::string> log() { return platform::log_take(); }
  bool logged(const std::string& line) {
    for (const auto& l : log())
      if (l.find(line) != std::string::npos) return true;
    return false;
  }

  // Pointer in view coordinates; a left click is a press step and a release step.
  void point(double x, double y) { hb_.input.pointer(x, y); }
  void press() { hb_.input.press(0); }
  void release() { hb_.input.release(0); }
  void click() {
    press();
    step();
    release();
    step();
  }

 private:
  test::TempDir tmp_{"gloam-rooms"};
  fs::path data_;
  fs::path old_cwd_;
  platform::HeadlessBackends hb_{rt::R};
  std::unique_ptr<rt::World> world_;
};

// A hotspot entry of a room file.
inline json spot(const std::string& id, json x, json y, json extra = json::object()) {
  extra["id"] = id;
  extra["x"] = x;
  extra["y"] = y;
  if (!extra.contains("sprite")) extra["sprite"] = "box";
  return extra;
}

inline json room(const std::string& name, json objs, json extra = json::object()) {
  extra["type"] = "ROOM";
  extra["name"] = name;
  extra["objs"] = std::move(objs);
  return extra;
}

}  // namespace gloam::testing
