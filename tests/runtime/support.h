// Test doubles for the runtime: a kind that logs every handler, and a fixture with a small asset
// set, a renderer that records its calls and input the test drives (support/world_doubles.h).
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets.h"
#include "runtime/world.h"
#include "support/world_doubles.h"

namespace gloam::rt::test {

// Every handler appends "<tag>:<handler>" to the shared log.
inline std::vector<std::string>& events() {
  static std::vector<std::string> log;
  return log;
}

// The tag the next Logger takes at its creation; empty: its kind's name.
inline std::string& next_tag() {
  static std::string tag;
  return tag;
}

class Logger : public Instance {
 public:
  std::string tag;
  void log(const std::string& what) const { events().push_back(tag + ":" + what); }

  void on_create() override {
    tag = next_tag().empty() ? std::string(kind_name()) : next_tag();
    next_tag().clear();
    log("create");
  }
  void on_destroy() override { log("destroy"); }
  void on_room_start() override { log("room_start"); }
  void on_begin_step() override { log("begin_step"); }
  void on_alarm(int s) override { log("alarm" + std::to_string(s)); }
  void on_step() override { log("step"); }
  void on_animation_end() override { log("animation_end"); }
  void on_path_end() override { log("path_end"); }
  void on_outside_view() override { log("outside_view"); }
  void on_draw() override { log("draw"); }
  void on_draw_end() override { log("draw_end"); }
  void on_draw_screen() override { log("draw_screen"); }
  void on_hover() override { log("hover"); }
  void on_leave() override { log("leave"); }
  void on_left_press() override { log("left_press"); }
  void on_left_release() override { log("left_release"); }
  void on_global_press(Button b) override { log("global_press" + std::to_string(int(b))); }
  void on_global_release(Button b) override { log("global_release" + std::to_string(int(b))); }
  void on_global_wheel(int n) override { log("wheel" + std::to_string(n)); }
  void on_question(int id, int st) override {
    log("question" + std::to_string(id) + "=" + std::to_string(st));
  }
};

inline const Kind* logger_kind() {
  static const Kind* k = register_kind_of<Logger>("test_Logger", "");
  return k;
}

// A world with the stub services and two sprites: "spr_box" (64 × 32, 4 frames, origin at the
// top-left, full box) and "spr_mid" (64 × 32, origin at its centre, box of pixels 8..55 × 4..27).
class WorldTest : public ::testing::Test {
 public:
  WorldTest() {
    events().clear();
    box = assets.add_sprite({"spr_box", "box.png", 4, 64, 32, 0, 0, {0, 0, 63, 31}});
    mid = assets.add_sprite({"spr_mid", "mid.png", 1, 64, 32, 32, 16, {8, 4, 55, 27}});
  }

  // A logging instance with a tag, created outside any step (its create is logged too).
  Logger* make(const std::string& tag, double x = 0, double y = 0, int sprite = -1) {
    next_tag() = tag;
    auto* l = static_cast<Logger*>(w.create(logger_kind(), x, y));
    l->sprite_index = sprite;
    l->image_speed = 0;
    return l;
  }
  // The entries of the log for these handlers only, in order.
  static std::vector<std::string> only(const std::vector<std::string>& keep_handlers) {
    std::vector<std::string> out;
    for (const std::string& e : events()) {
      std::string h = e.substr(e.find(':') + 1);
      for (const std::string& k : keep_handlers) {
        if (h == k) out.push_back(e);
      }
    }
    return out;
  }

  platform::Assets assets;
  int box = -1, mid = -1;
  gloam::test::CallTextRenderer renderer;
  gloam::test::StepInput input;
  World w{Services{&renderer, nullptr, &input, nullptr, nullptr, &assets}};
};

}  // namespace gloam::rt::test
