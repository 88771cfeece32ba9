// The world: instances, rooms, the view, input, random numbers and the step loop.
// One World exists at a time; world() reaches it from anywhere in the game.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adverts.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/window.h"
#include "runtime/instance.h"
#include "runtime/kinds.h"
#include "runtime/question.h"

namespace gloam::rt {

// The platform services the world drives. Not owned.
struct Services {
  platform::Renderer* renderer = nullptr;
  platform::Audio* audio = nullptr;
  platform::InputSource* input = nullptr;
  platform::Window* window = nullptr;
  platform::Adverts* adverts = nullptr;
  const platform::Assets* assets = nullptr;
};

// A room: a name and the kinds whose instances it creates when entered (persistent kinds only
// when none exists yet). The game fills the rest from its own content.
struct RoomDef {
  std::string name;
  std::vector<std::string> creates;
};

// Box of an instance in room coordinates, as an area: left and top edges belong to it, right
// and bottom edges do not (a 64-pixel-wide box at x = 100 spans 100 <= x < 164).
struct BBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};

class World {
 public:
  explicit World(Services s);
  // Frees what is left without running destroy handlers; call shutdown() first for those.
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Services& services() { return services_; }

  // --- rooms ---
  void add_room(RoomDef room);
  // Enters the first room (the first one added) as at launch: instances created, room-start run.
  void start();
  // Switches rooms at the end of the current step (the last request wins). An unknown room is
  // refused with a log line and leaves any earlier request standing.
  void room_goto(std::string_view name);
  bool has_room(std::string_view name) const;  // a room of that name was added
  // Discards every instance, persistent ones included, and starts again from the first room at
  // the end of the current step.
  void restart();
  const std::string& room() const { return room_; }
  // The end of the game: destroys every instance, persistent ones included, running their destroy
  // handlers while the world is still whole, then frees them. Calling it again does nothing.
  void shutdown();

  // --- instances ---
  // Creates an instance of the kind at (x, y); its create handler runs at once.
  // Returns nullptr for an unknown kind name.
  Instance* create(const Kind* kind, double x, double y);
  Instance* create(std::string_view kind_name, double x, double y);
  template <class T>
  T* create_as(std::string_view kind_name, double x, double y) {
    return dynamic_cast<T*>(create(kind_name, x, y));
  }
  // Runs the destroy handler at once; the instance is skipped by every query from then on and
  // freed after the step. Destroying twice does nothing.
  void destroy(Instance* inst);
  Instance* get(InstanceId id) const;  // nullptr when gone
  bool exists(InstanceId id) const { return get(id) != nullptr; }
  // Live instances of a kind and its derived kinds (all when kind is null), in creation order.
  std::vector<Instance*> instances(const Kind* kind = nullptr) const;
  std::vector<Instance*> instances(std::string_view kind_name) const;
  // Calls fn on each live instance of the kind; instances destroyed or created during the walk
  // are skipped.
  template <class Fn>
  void for_each(const Kind* kind, Fn&& fn) const;
  int count(const Kind* kind) const;

  // --- collision ---
  // The instance's collision box in room coordinates (its sprite's box, scaled and placed);
  // false when it has no sprite.
  bool bbox(const Instance& inst, BBox& out) const {
    const platform::Assets* a = services_.assets;
    if (a == nullptr || inst.sprite_index < 0 || inst.sprite_index >= a->sprite_count()) {
      return false;
    }
    sprite_box(a->sprite_at(inst.sprite_index), inst, out);
    return true;
  }
  // Top-most (smallest depth, then newest) live instance of the kind whose box holds the point.
  Instance* instance_at(double x, double y, const Kind* kind) const;
  // Every live instance of the kind under the point, top-most first.
  std::vector<Instance*> instances_at(double x, double y, const Kind* kind) const;
  // Every live instance of the kind whose box overlaps the box, top-most first.
  std::vector<Instance*> instances_in(const BBox& box, const Kind* kind) const;
  // Nearest live instance of the kind to the point by box gap (0 inside), and the gap (-1 when
  // none); ties go to the older instance. Instances without a box are not candidates.
  Instance* nearest(double x, double y, const Kind* kind, double* gap = nullptr) const;
  // Nearest live instance of the kind by its position (x, y), and the distance (-1 when none).
  Instance* nearest_position(double x, double y, const Kind* kind, double* dist = nullptr) const;
  // Gap from a point to a box (0 when inside or on its edge).
  static double box_gap(double x, double y, const BBox& b);
  // Gap between two boxes (0 when they touch or overlap).
  static double box_gap(const BBox& a, const BBox& b);

  // --- paths ---
  // Starts the instance along the path at `speed` pixels per step (at factor 100). Absolute paths
  // move the instance onto the path's first point at once; relative ones start where it stands.
  void path_start(Instance& inst, std::shared_ptr<const Path> path, double speed, PathEnd end,
                  bool absolute);
  // Stops the instance where it is; no path-end handler runs.
  static void path_end(Instance& inst);

  // --- view ---
  double view_x = 0, view_y = 0;  // origin in room coordinates
  static constexpr double view_w = platform::VIEW_W;
  static constexpr double view_h = platform::VIEW_H;

  // --- input of the current step ---
  const platform::InputState& input() const { return input_; }
  // Clears the step's input: later handlers of the same step see no presses, releases, wheel or
  // key edges (levels stay).
  void io_clear();
  bool io_cleared() const { return io_cleared_; }
  double pointer_room_x() const { return input_.pointer_x + view_x; }
  double pointer_room_y() const { return input_.pointer_y + view_y; }

  // --- random numbers ---
  void seed(unsigned s) { rng_.seed(s); }
  // Reseeds from the clock, unless `deterministic` is set (replay runs fix the seed).
  void randomize();
  bool deterministic = false;
  double random(double n);  // uniform in [0, n)
  int irandom(int n);       // whole number in [0, n]
  double random_range(double a, double b);

  // --- questions ---
  QuestionBox& questions() { return questions_; }

  // --- the loop ---
  // Runs one whole step (the order is written down in world.cpp) and draws the frame.
  void step();
  long long steps() const { return steps_; }
  // Ends the game after this step: code 0 for a player's exit, non-zero for a fatal error.
  void end_game(int code, std::string message = "");
  bool ended() const { return ended_; }
  int exit_code() const { return exit_code_; }
  const std::string& exit_message() const { return exit_message_; }
  // False skips the draw phase (headless runs that only step).
  bool draw_enabled = true;
  // Called in each step just before the draw phase (when there is one): a room entered by this
  // step's handlers is known before its first frame is drawn.
  std::function<void()> before_draw;

 private:
  // The box of a sprite as the instance shows it (scaled, turned, placed).
  static void sprite_box(const platform::SpriteAsset& s, const Instance& inst, BBox& out) {
    const double x0 = (s.bbox.left - s.xorigin) * inst.image_xscale;
    const double x1 = (s.bbox.right + 1 - s.xorigin) * inst.image_xscale;
    const double y0 = (s.bbox.top - s.yorigin) * inst.image_yscale;
    const double y1 = (s.bbox.bottom + 1 - s.yorigin) * inst.image_yscale;
    if (inst.image_angle != 0) return turned_box(x0, y0, x1, y1, inst, out);
    out = {inst.x + std::min(x0, x1), inst.y + std::min(y0, y1), inst.x + std::max(x0, x1),
           inst.y + std::max(y0, y1)};
  }
  static void turned_box(double x0, double y0, double x1, double y1, const Instance& inst,
                         BBox& out);
  void enter_room(const std::string& name);
  void discard_all(bool keep_persistent);
  void finish_step();
  void poll_input();
  void deliver_answers();
  void run_handlers(void (Instance::*handler)());
  void run_alarms();
  void run_pointer_handlers();
  std::vector<Instance*> update_hovered(const std::vector<Instance*>& under);
  void run_global_input();
  void run_movement();
  void move_along_path(Instance& inst);
  void check_view(Instance& inst);
  void run_animation();
  void run_draw();
  const std::vector<Instance*>& draw_order();
  // The instances of a kind and of the kinds derived from it, in creation order (destroyed ones
  // until collected); nullptr when some kind in play is not in the registry and lists are not
  // kept for it.
  const std::vector<Instance*>* members(const Kind* kind) const;
  void add_member(Instance* inst);
  std::vector<Instance*> top_most_first(std::vector<Instance*> list) const;
  void collect_garbage();
  Instance* find(InstanceId id) const;

  Services services_;
  std::vector<RoomDef> rooms_;
  std::string room_;
  std::string pending_room_;
  bool pending_restart_ = false;
  std::vector<std::unique_ptr<Instance>> list_;  // creation order; destroyed ones until collected
  bool has_dead_ = false;                        // some instance in list_ waits to be freed
  // By Kind::index: the instances of that kind and its derived kinds, as in list_. A deque, so
  // a list stays where it is while a walk over it makes an instance of a kind new to the world.
  std::deque<std::vector<Instance*>> by_kind_;
  bool unlisted_kinds_ = false;  // an instance of a kind outside the registry was made
  // Every live instance by depth (larger first), equal depths in creation order; rebuilt when
  // instances come or go and re-sorted only when a depth has changed since the last frame.
  std::vector<Instance*> depth_order_;
  bool depth_order_stale_ = true;
  std::vector<Instance*> frame_order_;  // the visible ones of this frame's draw
  struct DueAlarm {
    Instance* inst;
    int slot;
  };
  std::vector<DueAlarm> due_alarms_;  // the alarms that fire in this step's alarm phase
  InstanceId next_id_ = 1;
  platform::InputState input_;
  bool io_cleared_ = false;
  std::mt19937 rng_{1};
  QuestionBox questions_;
  long long steps_ = 0;
  bool ended_ = false;
  int exit_code_ = 0;
  std::string exit_message_;
};

// Walks by index over the instances that existed when the walk began: the list may grow while
// handlers run, and nothing is removed from it before the end of the step.
template <class Fn>
void World::for_each(const Kind* kind, Fn&& fn) const {
  if (kind == nullptr) {
    const size_t n = list_.size();
    for (size_t i = 0; i < n; ++i) {
      Instance* p = list_[i].get();
      if (!p->destroyed_) fn(*p);
    }
    return;
  }
  if (const std::vector<Instance*>* m = members(kind)) {
    const size_t n = m->size();
    for (size_t i = 0; i < n; ++i) {
      Instance* p = (*m)[i];
      if (!p->destroyed_) fn(*p);
    }
    return;
  }
  const size_t n = list_.size();
  for (size_t i = 0; i < n; ++i) {
    Instance* p = list_[i].get();
    if (!p->destroyed_ && p->is_a(kind)) fn(*p);
  }
}

// The current world. Set by the World constructor, cleared by its destructor.
World& world();
bool has_world();

}  // namespace gloam::rt
