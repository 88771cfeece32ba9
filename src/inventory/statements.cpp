// The statements "item", "item.info", "menu", "fusion.fast" and "enemy". Each keyword's
// sub-commands are a table, a row per sub-command; an unknown sub-command does nothing. None of
// them stops the run.
#include <string_view>

#include "content/tree.h"
#include "content/value.h"
#include "controller/database.h"
#include "dialog/dialog.h"
#include "inventory/inventory.h"
#include "inventory/inventory_internal.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "scene/scene.h"
#include "script/script.h"

namespace gloam {

namespace inv {
void menu_fusion(rt::Instance* self);
}

namespace {

MenuHintsHook g_hints_hook = nullptr;

using SubHandler = void (*)(Statement& st);
struct SubRow {
  const char* name;
  SubHandler run;
  const char* meaning;
};

// --- item=... ---

// The one way an info dialog opens from the inventory's statements: a number names a database
// text, a text is shown as it stands.
void show_info(const Value& text) {
  Dialog(Value(1), text);
}

void item_info(Statement& st) {
  double n = 0;
  if (inv::parse_id(st.field(1), "item=info", n)) show_info(Value(n));
}
void item_add_sub(Statement& st) {
  double id = 0;
  if (inv::parse_id(st.field(1), "item=add", id)) item_add(id);
}
void item_global_add_sub(Statement& st) {
  double id = 0;
  if (inv::parse_id(st.field(1), "item=global.add", id)) item_global_add(id);
}
void item_remove_sub(Statement& st) {
  double id = 0;
  if (inv::parse_id(st.field(1), "item=remove", id)) item_remove(id);
}

// ORDER: as content writes them.
constexpr SubRow ITEM_ROWS[] = {
    {"info", item_info, "opens the info dialog on a database text"},
    {"add", item_add_sub, "adds an item and shows its preview"},
    {"global.add", item_global_add_sub, "adds a tool"},
    {"remove", item_remove_sub, "removes the lowest slot holding the item"},
};

// --- menu=... ---

void menu_close(Statement&) {
  openMenu();
}
void menu_look(Statement&) {
  ControllerState& c = inv::ctl();
  c.item_add = -1;
  c.fusion = 0;
  c.fusion_info = "";
}

// The three item buttons show on the items page only.
void show_item_buttons(bool shown) {
  const ControllerState& c = inv::ctl();
  for (rt::InstanceId id : {c.button_look, c.button_use, c.button_combine})
    if (rt::Instance* b = inv::W().get(id)) b->visible = shown;
}

// Pages belong to the open inventory; sent while it is closed they change nothing (closing
// clears the page anyway, so the next opening starts on the items page).
void menu_home(Statement&) {
  if (inv::ctl().inventory == 0) return;
  inv::ctl().keys = 0;
  show_item_buttons(true);
}
void menu_keys(Statement&) {
  if (inv::ctl().inventory == 0) return;
  inv::ctl().keys = 1;
  show_item_buttons(false);
}
void menu_use(Statement& st) {
  const int s = inv::ctl().item;
  if (inv::slot_empty(s)) return;
  const Value& command = G().ITEMS[s][inv::I_COMMAND];
  if (!is_null(command)) COMMAND(st.self, command);
}
void menu_fusion_sub(Statement& st) {
  inv::menu_fusion(st.self);
}
void menu_hints(Statement& st) {
  if (g_hints_hook) return g_hints_hook(st.self);
  platform::log_line("menu=hints: no hints service installed");
}

// ORDER: as content writes them.
constexpr SubRow MENU_ROWS[] = {
    {"close", menu_close, "opens or closes the inventory"},
    {"look", menu_look, "leaves combine mode"},
    {"home", menu_home, "shows the items page"},
    {"keys", menu_keys, "shows the tools page"},
    {"use", menu_use, "runs the selected item's use command"},
    {"fusion", menu_fusion_sub, "enters combine mode or combines the selected pair"},
    {"hints", menu_hints, "offers a hint for an advert (hints)"},
};

template <size_t N>
void dispatch(const SubRow (&rows)[N], Statement& st) {
  const std::string& sub = st.field(0);
  for (const SubRow& row : rows) {
    if (sub == row.name) return row.run(st);
  }
}

bool cmd_item(Statement& st) {
  dispatch(ITEM_ROWS, st);
  return true;
}

bool cmd_menu(Statement& st) {
  dispatch(MENU_ROWS, st);
  return true;
}

// The action menu's "LOOK AT": the item's "look" text from the database as an info dialog. An
// item without one shows nothing, so a missing text never opens an empty dialog.
bool cmd_item_info(Statement& st) {
  double id = 0;
  if (!inv::parse_id(st.field(0), "item.info", id)) return true;
  const Value look = value_of(json_key(database_item(id), "look"));
  if (is_null(look))
    platform::log_line("item.info: item " + number_to_text(id) + " has no look text");
  else
    show_info(look);
  return true;
}

bool cmd_fusion_fast(Statement& st) {
  double a = 0, b = 0;
  if (inv::parse_id(st.field(0), "fusion.fast", a) && inv::parse_id(st.field(1), "fusion.fast", b))
    fusion_fast(st.self, a, b);
  return true;
}

// Empties the matching trigger slots of every worm of the type; an empty slot is satisfied.
bool cmd_enemy(Statement& st) {
  const rt::Kind* k = rt::find_kind("oEnemy");
  if (!k) return true;
  for (rt::Instance* inst : rt::world().instances(k)) {
    auto* e = dynamic_cast<EnemyFields*>(inst);
    if (!e || e->type != st.field(0)) continue;
    for (std::string& slot : e->trigger)
      if (slot == st.field(1)) slot.clear();
  }
  return true;
}

}  // namespace

void set_menu_hints_hook(MenuHintsHook hook) {
  g_hints_hook = hook;
}

namespace inv {

void install_statements() {
  register_statement("item", cmd_item);
  register_statement("item.info", cmd_item_info);
  register_statement("menu", cmd_menu);
  register_statement("fusion.fast", cmd_fusion_fast);
  register_statement("enemy", cmd_enemy);
}

}  // namespace inv

}  // namespace gloam
