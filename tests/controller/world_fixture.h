// An in-process game for the controller tests: the real World with install_game, and the small
// platform doubles of support/world_doubles.h (a renderer that records texts, a window with a
// settable measured frame rate, input the test sets step by step).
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
#include "support/world_doubles.h"

namespace gloam::test {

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
