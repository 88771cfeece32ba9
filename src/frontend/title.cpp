// The intro and title rooms: the controller's room start, the title menu and settings buttons,
// and the splash picture that fades out over the title.
#include <algorithm>
#include <string>

#include "controller/assets_named.h"
#include "controller/comfort.h"
#include "controller/hooks.h"
#include "controller/state.h"
#include "frontend/ending.h"
#include "frontend/frontend.h"
#include "frontend/frontend_internal.h"
#include "platform/files.h"
#include "rooms/rooms.h"
#include "runtime/world.h"
#include "scene/scene.h"

namespace gloam {
namespace {

constexpr const char* INTRO_ROOM = "room_intro";
constexpr const char* TITLE_ROOM = "room_title";
constexpr const char* PLAY_ROOM = "room_default";
constexpr double SPLASH_STEPS = 3.0 * R;
constexpr double SPLASH_OPAQUE_STEPS = 1.5 * R;

// A label-only button still needs a shape to take presses: the plain button sprite, not drawn.
constexpr const char* BUTTON_SPRITE = "spr_button";
constexpr const char* BOXED_SPRITE = "spr_Answers";
constexpr double BOXED_SCALE = 2;

// The pictures behind the main menu and the settings area (the room is 1920 wide, the settings
// area starts at y = 2000).
struct Backdrop {
  const char* picture;
  double y;
};
constexpr Backdrop BACKDROPS[] = {{"bg_title", 0}, {"bg_settings", 2000}};

using DisabledRule = bool (*)(const ControllerState& c, int size);

bool never(const ControllerState&, int) {
  return false;
}
bool no_saved_game(const ControllerState&, int) {
  return !Game_saved();
}
bool current_size(const ControllerState& c, int size) {
  return c.config_screen_size == size;
}
bool window_mode(const ControllerState& c, int) {
  return c.config_screen_full == 0;
}
bool full_screen(const ControllerState& c, int) {
  return c.config_screen_full == 1;
}

struct ButtonRow {
  const char* label;
  double x, y;
  const char* command;
  int box;
  DisabledRule disabled;
};

// ORDER: the buttons are made in this order (the size buttons come between "Screen Size" and
// "Full Screen").
constexpr ButtonRow MAIN_BUTTONS[] = {
    {"New Game", 1568, 600, "view=goto,0,0;game=new", 0, never},
    {"Continue", 1568, 676, "view=goto,0,0;game=continue", 0, no_saved_game},
    {"Settings", 1568, 752, "view=goto,0,0;game=setting", 0, never},
    {"Exit", 1568, 828, "view=goto,0,0;game=exit", 0, never},
    {"Back", 80, 2080, "view=goto,0,0;setting=save", 0, never},
    {"Screen Size", 200, 2200, "", 0, never},
};
constexpr ButtonRow FULL_SCREEN_BUTTONS[] = {
    {"Full Screen", 200, 2500, "", 0, never},
    {"OFF", 600, 2500, "setting=fullscreen,0", 1, window_mode},
    {"ON", 800, 2500, "setting=fullscreen,1", 1, full_screen},
};

bool g_rebuilding = false;

// A larger interface enlarges the main menu about its first entry, so it grows down and to both
// sides of its column; the old settings area further down the room keeps its size.
constexpr double MAIN_MENU_X = 1568, MAIN_MENU_Y = 600, SETTINGS_AREA_Y = 2000;

void make_button(const std::string& label, double x, double y, const std::string& command, int box,
                 bool disabled) {
  const UiScale u = y < SETTINGS_AREA_Y ? ui_about(MAIN_MENU_X, MAIN_MENU_Y) : UiScale{x, y, 1};
  auto* b = rt::world().create_as<oMenuButton>("oMenuButton", u.x(x), u.y(y));
  if (!b) return;
  b->label = label;
  b->command = command;
  b->box = box;
  b->enabled = disabled ? 0 : 1;
  b->sprite_index = sprite_named(box == 1 ? BOXED_SPRITE : BUTTON_SPRITE);
  b->image_xscale = b->image_yscale = u.len(box == 1 ? BOXED_SCALE : 1);
  b->text_size = u.s;
}

void make_row(const ButtonRow& row, const ControllerState& c) {
  make_button(row.label, row.x, row.y, row.command, row.box, row.disabled(c, 0));
}

// Sizes zigzag: odd sizes on the row at 2200, even sizes 100 lower, 160 apart.
void make_size_buttons(const ControllerState& c) {
  for (int i = 1; i <= 6; ++i) {
    const std::string label =
        std::to_string(c.screen[i][0]) + "#x#" + std::to_string(c.screen[i][1]);
    const double x = 600 + 160 * (i - 1), y = 2200 + (i % 2 == 0 ? 100 : 0);
    make_button(label, x, y, "setting=screen_size," + std::to_string(i), 1, current_size(c, i));
  }
}

void make_backdrops() {
  rt::World& w = rt::world();
  const platform::Assets* a = w.services().assets;
  if (!a || w.count(rt::find_kind("oBackground")) > 0) return;
  for (const Backdrop& d : BACKDROPS) {
    const int pic = a->picture(d.picture);
    if (pic < 0) continue;
    if (auto* bg = w.create_as<OBJECT>("oBackground", 0, d.y)) bg->background = pic;
  }
}

void make_title_room(ControllerState& c) {
  c.ROOM = -1;
  make_backdrops();
  for (const ButtonRow& row : MAIN_BUTTONS) make_row(row, c);
  make_size_buttons(c);
  for (const ButtonRow& row : FULL_SCREEN_BUTTONS) make_row(row, c);
}

}  // namespace

// The intro room's hand-over to the title room is the controller's own (run_room_start); the
// play room's view setting applies only when the room really starts, not on a rebuild.
void frontend_room_start() {
  ControllerState* c = controller();
  if (!c || !rt::has_world()) return;
  c->splash = SPLASH_STEPS;
  const std::string& room = rt::world().room();
  if (room == INTRO_ROOM) c->ROOM = -1;
  if (room == TITLE_ROOM) make_title_room(*c);
  if (room == PLAY_ROOM && !g_rebuilding) frontend::start_play_room_view();
  if (room == PLAY_ROOM) frontend::comfort_room_start();
  frontend::countdown_room_start();
}

void draw_title_splash() {
  ControllerState* c = controller();
  if (!c || !rt::has_world() || rt::world().room() != TITLE_ROOM || c->splash <= 0) return;
  c->splash -= 1;
  rt::World& w = rt::world();
  platform::Renderer* r = w.services().renderer;
  const int pic = picture_named("bg_intro");
  if (!r || pic < 0) return;
  const double alpha = std::min(1.0, c->splash / SPLASH_OPAQUE_STEPS);
  r->picture(pic, 0, 0, w.view_w / 1920, w.view_h / 1080, 0, 0xFFFFFF, alpha);
}

namespace frontend {

void rebuild_and_apply() {
  rt::World& w = rt::world();
  for (rt::Instance* b : w.instances("oMenuButton")) w.destroy(b);
  g_rebuilding = true;
  run_room_start();
  g_rebuilding = false;
  config_apply();
}

}  // namespace frontend

void install_frontend() {
  add_room_start_hook(frontend_room_start);
  add_hook(Phase::DrawEndTitleSplash, draw_title_splash);
  add_hook(Phase::KeyInventory, frontend::comfort_keep_buttons);
  set_config_load(config_load);
  frontend::install_statements();
  frontend::install_fullscreen_key();
  frontend::register_ending_kind();
}

}  // namespace gloam
