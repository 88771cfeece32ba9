#include "controller/startup.h"

#include <cmath>

#include "controller/database.h"
#include "controller/hooks.h"
#include "platform/log.h"
#include "runtime/world.h"

namespace gloam {

// The start-up steps in the game's order: adverts first, the database before the tool slots.
void boot() {
  run_advert_start();
  Globals& g = G();
  g.VOLUME = 1;
  g.SCALE = 1;
  g.KILLS = 0;
  for (int i = FLAG_COUNT - 1; i >= 0; --i) g.FASE[i] = g.VARIABLE[i] = 0;
  g.item_hold = -1;
  for (auto& row : g.ITEMS) {
    for (int c = 0; c < ITEM_COLS - 1; ++c) row[c] = -1;
    row[ITEM_COLS - 1] = 0;
  }
  database_load();
  // The default font (-1 in every TextStyle) is the text font unless a draw names another.
  for (int r = KEY_ROWS - 1; r >= 0; --r)
    for (auto& cell : g.KEY[r]) cell = -1;
}

namespace {

// The controller's own image is the cursor (drawn by the HUD at the pointer, frame set by code).
void set_cursor_image(ControllerState& c) {
  if (!rt::has_world()) return;
  if (const platform::Assets* assets = rt::world().services().assets)
    c.sprite_index = assets->sprite("spr_cursor");
}

}  // namespace

void controller_create(ControllerState& c) {
  set_controller(&c);
  c.persistent = true;
  boot();
  c.reset_fields();
  set_cursor_image(c);
  run_config_load();
  c.single_tap = 1;
  run_create_hooks();
}

void controller_destroy(ControllerState& c) {
  platform::log_line("DESTROY.SYSTEM");
  run_destroy_hooks();
  if (controller() == &c) set_controller(nullptr);
}

void controller_bookkeeping(ControllerState& c) {
  if (!rt::has_world()) return;
  rt::World& w = rt::world();
  if (platform::Window* win = w.services().window) {
    const double measured = std::round(win->fps());
    win->set_caption(number_to_text(measured) + " / " + std::to_string(R) + "fps");
  }
  c.x = w.pointer_room_x();
  c.y = w.pointer_room_y();
}

void key_restart() {
  if (rt::has_world() && rt::world().input().key_press(platform::Key::F5)) rt::world().restart();
}

}  // namespace gloam

namespace gloam {

void install_controller() {
  add_hook(Phase::KeyRestart, key_restart);
}

}  // namespace gloam
