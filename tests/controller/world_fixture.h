// An in-process game for the controller tests: the real World with install_game, and small
// doubles for the platform (a renderer that records texts, a window with a settable measured
// frame rate, input the test sets step by step).
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/system/game.h"
#include "controller/hooks.h"
#include "controller/startup.h"
#include "controller/state.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "runtime/world.h"

namespace gloam::test {

class TextRecorder : public platform::Renderer {
 public:
  std::vector<std::string> texts;  // every text drawn since the last clear
  void begin_frame() override {}
  void end_frame() override {}
  void set_blend(platform::Blend) override {}
  void set_origin(double, double) override {}
  void sprite(int, double, double, double, double, double, double, int, double) override {}
  void sprite_part(int, double, double, double, double, double, double, double, double, double, int,
                   double) override {}
  void sprite_stretched(int, double, double, double, double, double, int, double) override {}
  void picture(int, double, double, double, double, int, double) override {}
  void picture_stretched(int, double, double, double, double, int, double) override {}
  void picture_tiled(int, double, double, int, double) override {}
  void text(double, double, std::string_view t, const platform::TextStyle&) override {
    texts.emplace_back(t);
  }
  double text_width(std::string_view t, const platform::TextStyle&) override {
    return 10.0 * t.size();
  }
  double text_height(std::string_view, const platform::TextStyle&) override { return 20; }
  void rect(double, double, double, double, int, double, bool) override {}
  void line(double, double, double, double, double, int, double) override {}
  void disc(double, double, double, int, int, double, bool) override {}
  void triangle(double, double, double, double, double, double, int, double, bool) override {}
  void bar(double, double, double, double, double, int, int, int, bool, bool) override {}
  void shader_pass(int, const std::vector<std::pair<std::string, float>>&, std::string_view,
                   int) override {}
  void set_output_size(int, int) override {}
};

class StubWindow : public platform::Window {
 public:
  double measured = 60;
  std::string caption_text;
  void set_size(int, int) override {}
  void set_fullscreen(bool) override {}
  void set_caption(const std::string& c) override { caption_text = c; }
  int width() const override { return 1920; }
  int height() const override { return 1080; }
  bool fullscreen() const override { return false; }
  std::string caption() const override { return caption_text; }
  double fps() const override { return measured; }
  void frame_done() override {}
};

// Input for the next step: edges are cleared after each poll, levels stay.
class StepInput : public platform::InputSource {
 public:
  platform::InputState next;
  void poll(platform::InputState& s) override {
    s = next;
    next.pressed = next.released = {};
    next.key_pressed = next.key_released = {};
    next.wheel = 0;
  }
  void tap(platform::Key k) { next.key_pressed[static_cast<int>(k)] = true; }
};

// Starts the game in a folder of its own (the working directory holds the content files).
class GameFixture : public ::testing::Test {
 protected:
  TextRecorder renderer;
  StubWindow window;
  StepInput input;
  platform::Assets assets;
  std::unique_ptr<rt::World> world;

  void SetUp() override {
    platform::log_quiet(true);
    platform::log_collect(true);
    platform::log_take();
  }
  void TearDown() override {
    world.reset();  // frees the controller without its destroy handler
    set_controller(nullptr);
    platform::log_collect(false);
    platform::log_quiet(false);
  }
  // Builds the world with the game installed, runs `before_start` (a test replacing one of the
  // game's hooks), then enters the first room.
  void start(const std::function<void()>& before_start = {}) {
    rt::Services s;
    s.renderer = &renderer;
    s.window = &window;
    s.input = &input;
    s.assets = &assets;
    world = std::make_unique<rt::World>(s);
    install_game(*world, {});
    if (before_start) before_start();
    world->start();
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) world->step();
  }
  std::vector<std::string> log() { return platform::log_take(); }
};

}  // namespace gloam::test
