// Filling the item table from the database when a saved game is continued.
#pragma once

namespace gloam {

// Fills item slot `slot` from the database record of `id`, without a preview; a slot whose id
// is not in the database keeps what it holds.
void item_fill_slot(int slot, double id);

}  // namespace gloam
