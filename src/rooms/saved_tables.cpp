// The item slots that continuing a saved game fills again from the database: a save keeps only
// the ids, everything else comes from the item records. (Tools come back through the inventory's
// own "item=global.add" statement.)
#include "rooms/saved_tables.h"

#include "controller/database.h"
#include "content/tree.h"
#include "content/value.h"
#include "controller/state.h"

namespace gloam {

namespace {
Value field(const Tree& record, const char* key) {
  return value_of(json_key(record, key));
}
}  // namespace

void item_fill_slot(int slot, double id) {
  if (slot < 0 || slot >= ITEM_SLOTS) return;
  const Tree& rec = database_item(id);
  if (id < 0 || is_none(rec)) return;
  auto& row = G().ITEMS[slot];
  row[0] = id;
  row[1] = field(rec, "image.index").number();
  row[2] = field(rec, "name");
  row[3] = field(rec, "look");
  row[4] = field(rec, "command");
  row[5] = is_true(field(rec, "bound")) ? 1 : 0;
}

}  // namespace gloam
