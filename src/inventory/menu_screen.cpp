// Opening and closing the inventory screen with its text buttons.
#include "inventory/inventory.h"
#include "inventory/inventory_internal.h"
#include "platform/log.h"
#include "scene/scene.h"

namespace gloam {

namespace {

// Hints of a room run out after this many.
constexpr double HINTS_PER_ROOM = 5;

struct ButtonRow {
  const char* label;
  const char* command;
  double x, y;                            // relative to the view origin
  rt::InstanceId ControllerState::*kept;  // controller field that keeps the button, or null
  double scale;                           // of the button's plate
  bool on_page;                           // stands on the page (else in the left column)
};

// The left column stands clear of the view's left edge (a plate is 280 pixels wide, centred on
// its position). The item buttons, on smaller plates, stand right of the description panel
// (which ends 1300 pixels in) inside the large panel (1570), so they cover neither the item's
// name nor its text.
constexpr double MENU_X = 170, ITEM_BUTTON_X = 1436, ITEM_BUTTON_SCALE = 0.85;

// ORDER: the buttons are made in this order; "Hints" comes last and only while hints are left.
constexpr ButtonRow BUTTONS[] = {
    {"look", "menu=look", ITEM_BUTTON_X, 216, &ControllerState::button_look, ITEM_BUTTON_SCALE,
     true},
    {"Use", "menu=use", ITEM_BUTTON_X, 296, &ControllerState::button_use, ITEM_BUTTON_SCALE, true},
    {"Combine", "menu=fusion", ITEM_BUTTON_X, 376, &ControllerState::button_combine,
     ITEM_BUTTON_SCALE, true},
    {"Back", "menu=close", MENU_X, 60, nullptr, 1, false},
    {"Home", "menu=home", MENU_X, 140, nullptr, 1, false},
    {"Tools", "menu=keys", MENU_X, 220, nullptr, 1, false},
    {"Settings", "menu=close;game=setting", MENU_X, 300, nullptr, 1, false},
    {"Exit", "game=exit", MENU_X, 380, nullptr, 1, false},
};
constexpr ButtonRow HINTS_BUTTON = {"Hints", "menu=hints", MENU_X, 520, nullptr, 1, false};

oMenuButton* make_button(const ButtonRow& row) {
  ControllerState& c = inv::ctl();
  rt::World& w = inv::W();
  const UiScale u = row.on_page ? inv::page_scale() : inv::column_scale();
  auto* b = w.create_as<oMenuButton>("oMenuButton", u.x(w.view_x + row.x), u.y(w.view_y + row.y));
  if (!b) return nullptr;
  b->label = row.label;
  b->command = row.command;
  b->depth = c.depth - 1;
  b->sprite_index = sprite_named("spr_button");
  b->image_xscale = b->image_yscale = u.len(row.scale);
  b->text_size = u.s;
  if (row.kept) c.*row.kept = b->id;
  return b;
}

void open_screen() {
  ControllerState& c = inv::ctl();
  c.inventory = 1;
  G().item_hold = -1;
  for (const ButtonRow& row : BUTTONS) make_button(row);
  if (c.HINTS.get(0, 0).number() < HINTS_PER_ROOM) make_button(HINTS_BUTTON);
}

void close_screen() {
  ControllerState& c = inv::ctl();
  c.inventory = 0;
  c.keys = 0;
  for (rt::Instance* b : inv::W().instances("oMenuButton")) inv::W().destroy(b);
  c.button_look = c.button_use = c.button_combine = rt::NO_INSTANCE;
}

}  // namespace

// Whoever calls it, it works on the controller.
void openMenu() {
  ControllerState* c = controller();
  if (!c) return;
  if (c->ROOM_LOADED == 0) {
    platform::log_line("room no loaded");
    return;
  }
  if (dialog_open()) return;
  c->item = -1;
  c->item_add = -1;
  c->fusion = 0;
  c->fusion_info = "";
  if (c->inventory == 0)
    open_screen();
  else
    close_screen();
}

}  // namespace gloam
