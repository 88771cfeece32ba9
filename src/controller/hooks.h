// Where the subsystems plug into the controller SYSTEM. The controller's handlers run in a fixed
// order that the game's rules depend on (effects before keys, darkness before the inventory
// screen, the dialog under the HUD, the HUD under the effect overlay...). Each subsystem registers
// its pieces once, from its install_<subsystem>() function, and SYSTEM calls them in this order.
// Within one phase, hooks run in the order they were added.
#pragma once

#include "runtime/instance.h"

namespace gloam {

// ORDER: the controller runs the phases in the order of this list; keep it in step with the
// game's rules (run_step_phases walks StepEffects..KeyNoise).
enum class Phase {
  // --- step handler, after the bookkeeping (caption, controller at the pointer) ---
  StepEffects,    // the screen-effect machine
  StepRadar,      // the radar follows the nearest enemy
  KeyInventory,   // Escape or Backspace: open or close the inventory
  KeyRestart,     // F5: restart the game
  KeyCursor,      // F11: show or hide the cursor
  KeyDialog,      // Space (and Escape): advance an open dialog
  KeyFlashlight,  // F: use the flashlight tool
  KeyNoise,       // Up and Down: film noise strength
  // --- the controller's own draw, at its depth among the room's instances ---
  DrawNoise,      // film noise over the room
  DrawDarkness,   // darkness and the flashlight square
  DrawInventory,  // the inventory screen
  DrawHud,        // the bottom HUD
  // --- draw-end, after every instance's draw ---
  DrawEndDialog,       // the dialog box and stage
  DrawEndHud,          // the HUD and the cursor (the title room: the cursor only)
  DrawEndTitleSplash,  // the title room's splash, over the cursor
  DrawEndEffects,      // the screen-effect overlay
  DrawEndTimer,        // the countdown timer display
  // --- screen layer, over the finished frame ---
  ScreenShaders,  // post-process shaders
  Count
};

// A piece of a phase. Plain functions: every piece reaches its state through controller() and G().
using Hook = void (*)();
using PressHook = void (*)(rt::Button b);
using WheelHook = void (*)(int notches);            // +1 up, -1 down
using QuestionHook = void (*)(int id, int status);  // status 1 yes, 0 no

// Adds fn to the end of a phase.
void add_hook(Phase phase, Hook fn);
// Runs a phase's hooks in order; stops early when a hook calls skip_rest_of_step().
void run_phase(Phase phase);
// Runs the step's phases (StepEffects..KeyNoise) in order, honouring skip_rest_of_step().
void run_step_phases();
// Called by a step hook: the phases after the current hook are skipped for this step (the F key
// in an open dialog ends the step before the film-noise keys).
void skip_rest_of_step();

// The controller's alarm slots (0, 1, 2, 3, 5, 6, 7 are used): fn runs when the slot fires.
// Setting a slot again replaces its handler; slots without one do nothing when they fire.
void set_alarm_handler(int slot, Hook fn);
// Runs the handler of a slot that fired (SYSTEM's alarm handler).
void run_alarm(int slot);

// The controller's global input handlers, after the instances' own pointer handlers.
void add_press_hook(PressHook fn);
void add_release_hook(PressHook fn);
void add_wheel_hook(WheelHook fn);
void run_press(rt::Button b);
void run_release(rt::Button b);
void run_wheel(int notches);

// Answers to the asynchronous yes/no questions (new game, hint advert).
void add_question_hook(QuestionHook fn);
void run_question(int id, int status);

// Room start: the intro room passes on to the title room, then the room-start hooks run.
// The settings menu runs it again to rebuild the title room's buttons.
void add_room_start_hook(Hook fn);
void run_room_start();

// Subsystems whose state lives outside the controller reset it here: create hooks run at the end
// of the controller's create handler (also after an F5 restart), destroy hooks in its destroy.
void add_create_hook(Hook fn);
void add_destroy_hook(Hook fn);
void run_create_hooks();
void run_destroy_hooks();

// Start-up steps owned by later subsystems: the advert start (first step of boot) and
// config_load (after the controller's fields are set). Unset: nothing happens.
void set_advert_start(Hook fn);
void set_config_load(Hook fn);
void run_advert_start();
void run_config_load();

// Whether a dialog is open, for the subsystems below the dialog (hotspots and arrows ignore the
// pointer under it). The dialog installs the query; unset, no dialog is ever open.
using Query = bool (*)();
void set_dialog_query(Query fn);
bool dialog_showing();

// Whether the pointer is on one of the play room's HUD buttons (the case, the flashlight, the
// wheel's arrows). Those buttons take the press themselves, so the hotspots and arrows of the room
// under them ignore it. The inventory installs the query; unset, the pointer is never on one.
void set_hud_query(Query fn);
bool pointer_on_hud();

// Forgets every registered hook (tests that install pieces one by one).
void clear_hooks();

}  // namespace gloam
