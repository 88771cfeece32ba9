// The enemies and the two scripted characters that room files place: the worm oEnemy, the chained
// character oQuiraChained and the phantom oQuiraPhantom.
#pragma once

#include <memory>
#include <string>

#include "runtime/path.h"
#include "scene/scene.h"

namespace gloam {

// A worm: waits hidden until its trigger slots hold, comes out at a side, crawls along a short
// path while it grows, and attacks at the end unless shot dead first.
class oEnemy : public rt::Instance, public EnemyFields {
 public:
  std::string state = "wait";  // wait, idle, out, move, attack, death
  double delay = 20;           // chance in percent that a "view" slot counts at one check
  double scale = 0.1;          // drawing scale on both axes

  void on_create() override;
  void on_alarm(int slot) override;
  void on_step() override;
  void on_animation_end() override;
  void on_path_end() override;
  void on_user(int n) override;  // 0: hit by a shot
  void dump_fields(nlohmann::json& out) const override;

 private:
  std::shared_ptr<rt::Path> path_;  // built one step after creation, freed with the worm
  void build_path();
  void check_triggers();
  void start_moving();
  void attack_lands();
  void dies();
  void set_state(const std::string& s, const char* sprite_name);
};

// The chained character: loops two frames picked by its chain state VAR, speaks once when the
// flashlight finds it, and bleeds under fire.
class oQuiraChained : public OBJECT {
 public:
  double frame = 0;
  double frame_speed = 0.1;
  double hp = 3;
  double focus = 0;

  void on_create() override;
  void on_step() override;
  void on_leave() override {}
  void on_left_press() override {}

 protected:
  void dump_kind_fields(nlohmann::json& fields) const override;
};

// The phantom: watches its trigger slots (or waits for the flashlight), turns, runs out of the
// view and is gone; drawn additively.
class oQuiraPhantom : public OBJECT, public EnemyFields {
 public:
  using OBJECT::command;  // a hotspot: the room file's "command" is the hotspot's, run as it runs off
  double focus = 0;

  void on_create() override;
  void on_alarm(int slot) override;
  void on_step() override;
  void on_animation_end() override;
  void on_leave() override {}
  void on_left_press() override {}
  void on_draw() override { draw_additive(); }
  int default_sprite() const override;

 protected:
  void dump_kind_fields(nlohmann::json& fields) const override;

 private:
  void check_triggers();
  void set_sprite(const char* name, double speed);
};

// True when the pointer is over the instance while the room is dark and the flashlight lit.
bool in_flashlight(const rt::Instance& inst);
// True when the instance's position lies in the view.
bool position_in_view(const rt::Instance& inst);

}  // namespace gloam
