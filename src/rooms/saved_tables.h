// Filling the item and tool tables from the database when a saved game is continued.
#pragma once

namespace gloam {

// Puts the tool into the lowest empty tool slot, filled from the database (the flashlight tool
// also records its slot). Nothing happens when every slot is taken.
void tool_add(double id);
// Fills item slot `slot` from the database record of `id`, without a preview; a slot whose id
// is not in the database keeps what it holds.
void item_fill_slot(int slot, double id);

}  // namespace gloam
