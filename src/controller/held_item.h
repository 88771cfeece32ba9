// The item ids the game itself knows, and the item in the player's hand.
#pragma once

namespace gloam {

// Item ids with a fixed meaning: the gun, its ammunition and the flashlight tool.
constexpr double ITEM_GUN = 11;
constexpr double ITEM_AMMO = 12;
constexpr double TOOL_FLASHLIGHT = 1001;

// True when no item is held: `item_hold` names no slot, or an empty one.
bool hand_empty();
// The id of the held item (the item slot `item_hold` names), or -1 when the hand is empty.
double held_item_id();
// True when the held item is the gun (its presses fire instead of acting on hotspots).
bool holding_gun();

}  // namespace gloam
