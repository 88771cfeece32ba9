// The phases of one step (the order is written down next to World::step in world.cpp).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "runtime/world.h"

namespace gloam::rt {

// --- 0: input and answers ---

// Edges belong to one step; levels and the pointer carry over. While the question box is open
// the instances get a blank state with the pointer held, so nothing below reacts to the presses
// meant for the box — but a closed window still reaches the app.
void World::poll_input() {
  io_cleared_ = false;
  platform::InputState raw = input_;
  raw.pressed = raw.released = {};
  raw.wheel = 0;
  raw.key_pressed = raw.key_released = {};
  if (services_.input != nullptr) services_.input->poll(raw);
  if (questions_.open() && questions_.handle_input(raw)) {
    platform::InputState blank;
    blank.pointer_x = input_.pointer_x;
    blank.pointer_y = input_.pointer_y;
    blank.quit = raw.quit;
    input_ = blank;
    return;
  }
  input_ = raw;
}

void World::deliver_answers() {
  int id = 0, status = 0;
  while (questions_.take_answer(id, status)) {
    for_each(nullptr, [&](Instance& i) { i.on_question(id, status); });
  }
}

// --- 2: alarms ---

namespace {

// Most instances have no alarm running: four slots to a compare tell without a branch per slot.
bool any_alarm_running(const std::array<int, ALARM_COUNT>& alarm) {
  using Lanes = int __attribute__((vector_size(16)));
  static_assert(ALARM_COUNT % 4 == 0);
  Lanes running{};
  for (int k = 0; k < ALARM_COUNT; k += 4) {
    Lanes v;
    std::memcpy(&v, &alarm[k], sizeof v);
    running |= v > 0;
  }
  return (running[0] | running[1] | running[2] | running[3]) != 0;
}

}  // namespace

// All alarms count down before any fires, so an alarm set by another instance's alarm handler in
// this phase waits for the next step whatever the instance order.
void World::run_alarms() {
  std::vector<DueAlarm>& due = due_alarms_;
  due.clear();
  for_each(nullptr, [&](Instance& i) {
    if (!any_alarm_running(i.alarm)) return;
    for (int s = 0; s < ALARM_COUNT; ++s) {
      if (i.alarm[s] <= 0 || --i.alarm[s] > 0) continue;
      i.alarm[s] = -1;
      due.push_back({&i, s});
    }
  });
  // The list is kept from step to step; read by index so that it never moves under the loop.
  for (size_t n = 0; n < due.size(); ++n) {
    const DueAlarm d = due[n];
    if (!d.inst->destroyed_) d.inst->on_alarm(d.slot);
  }
}

// --- 3: pointer and global input ---

std::vector<Instance*> World::top_most_first(std::vector<Instance*> list) const {
  std::stable_sort(list.begin(), list.end(), [](const Instance* a, const Instance* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->id > b->id;
  });
  return list;
}

// Marks the instances now under the pointer; returns those that were under it last step and
// are not now, top-most first.
std::vector<Instance*> World::update_hovered(const std::vector<Instance*>& under) {
  std::vector<Instance*> left;
  for (const auto& p : list_) {
    if (!p->hovered_) continue;
    p->hovered_ = false;
    if (!p->destroyed_ && std::find(under.begin(), under.end(), p.get()) == under.end()) {
      left.push_back(p.get());
    }
  }
  for (Instance* i : under) i->hovered_ = true;
  return top_most_first(std::move(left));
}

// Leave goes first so that an instance the pointer moved onto in this step has the last word
// (a hotspot's hover sets the cursor that a neighbour's leave would otherwise reset).
void World::run_pointer_handlers() {
  const std::vector<Instance*> under = instances_at(pointer_room_x(), pointer_room_y(), nullptr);
  for (Instance* i : update_hovered(under)) {
    if (!i->destroyed_) i->on_leave();
  }
  const auto& in = input_;
  for (Instance* i : under) {
    if (i->destroyed_) continue;
    if (!in.down[0] && !in.down[1] && !in.down[2]) i->on_hover();
    if (!i->destroyed_ && in.pressed[0]) i->on_left_press();
    if (!i->destroyed_ && in.released[0]) i->on_left_release();
  }
}

// Edges are read afresh before every call: a handler that runs io_clear() silences the rest.
// Handlers can only clear edges, so a step without any calls none of them.
void World::run_global_input() {
  const auto& in = input_;
  if (!in.pressed[0] && !in.pressed[1] && !in.pressed[2] && !in.released[0] && !in.released[1] &&
      !in.released[2] && in.wheel == 0)
    return;
  for_each(nullptr, [this](Instance& i) {
    for (int b = 0; b < 3 && !i.destroyed_; ++b) {
      if (input_.pressed[b]) i.on_global_press(static_cast<Button>(b));
    }
    for (int b = 0; b < 3 && !i.destroyed_; ++b) {
      if (input_.released[b]) i.on_global_release(static_cast<Button>(b));
    }
    int notches = std::abs(input_.wheel), dir = input_.wheel > 0 ? 1 : -1;
    for (int n = 0; n < notches && !i.destroyed_ && input_.wheel != 0; ++n) {
      i.on_global_wheel(dir);
    }
  });
}

// --- 5: movement ---

void World::run_movement() {
  for_each(nullptr, [this](Instance& i) {
    i.x += i.hspeed;
    if (i.path.active()) move_along_path(i);
    if (!i.destroyed_ && (i.kind == nullptr || i.kind->watches_view)) check_view(i);
  });
}

void World::path_start(Instance& inst, std::shared_ptr<const Path> path, double speed, PathEnd end,
                       bool absolute) {
  PathFollower& f = inst.path;
  f = PathFollower{};
  if (!path) return;
  f.path = std::move(path);
  f.speed = speed;
  f.end_action = end;
  f.absolute = absolute;
  f.position = speed < 0 ? 1 : 0;
  f.origin_x = inst.x;
  f.origin_y = inst.y;
  if (absolute && !f.path->points.empty()) {
    PathPoint p = f.path->at(f.position);
    inst.x = p.x;
    inst.y = p.y;
  }
}

void World::path_end(Instance& inst) {
  inst.path = PathFollower{};
}

namespace {

// Where the follower's position puts the instance in the room.
void place_on_path(Instance& inst) {
  const PathFollower& f = inst.path;
  if (f.path->points.empty()) return;
  PathPoint p = f.path->at(f.position);
  if (f.absolute) {
    inst.x = p.x;
    inst.y = p.y;
  } else {
    const PathPoint& first = f.path->points.front();
    inst.x = f.origin_x + p.x - first.x;
    inst.y = f.origin_y + p.y - first.y;
  }
}

// Sums of per-step fractions miss 1 by rounding; a follower that close has arrived.
constexpr double ARRIVED = 1e-9;

// Applies the end action after the position ran past an end; true when the path stopped.
bool wrap_at_end(PathFollower& f) {
  const bool forward = f.speed > 0;
  switch (f.end_action) {
    case PathEnd::Stop:
      return true;
    case PathEnd::Restart:
      f.position = forward ? f.position - 1 : f.position + 1;
      return false;
    case PathEnd::Continue: {
      // The path starts again from where it ended: as a relative path shifted by its span.
      const PathPoint& first = f.path->points.front();
      const PathPoint& last = f.path->points.back();
      double sign = forward ? 1 : -1;
      if (f.absolute) f.origin_x = first.x, f.origin_y = first.y, f.absolute = false;
      f.origin_x += sign * (last.x - first.x);
      f.origin_y += sign * (last.y - first.y);
      f.position = forward ? f.position - 1 : f.position + 1;
      return false;
    }
    case PathEnd::Reverse:
      f.position = forward ? 2 - f.position : -f.position;
      f.speed = -f.speed;
      return false;
  }
  return true;
}

}  // namespace

// A path with no length is done at once. A stopped path ends at its last point, then the
// follower is cleared (position reads 0 again) before the path-end handler runs, so the handler
// may start a new path.
void World::move_along_path(Instance& inst) {
  PathFollower& f = inst.path;
  const double len = f.path->length();
  if (len > 0) {
    f.position += f.speed * f.path->at(f.position).speed / 100.0 / len;
  } else {
    f.position = f.speed < 0 ? 0 : 1;
  }
  const bool past_end = len <= 0 || (f.speed > 0 && f.position >= 1 - ARRIVED) ||
                        (f.speed < 0 && f.position <= ARRIVED);
  if (!past_end) return place_on_path(inst);
  bool stopped = len <= 0 || wrap_at_end(f);
  f.position = std::clamp(f.position, 0.0, 1.0);
  place_on_path(inst);
  if (stopped) path_end(inst);
  inst.on_path_end();
}

// Left-the-view fires on the step the box stops touching the view, not while it stays out.
void World::check_view(Instance& inst) {
  BBox b;
  if (!bbox(inst, b)) return;
  const bool inside =
      b.right > view_x && b.left < view_x + view_w && b.bottom > view_y && b.top < view_y + view_h;
  const bool was = inst.in_view_;
  inst.in_view_ = inside;
  if (was && !inside) inst.on_outside_view();
}

// --- 6: animation ---

void World::run_animation() {
  for_each(nullptr, [this](Instance& i) {
    if (i.sprite_index < 0 || i.image_speed == 0) return;
    int frames = 1;
    if (services_.assets != nullptr) {
      if (i.sprite_index >= services_.assets->sprite_count()) return;
      frames = std::max(1, services_.assets->sprite_at(i.sprite_index).frames);
    }
    i.image_index += i.image_speed;
    if (i.image_index >= frames) {
      i.image_index = std::fmod(i.image_index, frames);
      i.on_animation_end();
    } else if (i.image_index < 0) {
      i.image_index = frames + std::fmod(i.image_index, frames);
      if (i.image_index >= frames) i.image_index = 0;
      i.on_animation_end();
    }
  });
}

// --- 7: draw ---

// Larger depth first (further back); equal depths in creation order. Ids grow with creation, so
// that is one order by (depth, id): a room whose depths stay as they were keeps its order from
// frame to frame, checked in one pass instead of sorted again.
const std::vector<Instance*>& World::draw_order() {
  auto before = [](const Instance* a, const Instance* b) {
    return a->depth != b->depth ? a->depth > b->depth : a->id < b->id;
  };
  if (depth_order_stale_) {
    depth_order_.clear();
    for (const auto& p : list_) depth_order_.push_back(p.get());
    depth_order_stale_ = false;
  } else if (std::is_sorted(depth_order_.begin(), depth_order_.end(), before)) {
    return depth_order_;
  }
  std::stable_sort(depth_order_.begin(), depth_order_.end(), before);
  return depth_order_;
}

// Hidden instances run none of the draw handlers; instances made while drawing wait for the next
// frame.
void World::run_draw() {
  platform::Renderer* r = services_.renderer;
  if (r == nullptr) return;
  r->begin_frame();
  r->set_origin(view_x, view_y);
  std::vector<Instance*>& order = frame_order_;
  order.clear();
  for (Instance* i : draw_order()) {
    if (!i->destroyed_ && i->visible) order.push_back(i);
  }
  for (Instance* i : order) {
    if (!i->destroyed_) i->on_draw();
  }
  for (Instance* i : order) {
    if (!i->destroyed_) i->on_draw_end();
  }
  r->set_origin(0, 0);
  for (Instance* i : order) {
    if (!i->destroyed_) i->on_draw_screen();
  }
  if (questions_.open()) {  // over everything, the interface included
    r->set_layer(platform::Layer::Interface);
    questions_.draw(*r);
  }
  r->end_frame();
}

}  // namespace gloam::rt
