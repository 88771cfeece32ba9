// The statements "item", "item.info", "menu", "fusion.fast" and "enemy": a row per sub-command;
// an unknown sub-command does nothing. None of them stops the run.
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
#include "script/table.h"

namespace gloam {

namespace inv {
void menu_fusion(rt::Instance* self);
}

namespace {

MenuHintsHook g_hints_hook = nullptr;

// A sub-command's handler, which never stops the run.
template <void (*Run)(Statement& st)>
bool go_on(Statement& st) {
  Run(st);
  return true;
}

// --- item=... ---

// The one way an info dialog opens from the inventory's statements: a number names a database
// text, a text is shown as it stands.
void show_info(const Value& text) {
  Dialog(Value(1), text);
}

void item_info(Statement& st) {
  double n = 0;
  if (inv::parse_id(std::string(st.field(1)), "item=info", n)) show_info(Value(n));
}
void item_add_sub(Statement& st) {
  double id = 0;
  if (inv::parse_id(std::string(st.field(1)), "item=add", id)) item_add(id);
}
void item_global_add_sub(Statement& st) {
  double id = 0;
  if (inv::parse_id(std::string(st.field(1)), "item=global.add", id)) item_global_add(id);
}
void item_remove_sub(Statement& st) {
  double id = 0;
  if (inv::parse_id(std::string(st.field(1)), "item=remove", id)) item_remove(id);
}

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

// The action menu's "LOOK AT": the item's "look" text from the database as an info dialog. An
// item without one shows nothing, so a missing text never opens an empty dialog.
bool cmd_item_info(Statement& st) {
  double id = 0;
  if (!inv::parse_id(std::string(st.field(0)), "item.info", id)) return true;
  const Value look = value_of(json_key(database_item(id), "look"));
  if (is_null(look))
    platform::log_line("item.info: item " + number_to_text(id) + " has no look text");
  else
    show_info(look);
  return true;
}

bool cmd_fusion_fast(Statement& st) {
  double a = 0, b = 0;
  if (inv::parse_id(std::string(st.field(0)), "fusion.fast", a) &&
      inv::parse_id(std::string(st.field(1)), "fusion.fast", b))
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

using namespace form;

// ORDER: as content writes them.
constexpr StatementRow STATEMENTS[] = {
    {"item",
     {2, 2, {W("info"), F(K::InfoId, "text")}},
     go_on<item_info>,
     "opens the info dialog on a database text"},
    {"item",
     {2, 2, {W("add"), F(K::Item, "item")}},
     go_on<item_add_sub>,
     "adds an item and shows its preview"},
    {"item",
     {2, 2, {W("global.add"), F(K::Item, "tool")}},
     go_on<item_global_add_sub>,
     "adds a tool"},
    {"item",
     {2, 2, {W("remove"), F(K::Item, "item")}},
     go_on<item_remove_sub>,
     "removes the lowest slot holding the item"},
    {"item.info",
     {1, 1, {F(K::Item, "item")}},
     cmd_item_info,
     "shows the item's look text (the action menu's LOOK AT)"},
    {"menu", {1, 1, {W("close")}}, go_on<menu_close>, "opens or closes the inventory"},
    {"menu", {1, 1, {W("look")}}, go_on<menu_look>, "leaves combine mode"},
    {"menu", {1, 1, {W("home")}}, go_on<menu_home>, "shows the items page"},
    {"menu", {1, 1, {W("keys")}}, go_on<menu_keys>, "shows the tools page"},
    {"menu", {1, 1, {W("use")}}, go_on<menu_use>, "runs the selected item's use command"},
    {"menu",
     {1, 1, {W("fusion")}},
     go_on<menu_fusion_sub>,
     "enters combine mode or combines the selected pair"},
    {"menu", {1, 1, {W("hints")}}, go_on<menu_hints>, "offers a hint for an advert (hints)"},
    {"fusion.fast",
     {2, 2, {F(K::Item, "first item"), F(K::Item, "second item")}},
     cmd_fusion_fast,
     "combines two items without the inventory screen"},
    {"enemy",
     {2, 2, {F(K::Any, "type"), F(K::Any, "trigger")}},
     cmd_enemy,
     "clears the matching trigger slots of the worms of a type"},
};

}  // namespace

void set_menu_hints_hook(MenuHintsHook hook) {
  g_hints_hook = hook;
}

namespace inv {

void install_statements() {
  register_statements(STATEMENTS);
}

}  // namespace inv

}  // namespace gloam
