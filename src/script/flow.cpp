// The flow statements: if, wait, timer and room.loaded; the controller's alarms 1 (the wait
// continuation) and 6 (the countdown timer tick); and the timer display.
#include <algorithm>
#include <cmath>

#include "controller/comfort.h"
#include "controller/hooks.h"
#include "controller/state.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "script/script_internal.h"
#include "script/table.h"

namespace gloam {
namespace {

constexpr int WAIT_ALARM = 1;
constexpr int TIMER_ALARM = 6;
constexpr double TIMER_X = 150, TIMER_OPEN_Y = 6;
// About nineteen days of steps: longer waits are as good as forever, and stay within an alarm.
constexpr double MAX_ALARM_STEPS = 1e8;
// Timers beyond this many seconds are clamped so that their display stays a number.
constexpr double MAX_TIMER_SECONDS = 1e9;

// "if=<condition with @ for =>": stops the run when the condition fails.
bool cmd_if(Statement& st) {
  return TRIGGER(st.self, unescape_condition(std::string(st.params))) == 1;
}

// "wait=<seconds>": the rest runs when alarm 1 fires, on behalf of the running instance.
bool cmd_wait(Statement& st) {
  ControllerState* c = controller();
  if (!c) return false;
  c->caller = st.self ? st.self->id : c->id;
  c->WAIT = 1;
  c->alarm[WAIT_ALARM] = seconds_to_alarm_steps(st.number(0));
  c->COMMAND_delay = st.rest();
  return false;
}

// "timer=<seconds>,<nested command>": replaces a running timer. A timer without a command still
// counts down and shows.
bool cmd_timer(Statement& st) {
  ControllerState* c = controller();
  if (!c) return true;
  double seconds = st.number(0);
  if (!std::isfinite(seconds)) seconds = MAX_TIMER_SECONDS;
  c->TIMER = std::clamp(seconds, -MAX_TIMER_SECONDS, MAX_TIMER_SECONDS);
  c->TIMER_command = unescape_nested(std::string(st.field(1)));
  c->alarm[TIMER_ALARM] = R;
  return true;
}

bool cmd_room_loaded(Statement&) {
  if (ControllerState* c = controller()) c->ROOM_LOADED = 1;
  return true;
}

// Alarm 1: the wait is over; its rest runs on behalf of its caller.
void alarm_wait() {
  ControllerState* c = controller();
  if (!c) return;
  c->WAIT = 0;
  std::string rest = std::move(c->COMMAND_delay);
  c->COMMAND_delay.clear();
  if (!rest.empty()) resume_continuation(rest);
}

// Alarm 6: one second of the countdown. Only a tick that lands exactly on 0 runs the command, so a
// timer of a fraction of a second, of 0 or of less never runs it: it goes on ticking below 0 with
// its command kept (and shows nothing). At 0 the timer ends after its command, which also ends a
// timer the command started; the tick the command's timer set still comes, and ticks on idle.
void alarm_timer() {
  ControllerState* c = controller();
  if (!c) return;
  if (c->TIMER != -1) c->TIMER -= 1;
  if (c->TIMER == 0) {
    std::string command = c->TIMER_command;
    if (!command.empty()) COMMAND(c, command);
    c->TIMER_command.clear();
    c->TIMER = -1;
    return;
  }
  c->alarm[TIMER_ALARM] = R;
}

// Draw-end: the seconds left, top left of the view, while a timer runs; it stands right of the
// HUD's flashlight button (whose square is the view's top-left 120 pixels), not on it, and grows
// with it about the corner. A paused countdown (its tick stopped, as in the settings room) shows
// nothing.
void draw_timer() {
  ControllerState* c = controller();
  if (!c || !(c->TIMER > 0) || c->alarm[TIMER_ALARM] < 0 || !rt::has_world()) return;
  rt::World& w = rt::world();
  platform::Renderer* r = w.services().renderer;
  if (!r) return;
  platform::TextStyle style;
  style.font = w.services().assets ? w.services().assets->font("font_lcd") : -1;
  style.color = 0xFFFFFF;
  style.alpha = 1;
  // With the case open its button column fills that corner: the countdown stands centred on the
  // case's top rim instead, at its normal size, above the page (whose top lies at least 60 down).
  if (c->inventory == 1) {
    style.halign = platform::HAlign::Center;
    r->text(w.view_x + rt::World::view_w / 2, w.view_y + TIMER_OPEN_Y, timer_text(c->TIMER), style);
    return;
  }
  const UiScale u = ui_about(w.view_x, w.view_y);
  style.xscale = style.yscale = u.s;
  r->text(u.x(w.view_x + TIMER_X), u.y(w.view_y + 30), timer_text(c->TIMER), style);
}

using namespace form;

// ORDER: as the language lists them.
constexpr StatementRow FLOW_STATEMENTS[] = {
    {"if",
     {1, 1, {F(K::Condition, "condition")}, FieldSplit::Whole},
     cmd_if,
     "tests a condition; stops the run when it fails"},
    {"wait",
     {1, 1, {F(K::Number, "seconds")}},
     cmd_wait,
     "pauses; the rest runs later as the running instance; always stops"},
    {"timer",
     {1, 2, {F(K::Number, "seconds"), F(K::Command, "command")}},
     cmd_timer,
     "starts the countdown timer, replacing a running one"},
    {"room.loaded",
     {0, 1, {F(K::Any, "anything")}, FieldSplit::Whole},
     cmd_room_loaded,
     "marks the room as loaded"},
};

}  // namespace

int seconds_to_alarm_steps(double seconds) {
  double steps = seconds * R;
  if (std::isnan(steps) || steps < 1) return 1;
  return static_cast<int>(std::min(std::round(steps), MAX_ALARM_STEPS));
}

std::string timer_text(double seconds) {
  double whole = std::floor(seconds);
  double minutes = std::floor(whole / 60);
  double secs = whole - minutes * 60;
  return number_to_text(minutes) + ":" + (secs < 10 ? "0" : "") + number_to_text(secs);
}

void install_script() {
  register_statements(FLOW_STATEMENTS);
  script::register_condition_keys();
  set_alarm_handler(WAIT_ALARM, alarm_wait);
  set_alarm_handler(TIMER_ALARM, alarm_timer);
  add_hook(Phase::DrawEndTimer, draw_timer);
}

}  // namespace gloam
