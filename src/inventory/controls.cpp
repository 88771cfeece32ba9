// The controller's inputs that act on items: the right press, the keys Escape, Backspace, F11
// and F. (The middle button and the wheel are one call each, in install.cpp.)
#include "controller/hooks.h"
#include "inventory/inventory.h"
#include "inventory/inventory_internal.h"
#include "script/script.h"

namespace gloam::inv {

namespace {
bool key_pressed(platform::Key k) {
  return W().input().key_press(k);
}
}  // namespace

// Every right press opens the single-tap window; on a carried wheel item it also makes the gun
// wait a fresh pause, then drops the gun, takes the item in hand or uses it.
void right_press() {
  ControllerState& c = ctl();
  c.single_tap = 0;
  c.alarm[7] = R;
  if (c.inventory != 0) return;
  if (slot_empty(c.wheel)) return;
  c.weapon_ready = 0;
  c.alarm[2] = static_cast<int>(c.weapon_delay);
  if (holding_gun()) {
    G().item_hold = -1;
    return;
  }
  const Value command = G().ITEMS[c.wheel][I_COMMAND];
  if (is_null(command))
    G().item_hold = c.wheel;
  else
    COMMAND(controller(), command);
}

void key_inventory() {
  if (key_pressed(platform::Key::Escape) || key_pressed(platform::Key::Backspace)) openMenu();
}

void key_cursor() {
  if (key_pressed(platform::Key::F11)) ctl().MOUSE = ctl().MOUSE != 0 ? 0 : 1;
}

// In an open dialog F also ends the step's key tests (the film-noise keys wait a step).
void key_flashlight() {
  if (!key_pressed(platform::Key::F)) return;
  if (dialog_open()) return skip_rest_of_step();
  const int s = find_item(TOOL_FLASHLIGHT);
  if (s >= 0) COMMAND(controller(), G().KEY[s][T_COMMAND]);
  ctl().flashlight = s;
}

}  // namespace gloam::inv
