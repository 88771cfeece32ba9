// A play room with hotspots for the scene tests: the real game in-process, the room's title card
// cut short so that the pointer reaches the hotspots at once.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "rooms/game_fixture.h"

namespace gloam::testing {

class SceneTest : public ::testing::Test {
 protected:
  // Enters a room of these objects and ends its title card without running its command.
  void play(json objs) {
    game.room_file("scene", room("Scene", std::move(objs)));
    game.start();
    game.enter("scene");
    game.c().FX = "";
    game.c().FX_command = "";
    game.step();
  }
  // Presses and releases the left button at (x, y), a step each.
  void click_at(double x, double y) {
    game.point(x, y);
    game.step();
    game.click();
  }
  // The draw calls of the last frame with that operation.
  std::vector<platform::DrawCall> drawn(const std::string& op) {
    std::vector<platform::DrawCall> out;
    for (const auto& d : game.renderer().last_frame())
      if (d.op == op) out.push_back(d);
    return out;
  }
  // The last text call with that text (a label's shadow comes before the label).
  const platform::DrawCall* drawn_text(const std::string& text) {
    const platform::DrawCall* found = nullptr;
    for (const auto& d : game.renderer().last_frame())
      if (d.op == "text" && d.text == text) found = &d;
    return found;
  }
  oMenu* menu() {
    auto all = game.of_kind("oMenu");
    return all.empty() ? nullptr : dynamic_cast<oMenu*>(all.front());
  }
  Game game;
};

}  // namespace gloam::testing
