/*
 * Keeps the functions that subsystems register in one shared Registry and calls them when the
 * controller reaches the matching moment. Lists run from first added to last, while alarm slots,
 * start-up steps and queries hold a single function that a later set replaces. Phases also heed a
 * skip flag, which a step hook raises to end the step early.
 */
#include "controller/hooks.h"

#include <array>
#include <vector>

#include "runtime/world.h"

namespace gloam {
namespace {

constexpr int PHASE_COUNT = static_cast<int>(Phase::Count);
constexpr int ALARM_SLOTS = rt::ALARM_COUNT;

struct Registry {
  std::array<std::vector<Hook>, PHASE_COUNT> phases;
  std::array<Hook, ALARM_SLOTS> alarms{};
  std::vector<PressHook> press, release;
  std::vector<WheelHook> wheel;
  std::vector<QuestionHook> question;
  std::vector<Hook> room_start, create, destroy;
  Hook advert_start = nullptr;
  Hook config_load = nullptr;
  Query dialog_query = nullptr;
  Query hud_query = nullptr;
};

Registry& reg() {
  static Registry r;
  return r;
}

bool g_skip = false;

std::vector<Hook>& phase_list(Phase p) {
  return reg().phases[static_cast<int>(p)];
}

// Walks the live list, so a hook must not add to the list it is run from: growth could move the
// storage under the loop.
void run_all(const std::vector<Hook>& hooks) {
  for (Hook fn : hooks) fn();
}

}  // namespace

// Count is the size of the phase array, not a phase, so indexing with it would run past the end. A
// function added twice runs twice.
void add_hook(Phase phase, Hook fn) {
  if (fn && phase != Phase::Count) phase_list(phase).push_back(fn);
}

void run_phase(Phase phase) {
  if (phase == Phase::Count) return;
  for (Hook fn : phase_list(phase)) {
    // Tested before each hook, so the one that asked for the skip still finishes, and the rest of
    // its own phase is dropped too.
    if (g_skip) return;
    fn();
  }
}

void run_step_phases() {
  g_skip = false;
  for (int p = static_cast<int>(Phase::StepEffects); p <= static_cast<int>(Phase::KeyNoise); ++p) {
    run_phase(static_cast<Phase>(p));
    if (g_skip) break;
  }
  // Cleared again because the draw phases also go through run_phase, and a flag left up would
  // silence them.
  g_skip = false;
}

void skip_rest_of_step() {
  g_skip = true;
}

void set_alarm_handler(int slot, Hook fn) {
  // A null fn empties the slot, and run_alarm then passes over it.
  if (slot >= 0 && slot < ALARM_SLOTS) reg().alarms[slot] = fn;
}

void run_alarm(int slot) {
  if (slot >= 0 && slot < ALARM_SLOTS && reg().alarms[slot]) reg().alarms[slot]();
}

void add_press_hook(PressHook fn) {
  if (fn) reg().press.push_back(fn);
}
void add_release_hook(PressHook fn) {
  if (fn) reg().release.push_back(fn);
}
void add_wheel_hook(WheelHook fn) {
  if (fn) reg().wheel.push_back(fn);
}

void run_press(rt::Button b) {
  for (PressHook fn : reg().press) fn(b);
}
void run_release(rt::Button b) {
  for (PressHook fn : reg().release) fn(b);
}
void run_wheel(int notches) {
  for (WheelHook fn : reg().wheel) fn(notches);
}

void add_question_hook(QuestionHook fn) {
  if (fn) reg().question.push_back(fn);
}
void run_question(int id, int status) {
  for (QuestionHook fn : reg().question) fn(id, status);
}

void add_room_start_hook(Hook fn) {
  if (fn) reg().room_start.push_back(fn);
}

// The intro room only passes on: the controller is created there at launch (and after F5), and
// the game proper starts in the title room.
void run_room_start() {
  // The hooks below run whether or not the room was changed here, and also when there is no world.
  if (rt::has_world() && rt::world().room() == "room_intro") rt::world().room_goto("room_title");
  run_all(reg().room_start);
}

void add_create_hook(Hook fn) {
  if (fn) reg().create.push_back(fn);
}
void add_destroy_hook(Hook fn) {
  if (fn) reg().destroy.push_back(fn);
}
void run_create_hooks() {
  run_all(reg().create);
}
void run_destroy_hooks() {
  run_all(reg().destroy);
}

void set_advert_start(Hook fn) {
  reg().advert_start = fn;
}
void set_config_load(Hook fn) {
  reg().config_load = fn;
}
void run_advert_start() {
  if (reg().advert_start) reg().advert_start();
}
void run_config_load() {
  if (reg().config_load) reg().config_load();
}

void set_dialog_query(Query fn) {
  reg().dialog_query = fn;
}
bool dialog_showing() {
  return reg().dialog_query && reg().dialog_query();
}

void set_hud_query(Query fn) {
  reg().hud_query = fn;
}
bool pointer_on_hud() {
  return reg().hud_query && reg().hud_query();
}

void clear_hooks() {
  // A fresh Registry drops the alarm handlers, start-up steps and queries along with the lists.
  reg() = Registry{};
  g_skip = false;
}

}  // namespace gloam
