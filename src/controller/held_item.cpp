#include "controller/held_item.h"

#include "content/value.h"
#include "controller/state.h"

namespace gloam {

namespace {

// The id cell of the held item's slot, or null when item_hold names no slot.
const Value* held_cell() {
  const int slot = G().item_hold;
  return slot >= 0 && slot < ITEM_SLOTS ? &G().ITEMS[slot][0] : nullptr;
}

}  // namespace

bool hand_empty() {
  const Value* id = held_cell();
  return !id || is_null(*id);
}

double held_item_id() {
  return hand_empty() ? -1 : held_cell()->number();
}

bool holding_gun() {
  return !hand_empty() && held_item_id() == ITEM_GUN;
}

}  // namespace gloam
