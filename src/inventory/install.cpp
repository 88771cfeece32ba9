// Where the inventory plugs into the game: kinds, statements, the controller's inputs, alarms,
// the radar and the HUD layers.
#include "controller/hooks.h"
#include "inventory/enemy.h"
#include "inventory/inventory.h"
#include "inventory/inventory_internal.h"
#include "runtime/kinds.h"

namespace gloam {

namespace {

// A handler earlier in the step (an open dialog's tap) may have taken the press.
void global_press(rt::Button b) {
  if (inv::W().io_cleared()) return;
  switch (b) {
    case rt::Button::Left:
      if (inv::touch_takes_left_press())
        inv::touch_press(b);
      else
        inv::left_press();
      break;
    case rt::Button::Right:
      inv::right_press();
      break;
    case rt::Button::Middle:
      openMenu();
      break;
  }
}

// Unlike presses and wheel turns, a release is passed on even when the step's input was cleared.
void global_release(rt::Button b) {
  inv::touch_release(b);
}

void global_wheel(int notches) {
  // Only the sign of notches counts: 3 moves to the next carried item just as 1 does, and -2 moves
  // back one.
  if (!inv::W().io_cleared()) wheel_step(notches);
}

// The reload bar in draw_gun is measured from the same alarm, so it runs out as the weapon becomes
// ready.
void alarm_weapon_ready() {
  inv::ctl().weapon_ready = 1;
}
// start_preview arms this for 2 * R steps; an item added meanwhile takes over the preview and
// restarts the count.
void alarm_preview_end() {
  inv::ctl().WAIT = 0;
  inv::ctl().preview = -1;
}
void alarm_single_tap() {
  inv::ctl().single_tap = 1;
}

}  // namespace

namespace inv {

void install_kinds() {
  rt::register_kind_of<oEnemy>("oEnemy", "");
  rt::register_kind_of<oQuiraChained>("oQuiraChained", "OBJECT");
  rt::register_kind_of<oQuiraPhantom>("oQuiraPhantom", "OBJECT");
}

}  // namespace inv

void install_inventory() {
  // Keeps a second call from adding the same hooks again.
  static bool installed = false;
  if (installed) return;
  installed = true;
  inv::install_kinds();
  inv::install_statements();
  add_hook(Phase::StepRadar, inv::radar_step);
  add_hook(Phase::StepRadar, inv::touch_step);
  add_hook(Phase::KeyInventory, inv::key_inventory);
  add_hook(Phase::KeyCursor, inv::key_cursor);
  add_hook(Phase::KeyFlashlight, inv::key_flashlight);
  add_hook(Phase::DrawInventory, inv::draw_inventory);
  add_hook(Phase::DrawHud, inv::draw_hud);
  set_hud_query(inv::pointer_on_hud_button);
  add_hook(Phase::DrawEndHud, inv::draw_end_hud);
  add_press_hook(global_press);
  add_release_hook(global_release);
  add_wheel_hook(global_wheel);
  // These numbers must match the alarm slots used elsewhere: draw_gun reads alarm[2] and
  // start_preview sets alarm[3].
  set_alarm_handler(2, alarm_weapon_ready);
  set_alarm_handler(3, alarm_preview_end);
  set_alarm_handler(7, alarm_single_tap);
  add_create_hook(inv::touch_reset);
}

}  // namespace gloam
