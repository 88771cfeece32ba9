// Combining two items: on the inventory screen ("menu=fusion") and without it ("fusion.fast").
// Only the first item's record decides: its "combine" must name the second item.
#include "content/database.h"
#include "content/tree.h"
#include "inventory/inventory.h"
#include "inventory/inventory_internal.h"
#include "platform/log.h"
#include "script/script.h"

namespace gloam {

namespace {

constexpr const char* NO_REFILL = "can't refill the weapon until it has bullets";
constexpr int GUN_REFILL = 6;
// A refused combination on the inventory screen answers with this short sound as well as its line.
constexpr const char* REFUSED_SOUND = "sound_error";

// The result id when item `a` combines with item `b`, or -1.
double combine_result(double a, double b) {
  const Tree& rec = database_item(a);
  if (!rec.is_object()) return -1;
  const double partner = value_of(json_key(rec, "combine")).number();
  if (!(partner > 0) || partner != b) return -1;
  return value_of(json_key(rec, "combine.result")).number();
}

std::string id_text(double id) {
  return number_to_text(id);
}

// Each step is a command string of its own, run as `self`, so content sees the same statements.
void replace_pair(rt::Instance* self, double a, double b, double result) {
  COMMAND(self, "item=remove," + id_text(a));
  COMMAND(self, "item=remove," + id_text(b));
  COMMAND(self, "item=add," + id_text(result));
}

// Slots holding each id. The pair must be two different slots: an item never combines with
// itself, and one of the two ids carried twice is not the pair.
bool pair_carried(double a, double b, int& count) {
  int na = 0, nb = 0;
  for (int s = 0; s < ITEM_SLOTS; ++s) {
    if (inv::slot_empty(s)) continue;
    const double id = inv::slot_id(s);
    na += id == a;
    nb += id == b;
  }
  count = a == b ? na : na + nb;
  return a == b ? na == 2 : na == 1 && nb == 1;
}

// The gun's reload from "fusion.fast" with the gun in hand: the gun stays in its slot and in hand,
// only the other item goes, and the gun is held back for three pauses.
void reload_in_hand(rt::Instance* self, double item1, double item2) {
  ControllerState& c = inv::ctl();
  c.alarm[2] = static_cast<int>(3 * c.weapon_delay);
  COMMAND(self, "item=remove," + id_text(item1 == ITEM_GUN ? item2 : item1));
}

}  // namespace

namespace inv {

// "menu=fusion": enters combine mode, or combines the two selected items.
void menu_fusion(rt::Instance* self) {
  ControllerState& c = ctl();
  if (c.fusion == 0) {
    if (c.item == -1) return;
    c.fusion = 1;
    c.fusion_info = "choose next item";
    return;
  }
  if (c.item == -1 || c.item_add == -1) return;
  const double a = slot_id(c.item), b = slot_id(c.item_add);
  const double result = combine_result(a, b);
  if (result < 0) {
    c.fusion_info = "can't combine";
    inv::play_once(REFUSED_SOUND);
    return;
  }
  if (result == ITEM_GUN && c.bullets > 0) {
    c.fusion_info = NO_REFILL;
    inv::play_once(REFUSED_SOUND);
    return;
  }
  if (result == ITEM_GUN) c.bullets += GUN_REFILL;
  replace_pair(self, a, b, result);
  c.item = -1;
  c.item_add = -1;
  c.fusion = 0;
}

}  // namespace inv

void fusion_fast(rt::Instance* self, double item1, double item2) {
  int count = 0;
  if (!pair_carried(item1, item2, count)) {
    platform::log_line("item no found " + std::to_string(count) + "," + id_text(item1) + "," +
                       id_text(item2));
    return;
  }
  const double result = combine_result(item1, item2);
  if (result < 0) {
    inv::play_once("sound_Emptygun");
    return;
  }
  ControllerState& c = inv::ctl();
  if (result == ITEM_GUN && c.bullets > 0) {
    c.fusion_info = NO_REFILL;
    return;
  }
  if (result == ITEM_GUN) {
    c.bullets += GUN_REFILL;
    if (inv::holding_gun()) return reload_in_hand(self, item1, item2);
  }
  replace_pair(self, item1, item2, result);
}

}  // namespace gloam
