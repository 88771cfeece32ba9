// The item and tool tables: adding, removing, the tool lookup, the item wheel, the selection in
// the items grid and the end of the item preview.
#include "controller/database.h"
#include "content/tree.h"
#include "inventory/inventory.h"
#include "inventory/inventory_internal.h"

namespace gloam {

namespace {

int first_empty_item_slot() {
  for (int s = 0; s < ITEM_SLOTS; ++s)
    if (inv::slot_empty(s)) return s;
  return -1;
}

int first_empty_tool_slot() {
  for (int s = 0; s < inv::TOOL_SLOTS; ++s)
    if (is_null(G().KEY[s][inv::T_ID])) return s;
  return -1;
}

// The database record of an item, or nullptr (a record must be a map to be read).
const Tree* item_record(double id) {
  const Tree& rec = database_item(id);
  return rec.is_object() ? &rec : nullptr;
}

Value key_of(const Tree& rec, const char* key) {
  return value_of(json_key(rec, key));
}

// The icon frame "as a number": text that is not a number gives frame 0.
Value icon_of(const Tree& rec) {
  const Value v = key_of(rec, "image.index");
  return v.absent() ? Value(-1) : Value(v.number());
}

void start_preview(int slot) {
  ControllerState& c = inv::ctl();
  c.WAIT = 1;
  c.preview = slot;
  c.alarm[3] = 2 * R;
}

}  // namespace

void item_add(double id) {
  const int s = first_empty_item_slot();
  if (s < 0) return;
  const Tree* rec = item_record(id);
  if (!rec) return;
  auto& row = G().ITEMS[s];
  row[inv::I_ID] = id;
  row[inv::I_ICON] = icon_of(*rec);
  row[inv::I_NAME] = key_of(*rec, "name");
  row[inv::I_LOOK] = key_of(*rec, "look");
  row[inv::I_COMMAND] = key_of(*rec, "command");
  row[inv::I_BOUND] = is_true(key_of(*rec, "bound")) ? 1 : 0;
  start_preview(s);
}

// A tool the database lacks is not added, so the flashlight slot never points at an empty slot.
void item_global_add(double id) {
  const int s = first_empty_tool_slot();
  if (s < 0) return;
  const Tree* rec = item_record(id);
  if (!rec) return;
  auto& row = G().KEY[s];
  row[inv::T_ID] = id;
  row[inv::T_NAME] = key_of(*rec, "name");
  row[inv::T_ICON] = icon_of(*rec);
  row[inv::T_COMMAND] = key_of(*rec, "command");
  row[inv::T_LOOK] = key_of(*rec, "look");
  if (id == TOOL_FLASHLIGHT) inv::ctl().flashlight = s;
}

void item_remove(double id) {
  int s = -1;
  for (int i = 0; i < ITEM_SLOTS && s < 0; ++i)
    if (inv::slot_id(i) == id && !inv::slot_empty(i)) s = i;
  if (s < 0) return;
  ControllerState& c = inv::ctl();
  if (inv::held_slot() >= 0 && inv::slot_id(inv::held_slot()) == id) G().item_hold = -1;
  if (c.item != -1 && inv::slot_id(c.item) == id) c.item = -1;
  if (c.item_add != -1 && inv::slot_id(c.item_add) == id) c.item_add = -1;
  G().ITEMS[s][inv::I_ID] = -1;
}

int find_item(double id) {
  for (int s = 0; s < inv::TOOL_SLOTS; ++s) {
    const Value& v = G().KEY[s][inv::T_ID];
    if (!is_null(v) && v.number() == id) return s;
  }
  return -1;
}

// At most one full turn: with nothing carried the wheel ends where it started.
void wheel_step(int direction) {
  ControllerState& c = inv::ctl();
  const int step = direction >= 0 ? 1 : ITEM_SLOTS - 1;
  int w = inv::valid_slot(c.wheel) ? c.wheel : 0;
  for (int i = 0; i < ITEM_SLOTS; ++i) {
    w = (w + step) % ITEM_SLOTS;
    if (!inv::slot_empty(w)) {
      c.wheel = w;
      return;
    }
  }
}

namespace inv {

// In combine mode the first item stays; a press on its own slot does nothing.
void select_slot(int s) {
  ControllerState& c = ctl();
  if (slot_empty(s)) return;
  if (c.fusion != 0) {
    if (s == c.item) return;
    c.item_add = s;
    c.fusion_info = "";
    return;
  }
  c.item = s;
}

}  // namespace inv

}  // namespace gloam
