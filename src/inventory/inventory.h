// Inventory and combat: the item and tool tables with their selection state, combining, the
// inventory screen and the HUD, the gun, the worm enemies and the two scripted characters.
// Everything here acts on the controller and the global tables (controller/state.h).
#pragma once

#include <string>

#include "controller/held_item.h"  // the item ids the game knows
#include "runtime/instance.h"

namespace gloam {

// Puts item `id` into the lowest empty item slot and starts its preview; nothing when the table
// is full or the database lacks the id.
void item_add(double id);
// Puts tool `id` into the lowest empty tool slot (the flashlight slot is remembered).
void item_global_add(double id);
// Empties the lowest item slot holding `id`, dropping it from the hand and the selection.
void item_remove(double id);
// The lowest tool slot (0..19) holding tool `id`, or -1.
int find_item(double id);
// Opens the inventory screen when it is closed and closes it when it is open.
void openMenu();
// The item wheel moves to the next (+1) or previous (-1) carried item.
void wheel_step(int direction);
// "fusion.fast=<item1>,<item2>": combines two carried items without the inventory screen.
void fusion_fast(rt::Instance* self, double item1, double item2);
// Fires one shot at the pointer, as the controller.
void shoot();
// Makes an attack effect shake the screen and flash it red when its animation ends.
void damage(rt::Instance* fx);
// An empty panel of the inventory screen; w = 0 gives a 170 × 170 panel. A lining (a sprite of
// the case's fittings) is stretched over the panel between its dimmed fill and its outline.
void draw_slot(double x, double y, double w, double h, int lining = -1);

// The "menu=hints" statement belongs to the hints: it plugs in here. Unset, the statement writes a
// debug line and does nothing.
using MenuHintsHook = void (*)(rt::Instance* self);
void set_menu_hints_hook(MenuHintsHook hook);

// Registers the kinds oEnemy, oQuiraChained and oQuiraPhantom, the statements "item", "menu" and
// "fusion.fast", the controller's inputs, alarms 2, 3 and 7, the radar and the HUD layers.
// Runs once per process; the scene must be installed first (the characters are hotspots).
void install_inventory();

}  // namespace gloam
