// Instances of object kinds: the fields every instance has and the handlers the step loop calls.
// A kind is a C++ class derived from Instance (or from another kind) and registered by name in
// the kind registry (kinds.h), so that content can create it by name and queries can ask for
// "this kind and every kind derived from it".
#pragma once

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "runtime/path.h"

namespace gloam::rt {

// Steps per second. Every duration in content is seconds × R.
constexpr int R = 60;
constexpr int ALARM_COUNT = 12;

// Ids grow from 1 and are never reused, so a stored id can be asked "do you still exist?".
using InstanceId = long long;
constexpr InstanceId NO_INSTANCE = -1;

enum class Button { Left = 0, Right = 1, Middle = 2 };

struct Kind;

class Instance {
 public:
  virtual ~Instance() = default;

  // --- identity (set by the world) ---
  const Kind* kind = nullptr;
  InstanceId id = 0;
  bool persistent = false;  // survives room changes (only the controller)

  // --- placement ---
  double x = 0, y = 0, xstart = 0, ystart = 0;
  double depth = 0;   // larger depth draws first (further back); smaller is on top
  double hspeed = 0;  // horizontal movement per step

  // --- image ---
  int sprite_index = -1;   // asset index, -1 for none
  double image_index = 0;  // frame, fractional while animating
  double image_speed = 1;  // frames per step
  double image_xscale = 1, image_yscale = 1;
  double image_angle = 0;      // degrees, counter-clockwise
  int image_blend = 0xFFFFFF;  // colour, red in the low byte
  double image_alpha = 1;
  bool visible = true;  // hidden instances are not drawn but still take pointer input

  // --- timing ---
  // Countdowns in steps: an alarm set to n fires in the n-th alarm phase after it was set (then
  // reads -1); 0 and -1 never fire. Whole steps only: the game turns content durations
  // (seconds × R) into steps before it sets them.
  std::array<int, ALARM_COUNT> alarm{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

  // --- movement along a path (runtime/path.h) ---
  PathFollower path;

  // --- handlers (all optional; a derived kind calls its parent's where it extends it) ---
  virtual void on_create() {}
  virtual void on_destroy() {}
  virtual void on_room_start() {}
  virtual void on_begin_step() {}
  virtual void on_alarm(int /*slot*/) {}
  virtual void on_step() {}
  virtual void on_animation_end() {}
  virtual void on_path_end() {}
  virtual void on_outside_view() {}  // the bounding box left the view this step
  virtual void on_user(int /*n*/) {}
  // Ordinary draw; the default draws the instance's own sprite when it has one.
  virtual void on_draw();
  // The ordinary draw added onto what lies under it, as lights and phantoms glow.
  void draw_additive();
  virtual void on_draw_end() {}
  virtual void on_draw_screen() {}  // screen layer, after draw-end, in view coordinates

  // Pointer handlers on the instance under the pointer (see world.h for the order).
  virtual void on_hover() {}  // each step while over the instance and no button is down
  virtual void on_leave() {}  // the pointer left the instance (it moved away or is destroyed)
  virtual void on_left_press() {}
  virtual void on_left_release() {}

  // Global input, delivered after the per-instance handlers of the same step.
  virtual void on_global_press(Button /*b*/) {}
  virtual void on_global_release(Button /*b*/) {}
  virtual void on_global_wheel(int /*notches: +1 up, -1 down*/) {}

  // An asynchronous yes/no question has been answered (status 1 yes, 0 no).
  virtual void on_question(int /*id*/, int /*status*/) {}

  // Kind-specific fields for state dumps, written into a JSON object under their names.
  virtual void dump_fields(nlohmann::json& /*out*/) const {}

  // --- queries ---
  bool is_a(const Kind* k) const;
  bool is_a(std::string_view kind_name) const;
  bool destroyed() const { return destroyed_; }
  std::string_view kind_name() const;

 private:
  friend class World;
  bool destroyed_ = false;
  bool hovered_ = false;  // the pointer was over the instance in the previous step
  bool in_view_ = false;  // the collision box touched the view after the last movement
};

}  // namespace gloam::rt
