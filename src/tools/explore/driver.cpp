/*
 * Plays the game through a replay session, writes down the input that got there and gathers what
 * was seen on the way. Input goes through line() and time through step(); both call observe()
 * afterwards, and both refuse to go on once ended_ is set. Steps are counted in pending_steps_ and
 * become one script line when the next input or take_script() needs them, so the script keeps the
 * order of play. settle(), point_at() and wheel_to() are built on these two, so what they do lands
 * in the same script.
 */
#include "tools/explore/driver.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/replay/commands.h"
#include "app/replay/session.h"
#include "content/value.h"
#include "controller/state.h"
#include "dialog/dialog.h"
#include "runtime/world.h"

namespace gloam::explore {

bool Driver::line(const std::string& text) {
  if (ended_) return false;
  // Steps counted so far happened before this input, so they must enter the script first. The text
  // is recorded before it runs, so a line that ends the run is in the script too.
  flush_steps();
  script_.push_back(text);
  std::istringstream in(text + "\n");
  status_ = replay::run_script(s_, in);
  // Comes before the status check, so that what a final line brought about is still recorded.
  observe();
  if (status_ != replay::EXIT_SCRIPT_DONE) {
    ended_ = true;
    if (s_.fatal()) end_message_ = s_.fatal_message();
    if (status_ == replay::EXIT_BAD_SCRIPT) end_message_ = "refused script line: " + text;
    return false;
  }
  return true;
}

// Runs n steps one at a time, so that a state lasting a single step is observed too. False means
// the run has ended, now or earlier.
bool Driver::step(long long n) {
  for (long long i = 0; i < n; ++i) {
    if (ended_) return false;
    ++pending_steps_;
    ++steps_run_;
    const bool alive = s_.step();
    observe();
    if (!alive) {
      flush_steps();
      ended_ = true;
      status_ = s_.fatal() ? replay::EXIT_FATAL : replay::EXIT_GAME_ENDED;
      end_message_ = s_.fatal() ? s_.fatal_message() : "the game ended by itself";
      return false;
    }
  }
  return true;
}

// True also when max steps pass and busy() still holds; false means just that the run ended.
bool Driver::step_while(const std::function<bool()>& busy, long long max) {
  for (long long i = 0; i < max && busy(); ++i)
    if (!step()) return false;
  return true;
}

// A dialog whose text is still typing, or an intro text, shows all of it (or moves on) at a tap,
// as a player in a hurry does.
bool tap_hurries(replay::Session& s) {
  ControllerState* c = controller();
  const DialogGlance d = dialog_glance();
  if (!c || !d.open || c->WAIT != 0 || !c->COMMAND_delay.empty() || !c->FX_command.empty()) return false;
  if (!c->FX.empty() && c->FX != "alarm") return false;
  if (s.world().questions().open() || dialog_buttons_exist()) return false;
  return d.type == 3 || ((d.type == 0 || d.type == 2) && d.typing);
}

// True when the game is idle and waits for a real choice or shows an ending. False when the run
// ended or, with never_idle_ set, when the game did not come to rest. Each advance tap starts a
// new allowance of settle_steps_, but the count of taps runs on through the whole call.
bool Driver::settle() {
  // A dialog line that only waits for its tap is no choice: the advance is played here, so that
  // a narration is one action and not a chain of states (answers stay choices of their own).
  for (int taps = 0;; ++taps) {
    // Runs even if the game looks idle, so that input just sent has a step to act in.
    if (!step()) return false;
    int i = 0;
    for (; i < settle_steps_ && !game_idle(s_); ++i) {
      if (tap_hurries(s_) && taps < 400) {
        ++taps;
        if (!line("key tap Space")) return false;
      } else if (!step()) {
        return false;
      }
    }
    // The assignment sets the flag and its negation returns false; ended_ stays as it is.
    if (!game_idle(s_)) return !(never_idle_ = true);
    const DialogGlance d = dialog_glance();
    if (!d.open || d.type == 1 || d.type == 3 || dialog_buttons_exist()) return true;
    if (showing_ending()) return true;              // the way to an ending ends with it on screen
    if (taps >= 400) return !(never_idle_ = true);  // a dialog that keeps reopening itself
    if (!line("key tap Space")) return false;
  }
}

// Turns the counted steps into one line: three calls of step() with no input between them give
// "step 3".
void Driver::flush_steps() {
  if (pending_steps_ == 0) return;
  script_.push_back("step " + std::to_string(pending_steps_));
  pending_steps_ = 0;
}

std::vector<std::string> Driver::take_script() {
  flush_steps();
  std::vector<std::string> out;
  out.swap(script_);
  return out;
}

// Moves the mouse to a point of the target inside the view, or returns false when its box is
// missing or wholly out of view.
bool Driver::point_at(const rt::Instance& target, const std::vector<rt::Instance*>& others) {
  rt::World& w = s_.world();
  rt::BBox b;
  if (!w.bbox(target, b)) return false;
  const double left = std::max(b.left, w.view_x), right = std::min(b.right, w.view_x + w.view_w);
  const double top = std::max(b.top, w.view_y), bottom = std::min(b.bottom, w.view_y + w.view_h);
  if (left > right || top > bottom) return false;
  // A 7 × 7 grid over the visible part of the box: the point fewest other boxes cover wins,
  // the one nearest the middle among equals.
  double best_x = (left + right) / 2, best_y = (top + bottom) / 2;
  int best_cover = 1 << 20;
  double best_dist = 1e18;
  for (int i = 1; i <= 7; ++i) {
    for (int j = 1; j <= 7; ++j) {
      // Dividing by 8 keeps the points off the edges: a side from 0 to 80 is tried at 10, 20 and
      // so on to 70.
      const double x = left + (right - left) * i / 8.0, y = top + (bottom - top) * j / 8.0;
      int cover = 0;
      for (rt::Instance* o : others) {
        if (o == &target) continue;
        rt::BBox ob;
        if (w.bbox(*o, ob) && x >= ob.left && x <= ob.right && y >= ob.top && y <= ob.bottom)
          ++cover;
      }
      const double dist = std::hypot(x - (left + right) / 2, y - (top + bottom) / 2);
      if (cover < best_cover || (cover == best_cover && dist < best_dist)) {
        best_cover = cover;
        best_dist = dist;
        best_x = x;
        best_y = y;
      }
    }
  }
  return line("mouse-room " + number_to_text(std::round(best_x)) + " " +
              number_to_text(std::round(best_y)));
}

bool Driver::wheel_to(int slot) {
  ControllerState* c = controller();
  for (int i = 0; i < 21 && c && c->wheel != slot; ++i) {
    if (!line("wheel up") || !step()) return false;
    // Fetched again after the step, as the loop test reads the wheel through it.
    c = controller();
  }
  return c && c->wheel == slot;
}

bool Driver::showing_ending() const {
  ControllerState* c = controller();
  const DialogGlance d = dialog_glance();
  if (!c || !d.open || is_null(c->ROOM)) return false;
  auto it = facts_.ending_nodes_of_room.find(c->ROOM.text());
  if (it == facts_.ending_nodes_of_room.end()) return false;
  const Value& id = d.node_id;
  // Ending nodes are kept as text, so a numeric id is turned into text before the comparison.
  const std::string node = id.is_number() ? number_to_text(id.number()) : id.text();
  return std::find(it->second.begin(), it->second.end(), node) != it->second.end();
}

void Driver::observe() {
  ControllerState* c = controller();
  const std::string room = c && !is_null(c->ROOM) ? c->ROOM.text() : "";
  for (const auto& l : s_.pending_log()) {
    const std::string t = l.get<std::string>();
    static const std::string prefix = "command = ";
    // Credited to room_, the room of the previous observation, because the command may itself have
    // changed the room; room_ must therefore be updated after this loop.
    if (t.rfind(prefix, 0) == 0) obs_.commands.insert({room_, t.substr(prefix.size())});
  }
  room_ = room;
  s_.clear_pending();
  if (!c) return;
  if (!room.empty()) obs_.rooms.insert(room);
  for (int i = 0; i < ITEM_SLOTS; ++i) {
    const Value& id = G().ITEMS[i][0];
    if (!is_null(id) && id.is_number()) obs_.items.insert(static_cast<int>(id.number()));
  }
  for (int i = 0; i < KEY_ROWS; ++i) {
    const Value& id = G().KEY[i][0];
    if (!is_null(id) && id.is_number()) obs_.items.insert(static_cast<int>(id.number()));
  }
  for (int i = 0; i < FLAG_COUNT; ++i)
    if (G().FASE[i] != 0) obs_.fase_set.insert(i);
  if (const DialogGlance d = dialog_glance(); d.open && d.type != 1 && !room.empty()) {
    const Value& id = d.node_id;
    if (!is_null(id)) {
      const std::string node = id.is_number() ? number_to_text(id.number()) : id.text();
      obs_.nodes.insert({room, node});
      auto it = facts_.ending_nodes_of_room.find(room);
      if (it != facts_.ending_nodes_of_room.end() &&
          std::find(it->second.begin(), it->second.end(), node) != it->second.end())
        obs_.endings.insert(room + ":" + node);
    }
  }
}

}  // namespace gloam::explore
