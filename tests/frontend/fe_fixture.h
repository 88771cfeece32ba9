// The game played end to end through gloam-replay for the title screen, the atmosphere layers,
// the puzzles and the hints: a small asset set of real pictures (so --render gl draws them) with
// the game's own shader files, and data folders of plain JSON fixtures scrambled as the build
// scrambles content.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "support/replay_harness.h"
#include "support/temp_dir.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace gloam::fetest {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Colour of an asset pixel: (x, y) of a w × h picture to r, g, b, a.
using PixelFn = std::function<void(int x, int y, unsigned char* rgba)>;

inline bool write_image(const std::string& path, int w, int h, const PixelFn& fn) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      fn(x, y, static_cast<unsigned char*>(s->pixels) + y * s->pitch + x * 4);
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

inline PixelFn solid(unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255) {
  return [=](int, int, unsigned char* p) { p[0] = r, p[1] = g, p[2] = b, p[3] = a; };
}

// A test pattern: coloured bars over a brightness ramp, so contrast and darkening both show.
inline void pattern(int x, int y, unsigned char* p) {
  const int bar = (x / 240) % 4;
  const unsigned char ramp = static_cast<unsigned char>(40 + (y * 180) / 1080);
  p[0] = bar == 0 || bar == 3 ? ramp : ramp / 3;
  p[1] = bar == 1 || bar == 3 ? ramp : ramp / 3;
  p[2] = bar == 2 || bar == 3 ? ramp : ramp / 3;
  p[3] = 255;
}

// Film grain: sparse light specks, mostly transparent.
inline void grain(int x, int y, unsigned char* p) {
  const unsigned h =
      (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u);
  p[0] = p[1] = p[2] = 255;
  p[3] = (h % 97) < 6 ? 90 : 0;
}

// The flashlight mask: a warm colour everywhere, clear inside a circle of radius 300 around the
// middle, opaque outside it; the game draws only its shape.
inline void flashlight_mask(int x, int y, unsigned char* p) {
  const double dx = x - 424, dy = y - 424;
  p[0] = 255, p[1] = 240, p[2] = 200;
  p[3] = dx * dx + dy * dy < 300.0 * 300.0 ? 0 : 255;
}

// The vignette map: white in the middle, black at the corners.
inline void vignette_map(int x, int y, unsigned char* p) {
  const double dx = (x - 48) / 48.0, dy = (y - 27) / 27.0;
  const double v = std::max(0.0, 1.0 - 0.6 * (dx * dx + dy * dy));
  p[0] = p[1] = p[2] = static_cast<unsigned char>(255 * v);
  p[3] = 255;
}

// Writes the asset folder: sprites (strips of frames with their origin and collision box),
// pictures, sounds, the default font and the two shaders from the game's asset folder.
inline void write_assets(const std::string& dir) {
  json sprites = json::object(), pictures = json::object(), sounds = json::object();
  auto sprite = [&](const std::string& name, int frames, int w, int h, int ox, int oy,
                    const PixelFn& fn = solid(200, 200, 200)) {
    const std::string file = "sprites/" + name + ".png";
    write_image(dir + "/" + file, w * frames, h, fn);
    sprites[name] = {{"file", file},
                     {"frames", frames},
                     {"origin", {ox, oy}},
                     {"size", {w, h}},
                     {"bbox", {0, 0, w - 1, h - 1}}};
  };
  auto picture = [&](const std::string& name, int w, int h, const PixelFn& fn) {
    const std::string file = "pictures/" + name + ".png";
    write_image(dir + "/" + file, w, h, fn);
    pictures[name] = {{"file", file}, {"size", {w, h}}};
  };
  sprite("spr_button", 2, 280, 64, 140, 32);
  sprite("spr_Answers", 2, 96, 84, 48, 42);
  for (int d = 0; d <= 9; ++d) sprite("spr_" + std::to_string(d), 2, 48, 66, 24, 33);
  sprite("spr_symbol", 9, 120, 120, 60, 60);
  sprite("spr_noise", 5, 256, 256, 0, 0, grain);
  sprite("spr_hotspot", 1, 100, 100, 0, 0);
  picture("bg_intro", 192, 108, solid(90, 20, 20));
  picture("bg_flashlight", 848, 848, flashlight_mask);
  picture("bg_vignette", 96, 54, vignette_map);
  picture("bg_white", 192, 108, solid(255, 255, 255));
  picture("bg_black", 192, 108, solid(0, 0, 0));
  picture("bg_room", 1920, 1080, pattern);
  fs::create_directories(dir + "/sounds");
  for (const char* name : {"sound_beep", "sound_error", "sound_alarm"}) {
    const std::string file = std::string("sounds/") + name + ".wav";
    std::ofstream(dir + "/" + file, std::ios::binary) << "RIFF";
    sounds[name] = {{"file", file}, {"seconds", 0.2}};
  }
  fs::create_directories(dir + "/shaders");
  json shaders = json::object();
  for (const char* name : {"hiContrast", "vignette"}) {
    const std::string src = std::string(GLOAM_SOURCE_DIR) + "/assets/shaders/";
    fs::copy_file(src + name + ".frag", dir + "/shaders/" + name + ".frag",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(src + "pass.vert", dir + "/shaders/pass.vert",
                  fs::copy_options::overwrite_existing);
    shaders[name] = {{"vertex", "shaders/pass.vert"},
                     {"fragment", std::string("shaders/") + name + ".frag"}};
  }
  json manifest = {{"sprites", sprites},
                   {"pictures", pictures},
                   {"sounds", sounds},
                   {"fonts", json::object()},
                   {"shaders", shaders}};
  std::ofstream(dir + "/manifest.json") << manifest.dump(1);
}

// A room file: its title, objects and any further keys ("hints", "command").
inline json room(const std::string& name, json objs, json extra = json::object()) {
  extra["type"] = "ROOM";
  extra["name"] = name;
  extra["objs"] = std::move(objs);
  return extra;
}

// The database: item 1001 (the flashlight tool) and info text 1.
inline json database() {
  return {{"items", json::array({{{"id", 1001},
                                  {"name", "Flashlight"},
                                  {"look", "A torch."},
                                  {"command", "flashlight=1"},
                                  {"image.index", 1}}})},
          {"characters", json::array()},
          {"nodes", json::array({{{"id", 1}, {"text", "There is enough light here."}}})}};
}

class Game : public ::testing::Test {
 protected:
  void SetUp() override {
    write_assets(assets.path());
    ASSERT_TRUE(data.content("db.json", database().dump(1)));
  }
  void content(const std::string& name, const json& room_file) {
    ASSERT_TRUE(data.content("rooms/" + name + ".json", room_file.dump(1)));
  }
  test::ReplayResult play(const std::string& script, test::ReplayOptions o = {}) {
    o.data = data.path();
    o.assets = assets.path();
    test::ReplayResult r = test::run_replay(script, o);
    EXPECT_NE(r.exit_code, -1) << r.describe();
    EXPECT_NE(r.exit_code, 2) << r.describe();
    EXPECT_NE(r.exit_code, 3) << r.describe();
    return r;
  }

  test::FixtureData data;
  test::TempDir assets;
};

// Instances of a kind in a dump.
inline std::vector<json> of_kind(const json& dump, const std::string& kind) {
  std::vector<json> out;
  for (const auto& i : dump["instances"])
    if (i.value("kind", "") == kind) out.push_back(i);
  return out;
}

// The text button with that label, or null.
inline json button(const json& dump, const std::string& label) {
  for (const auto& b : of_kind(dump, "oMenuButton"))
    if (b["fields"].value("label", "") == label) return b;
  return nullptr;
}

inline json with_id(const json& dump, const std::string& id) {
  for (const auto& i : dump["instances"])
    if (i.value("ID", "") == id) return i;
  return nullptr;
}

// Draw calls of one operation (and, when given, one asset or text).
inline std::vector<json> draws_of(const json& dump, const std::string& op,
                                  const std::string& what = "") {
  std::vector<json> out;
  for (const auto& d : dump["draws"]) {
    if (d.value("op", "") != op) continue;
    if (!what.empty() && d.value("asset", "") != what && d.value("text", "") != what) continue;
    out.push_back(d);
  }
  return out;
}

// Sound events of one operation and sound across a set of dumps.
inline int sounds_played(const std::vector<json>& dumps, const std::string& sound) {
  int n = 0;
  for (const auto& d : dumps)
    for (const auto& e : d["sounds"])
      n += e.value("op", "") == "play" && e.value("sound", "") == sound;
  return n;
}

}  // namespace gloam::fetest
