// The world's instances, rooms, random numbers and the step loop. The phases of the step live in
// world_phases.cpp, collision queries in world_collision.cpp.
#include "runtime/world.h"

#include <algorithm>
#include <chrono>

#include "platform/log.h"

namespace gloam::rt {
namespace {
World* g_world = nullptr;
}  // namespace

World& world() {
  return *g_world;
}
bool has_world() {
  return g_world != nullptr;
}

World::World(Services s) : services_(s) {
  g_world = this;
}

// Instances are freed without their destroy handlers: handlers that reach for world() must not
// run against a half-torn-down world (shutdown() runs them before that).
World::~World() {
  if (g_world == this) g_world = nullptr;
}

// --- rooms ---

void World::add_room(RoomDef room) {
  rooms_.push_back(std::move(room));
}

bool World::has_room(std::string_view name) const {
  return std::any_of(rooms_.begin(), rooms_.end(),
                     [&](const RoomDef& r) { return r.name == name; });
}

void World::start() {
  if (rooms_.empty()) {
    platform::log_line("no rooms to start in");
    return;
  }
  enter_room(rooms_.front().name);
}

void World::room_goto(std::string_view name) {
  if (!has_room(name)) {
    platform::log_line("unknown room " + std::string(name));
    return;
  }
  pending_room_ = name;
}

void World::restart() {
  pending_restart_ = true;
}

// The room's own kinds are made first, then every live instance (the persistent controller
// included) hears that the room has started.
void World::enter_room(const std::string& name) {
  room_ = name;
  auto room =
      std::find_if(rooms_.begin(), rooms_.end(), [&](const RoomDef& r) { return r.name == name; });
  for (const std::string& kind_name : room->creates) {
    const Kind* k = find_kind(kind_name);
    if (k == nullptr) {
      platform::log_line("room " + name + ": unknown kind " + kind_name);
      continue;
    }
    auto existing = instances(k);
    bool kept = std::any_of(existing.begin(), existing.end(),
                            [](const Instance* i) { return i->persistent; });
    if (!kept) create(k, 0, 0);
  }
  for_each(nullptr, [](Instance& i) { i.on_room_start(); });
}

// Destroy handlers may create instances (an effect, a sound object); those are destroyed in the
// next round. A handler that creates one every time cannot keep the game from ending.
void World::shutdown() {
  constexpr int MAX_ROUNDS = 8;
  for (int round = 0; round < MAX_ROUNDS && count(nullptr) > 0; ++round) discard_all(false);
  if (count(nullptr) > 0) platform::log_line("shutdown: instances still made by destroy handlers");
  pending_room_.clear();
  pending_restart_ = false;
  collect_garbage();
}

void World::discard_all(bool keep_persistent) {
  for_each(nullptr, [&](Instance& i) {
    if (!(keep_persistent && i.persistent)) destroy(&i);
  });
}

// --- instances ---

Instance* World::create(const Kind* kind, double x, double y) {
  if (kind == nullptr || !kind->make) return nullptr;
  std::unique_ptr<Instance> made = kind->make();
  if (!made) return nullptr;
  Instance* inst = made.get();
  inst->kind = kind;
  inst->id = next_id_++;
  inst->x = inst->xstart = x;
  inst->y = inst->ystart = y;
  list_.push_back(std::move(made));
  add_member(inst);
  depth_order_stale_ = true;
  inst->on_create();
  return inst;
}

Instance* World::create(std::string_view kind_name, double x, double y) {
  const Kind* k = find_kind(kind_name);
  if (k == nullptr) platform::log_line("create: unknown kind " + std::string(kind_name));
  return create(k, x, y);
}

// An instance that goes away under the pointer is left first: whatever its hover set (the
// cursor's frame and colour) is undone as if the pointer had moved off it.
void World::destroy(Instance* inst) {
  if (inst == nullptr || inst->destroyed_) return;
  if (inst->hovered_) {
    inst->hovered_ = false;
    inst->on_leave();
    if (inst->destroyed_) return;
  }
  inst->destroyed_ = true;
  has_dead_ = true;
  inst->on_destroy();
}

// Ids grow with creation order, so the list is sorted by id.
Instance* World::find(InstanceId id) const {
  auto it =
      std::lower_bound(list_.begin(), list_.end(), id,
                       [](const std::unique_ptr<Instance>& p, InstanceId v) { return p->id < v; });
  return it != list_.end() && (*it)->id == id ? it->get() : nullptr;
}

Instance* World::get(InstanceId id) const {
  Instance* i = find(id);
  return i != nullptr && !i->destroyed_ ? i : nullptr;
}

void World::add_member(Instance* inst) {
  for (const Kind* k = inst->kind; k != nullptr; k = k->parent) {
    if (k->index < 0) {
      unlisted_kinds_ = true;
      continue;
    }
    if (static_cast<size_t>(k->index) >= by_kind_.size()) by_kind_.resize(k->index + 1);
    by_kind_[k->index].push_back(inst);
  }
}

const std::vector<Instance*>* World::members(const Kind* kind) const {
  static const std::vector<Instance*> none;
  if (unlisted_kinds_ || kind->index < 0) return nullptr;
  return static_cast<size_t>(kind->index) < by_kind_.size() ? &by_kind_[kind->index] : &none;
}

std::vector<Instance*> World::instances(const Kind* kind) const {
  std::vector<Instance*> out;
  for_each(kind, [&](Instance& i) { out.push_back(&i); });
  return out;
}

std::vector<Instance*> World::instances(std::string_view kind_name) const {
  const Kind* k = find_kind(kind_name);
  return k == nullptr ? std::vector<Instance*>{} : instances(k);
}

int World::count(const Kind* kind) const {
  int n = 0;
  for_each(kind, [&](Instance&) { ++n; });
  return n;
}

void World::collect_garbage() {
  if (!has_dead_) return;
  auto dead = [](const Instance* p) { return p->destroyed_; };
  for (std::vector<Instance*>& m : by_kind_) std::erase_if(m, dead);
  std::erase_if(depth_order_, dead);
  std::erase_if(list_, [&](const std::unique_ptr<Instance>& p) { return dead(p.get()); });
  has_dead_ = false;
}

// --- random numbers ---

double World::random(double n) {
  return std::uniform_real_distribution<double>(0, 1)(rng_) * n;
}

int World::irandom(int n) {
  return std::uniform_int_distribution<int>(std::min(0, n), std::max(0, n))(rng_);
}

double World::random_range(double a, double b) {
  return a + std::uniform_real_distribution<double>(0, 1)(rng_) * (b - a);
}

void World::randomize() {
  if (deterministic) return;
  rng_.seed(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

// --- input and the end ---

void World::io_clear() {
  input_.pressed = {};
  input_.released = {};
  input_.wheel = 0;
  input_.key_pressed = {};
  input_.key_released = {};
  io_cleared_ = true;
}

// The first reason to end is the one reported; a later call cannot turn a fatal error into a
// clean exit.
void World::end_game(int code, std::string message) {
  if (ended_) return;
  ended_ = true;
  exit_code_ = code;
  exit_message_ = std::move(message);
}

// --- the loop ---

// One step, in this order:
//  0. input: poll services.input into the step's InputState. An open question box takes that
//     input and the instances see an empty one (pointer held where it was).
//  1. begin-step handlers.
//  2. alarms: every running alarm (> 0) of every instance counts down by one; those that reach 0
//     stop (-1) and then fire, in instance order and slot order. An alarm set to n therefore fires
//     at the n-th alarm phase after it was set; 0 and -1 never fire. Alarms set by a handler of
//     this phase first count down in the next step.
//     Then the answers given since the last step (or by this input) go to every live instance's
//     on_question: after the alarms, so that an alarm an answer sets (the bought hint's one step)
//     fires in the next step, as it would from any other handler.
//  3. input: per-instance pointer handlers, top-most first (leave, then hover / left press /
//     left release on every instance under the pointer), then the global press, release and wheel
//     handlers of every instance in creation order. io_clear() empties the step's edges for every
//     later handler, draw-time tests included.
//  4. step handlers.
//  5. movement: horizontal speed, then paths (and path-end), then left-the-view.
//  6. animation: image_index += image_speed, wrapping with animation-end.
//  7. draw (when draw_enabled): before_draw, then by depth, larger first; draw-end in the same order; the screen
//     layer at origin 0; the question box over everything.
//  8. a requested restart or room switch takes effect; destroyed instances are freed.
// Every phase walks the instances that existed when it began and skips those destroyed meanwhile.
void World::step() {
  poll_input();
  run_handlers(&Instance::on_begin_step);
  run_alarms();
  deliver_answers();
  run_pointer_handlers();
  run_global_input();
  run_handlers(&Instance::on_step);
  run_movement();
  run_animation();
  if (draw_enabled) {
    if (before_draw) before_draw();
    run_draw();
  }
  finish_step();
}

void World::run_handlers(void (Instance::*handler)()) {
  for_each(nullptr, [handler](Instance& i) { (i.*handler)(); });
}

void World::finish_step() {
  if (pending_restart_) {
    pending_restart_ = false;
    pending_room_.clear();
    discard_all(false);
    start();
  } else if (!pending_room_.empty()) {
    std::string next;
    next.swap(pending_room_);
    discard_all(true);
    enter_room(next);
  }
  collect_garbage();
  ++steps_;
}

}  // namespace gloam::rt
