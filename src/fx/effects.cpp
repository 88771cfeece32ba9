// The FX statement and the effect machine.
#include "fx/effects.h"

#include <algorithm>
#include <cmath>

#include "content/tree.h"
#include "controller/comfort.h"
#include "controller/hooks.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "script/script.h"
#include "script/table.h"

namespace gloam {
namespace {

// Effects longer than this are as good as endless, and FX_step stays a sane number.
constexpr double MAX_EFFECT_STEPS = 1e8;

// The alarm light's alpha: a triangle between 0.08 and 0.42 in steps of 0.02.
constexpr double ALARM_TOP = 0.4, ALARM_BOTTOM = 0.1, ALARM_DELTA = 0.02;
constexpr double ALARM_START_ALPHA = 0.1, ALARM_START_DELTA = -0.2;
// The alpha's comparisons tolerate the rounding that repeated additions of 0.02 gather.
constexpr double ALARM_TOLERANCE = 1e-6;

int alarm_sound() {
  if (!rt::has_world() || !rt::world().services().assets) return -1;
  return rt::world().services().assets->sound(ALARM_SOUND);
}

platform::Audio* audio() {
  return rt::has_world() ? rt::world().services().audio : nullptr;
}

void start_alarm_sound() {
  int s = alarm_sound();
  if (s < 0 || !audio()) {
    platform::log_line("audio [alarm] null");
    return;
  }
  audio()->play(s, ALARM_SOUND_PRIORITY, true);
}

void stop_alarm_sound() {
  int s = alarm_sound();
  if (s >= 0 && audio()) audio()->stop(s);
}

rt::InstanceId issuer_id(const Statement& st, const ControllerState& c) {
  return st.self ? st.self->id : c.id;
}

// --- starting an effect: what each name does with the statement's fields ---
// A start returns false when it has ended the statement itself (the alarm switched off).

bool start_text(ControllerState& c, Statement& st) {
  c.FX = "fade.in";
  c.FX_text = st.field(1);
  fx_set_length(c, st.number(2));
  return true;
}

bool start_shake(ControllerState& c, Statement& st) {
  c.FX_shake_i = st.number(2);
  c.FX_shake_x = rt::world().view_x;
  c.FX_shake_y = rt::world().view_y;
  fx_set_length(c, st.number(1));
  return true;
}

// "FX=alarm,0" stops the alarm and runs the rest at once as the issuer; any other second field
// (a missing one included) switches it on. The alarm has no length of its own.
bool start_alarm(ControllerState& c, Statement& st) {
  if (st.has(1) && st.number(1) == 0) {
    stop_alarm_sound();
    c.FX = "";
    c.caller = issuer_id(st, c);
    st.run_rest_at_once();
    return false;
  }
  c.FX_shake_x = ALARM_START_ALPHA;
  c.FX_shake_i = ALARM_START_DELTA;
  start_alarm_sound();
  return true;
}

bool start_flash(ControllerState& c, Statement& st) {
  c.color = html_color(Value(std::string(st.field(2))));
  fx_set_length(c, st.number(1));
  return true;
}

bool start_plain(ControllerState& c, Statement& st) {
  fx_set_length(c, st.number(1));
  return true;
}

// "FX=<name>,<field 2>,<field 3>": replaces the running effect and its pending continuation.
template <bool (*Start)(ControllerState& c, Statement& st)>
bool cmd_FX(Statement& st) {
  ControllerState* c = controller();
  if (!c || !rt::has_world()) return true;
  G().item_hold = -1;
  std::string resume = c->FX == "alarm" ? ALARM_RESUME : "";
  c->FX = st.field(0);
  c->FX_command.clear();
  c->caller = c->id;
  if (!Start(*c, st)) return false;
  std::string_view rest = st.rest_view();
  if (rest.empty()) {
    c->FX_command = resume;
    return true;
  }
  c->caller = issuer_id(st, *c);
  c->FX_command.assign(rest);
  if (!resume.empty()) c->FX_command += ";" + resume;
  return false;
}

using namespace form;

// ORDER: as content writes them. Every FX statement stops the run when statements follow it.
constexpr StatementRow STATEMENTS[] = {
    {"FX",
     {3, 3, {W("text"), F(K::Any, "caption"), F(K::Number, "seconds")}},
     cmd_FX<start_text>,
     "fades in with a caption"},
    {"FX",
     {2, 2, {W("fade.in"), F(K::Number, "seconds")}},
     cmd_FX<start_plain>,
     "fades in from black"},
    {"FX",
     {2, 2, {W("fade.out"), F(K::Number, "seconds")}},
     cmd_FX<start_plain>,
     "fades out to black, then in again"},
    {"FX",
     {2, 2, {W("title"), F(K::Number, "seconds")}},
     cmd_FX<start_plain>,
     "shows the room's title card"},
    {"FX",
     {3, 3, {W("flash"), F(K::Number, "seconds"), F(K::Color, "colour")}},
     cmd_FX<start_flash>,
     "flashes the screen in a colour"},
    {"FX",
     {3, 3, {W("shake"), F(K::Number, "seconds"), F(K::Number, "amplitude")}},
     cmd_FX<start_shake>,
     "shakes the view"},
    {"FX",
     {2, 2, {W("alarm"), ON_OFF}},
     cmd_FX<start_alarm>,
     "switches the alarm light on, or off (then the rest runs at once as a fresh run)"},
    {"FX",
     {2, 2, {OTHER, F(K::Number, "seconds")}},
     cmd_FX<start_plain>,
     "any other name stays as the effect until the next FX statement, doing nothing"},
};

// --- the effect machine: one row per effect name ---

void run_continuation(const std::string& text) {
  if (!text.empty()) resume_continuation(text);
}

// The end of a title card, a fade-in or a shake: the effect goes and its continuation runs.
void end_effect(ControllerState& c) {
  std::string taken = std::move(c.FX_command);
  c.FX.clear();
  c.FX_text.clear();
  c.FX_command.clear();
  run_continuation(taken);
}

void step_title(ControllerState& c) {
  if (c.FX_step <= 0) end_effect(c);
}

// The cursor frame 1 (set by the arrows and the mouse statement) does not survive a fade-in.
void step_fade_in(ControllerState& c) {
  if (c.image_index == 1) c.image_index = 0;
  if (c.FX_step <= 0) end_effect(c);
}

// Every fade-out turns into a fade-in of FX_SPEED steps, during which its statements run.
void step_fade_out(ControllerState& c) {
  if (c.FX_step > 0) return;
  std::string taken = std::move(c.FX_command);
  c.FX = "fade.in";
  c.FX_step = c.FX_step_max = c.FX_SPEED;
  c.FX_command.clear();
  run_continuation(taken);
}

// The continuation runs FLASH_CONTINUATION_STEP steps in, without being cleared; a flash shorter
// than that never runs it. The end test reads FX_step after the continuation ran, so an effect it
// started with a length survives, while one without a length ends with the flash.
void step_flash(ControllerState& c) {
  if (std::fabs(c.FX_step - (c.FX_step_max - FLASH_CONTINUATION_STEP)) < 1e-9) {
    std::string continuation = c.FX_command;
    run_continuation(continuation);
  }
  if (c.FX_step <= 0) {
    c.FX.clear();
    c.FX_command.clear();
  }
}

void step_shake(ControllerState& c) {
  rt::World& w = rt::world();
  if (c.FX_step > 0) {
    // The jitter is drawn from the generator whatever the comfort setting, so a gentler shake
    // changes nothing else that the generator decides.
    double a = std::fabs(c.FX_shake_i);
    const double dx = w.random_range(-a, a), dy = w.random_range(-a, a);
    w.view_x = c.FX_shake_x + dx * shake_strength();
    w.view_y = c.FX_shake_y + dy * shake_strength();
    return;
  }
  w.view_x = c.FX_shake_x;
  w.view_y = c.FX_shake_y;
  end_effect(c);
}

// The alarm never ends by itself. Its alpha is kept at whole hundredths-of-a-millionth so that a
// long alarm does not drift.
void step_alarm(ControllerState& c) {
  if (c.FX_shake_x > ALARM_TOP + ALARM_TOLERANCE) {
    c.FX_shake_i = -ALARM_DELTA;
  } else if (c.FX_shake_x < ALARM_BOTTOM - ALARM_TOLERANCE) {
    c.FX_shake_i = ALARM_DELTA;
  }
  c.FX_shake_x = std::round((c.FX_shake_x + c.FX_shake_i) * 1e9) / 1e9;
}

struct StepRow {
  const char* name;
  void (*step)(ControllerState&);
};
// Names without a row (unknown effects) do nothing and stay until the next FX statement.
constexpr StepRow STEPS[] = {
    {"title", step_title}, {"fade.in", step_fade_in}, {"fade.out", step_fade_out},
    {"flash", step_flash}, {"shake", step_shake},     {"alarm", step_alarm},
};

}  // namespace

void fx_set_length(ControllerState& c, double seconds) {
  double steps = seconds * R;
  if (std::isnan(steps) || steps < 0) steps = 0;
  c.FX_step = c.FX_step_max = std::min(steps, MAX_EFFECT_STEPS);
}

double fx_fraction(const ControllerState& c) {
  return c.FX_step_max > 0 ? c.FX_step / c.FX_step_max : 0;
}

void fx_step() {
  ControllerState* c = controller();
  if (!c || !rt::has_world()) return;
  if (c->FX_step > 0) c->FX_step = std::max(0.0, c->FX_step - 1);
  for (const StepRow& r : STEPS) {
    if (c->FX == r.name) {
      r.step(*c);
      return;
    }
  }
}

void install_fx() {
  register_statements(STATEMENTS);
  add_hook(Phase::StepEffects, fx_step);
  add_hook(Phase::DrawEndEffects, fx_draw_overlay);
}

}  // namespace gloam
