// The settings file and the window it sizes.
#include <cmath>
#include <string>

#include "content/value.h"
#include "controller/state.h"
#include "frontend/frontend.h"
#include "frontend/frontend_internal.h"
#include "hints/hints.h"
#include "platform/files.h"
#include "platform/log.h"
#include "runtime/world.h"

namespace gloam {
namespace {

// What a missing or unusable key gives: full screen at 1920 × 1080, volume 1.
constexpr double DEFAULT_VOLUME = 1;
constexpr double DEFAULT_SCREEN_SIZE = 1;
constexpr double DEFAULT_SCREEN_FULL = 1;
constexpr int FALLBACK_W = 1280, FALLBACK_H = 720;

// A key's number when it holds one in its range, else the key's default. A size outside 1..6 is
// kept as read: applying it gives 1280 × 720, as the settings menu expects of any such value.
double volume_read(const platform::Ini& ini) {
  const double v = ini.read_number(CONFIG_SECTION, "volume", DEFAULT_VOLUME);
  return std::isfinite(v) && v >= 0 && v <= 1 ? v : DEFAULT_VOLUME;
}

double screen_size_read(const platform::Ini& ini) {
  const double v = ini.read_number(CONFIG_SECTION, "screen_size", DEFAULT_SCREEN_SIZE);
  return std::isfinite(v) ? v : DEFAULT_SCREEN_SIZE;
}

double screen_full_read(const platform::Ini& ini) {
  const double v = ini.read_number(CONFIG_SECTION, "screen_full", DEFAULT_SCREEN_FULL);
  return v == 0 || v == 1 ? v : DEFAULT_SCREEN_FULL;
}

bool g_play_view_set = false;
constexpr const char* PLAY_ROOM = "room_default";

}  // namespace

void screen_size_of(double size, int& w, int& h) {
  const ControllerState* c = controller();
  const bool listed = c && size >= 1 && size <= 6 && size == std::floor(size);
  w = listed ? c->screen[static_cast<int>(size)][0] : FALLBACK_W;
  h = listed ? c->screen[static_cast<int>(size)][1] : FALLBACK_H;
}

void config_load() {
  ControllerState* c = controller();
  if (!c) return;
  hints_startup_video();
  for (const std::string& name : platform::remove_stale_temporaries(".", {CONFIG_FILE}))
    platform::log_line("config: removed [" + name + "], left by an unfinished write");
  platform::Ini ini;
  if (platform::file_exists(CONFIG_FILE) && !ini.load(CONFIG_FILE))
    platform::log_line("config: [config.ini] can't be read, the defaults apply");
  G().VOLUME = volume_read(ini);
  c->config_screen_size = screen_size_read(ini);
  c->config_screen_full = screen_full_read(ini);
  frontend::comfort_load(ini);
  config_apply();
}

void config_window(int& w, int& h, bool& fullscreen) {
  platform::Ini ini;
  if (platform::file_exists(CONFIG_FILE)) ini.load(CONFIG_FILE);
  const double size = screen_size_read(ini);
  const bool listed = size >= 1 && size <= 6 && size == std::floor(size);
  w = listed ? SCREEN_SIZES[static_cast<int>(size)][0] : FALLBACK_W;
  h = listed ? SCREEN_SIZES[static_cast<int>(size)][1] : FALLBACK_H;
  fullscreen = screen_full_read(ini) != 0;
}

void config_save() {
  const ControllerState* c = controller();
  if (!c) return;
  platform::Ini ini;
  if (platform::file_exists(CONFIG_FILE)) ini.load(CONFIG_FILE);
  ini.write(CONFIG_SECTION, "volume", number_to_text(G().VOLUME));
  ini.write(CONFIG_SECTION, "screen_size", number_to_text(c->config_screen_size));
  ini.write(CONFIG_SECTION, "screen_full", number_to_text(c->config_screen_full));
  frontend::comfort_save(ini);
  std::string error;
  if (!ini.save(CONFIG_FILE, error))
    platform::log_line("config: [config.ini] can't be written (" + error + ")");
}

// The frame is always the 1920 × 1080 view: the renderer letter-boxes it into whatever size the
// window really has (the main loop tells it each frame), so the window size is the only size
// there is to set.
void config_apply() {
  const ControllerState* c = controller();
  if (!c || !rt::has_world()) return;
  int w = 0, h = 0;
  screen_size_of(c->config_screen_size, w, h);
  rt::Services& s = rt::world().services();
  if (s.window) {
    s.window->set_fullscreen(c->config_screen_full != 0);
    s.window->set_size(w, h);
  }
  g_play_view_set = true;
}

namespace frontend {

// The settings room is a step aside from the story: the countdown's tick (the controller's
// alarm 6) waits while the player is in it, and goes on from where it stood in the room the
// player goes back to. A stopped tick also hides the countdown.
namespace {
constexpr int COUNTDOWN_ALARM = 6;
int g_countdown_paused = -1;  // steps the tick had left when it was paused; -1 when not paused
}  // namespace

void countdown_room_start() {
  ControllerState* c = controller();
  if (!c || !rt::has_world()) return;
  int& tick = c->alarm[COUNTDOWN_ALARM];
  const bool in_settings =
      rt::world().room() == PLAY_ROOM && !is_null(c->ROOM) && c->ROOM.text() == SETTINGS_ROOM;
  if (in_settings) {
    if (c->TIMER > 0 && tick > 0) g_countdown_paused = tick, tick = -1;
    return;
  }
  if (g_countdown_paused > 0 && c->TIMER > 0 && tick < 0) tick = g_countdown_paused;
  g_countdown_paused = -1;
}

void start_play_room_view() {
  if (!g_play_view_set) return;
  rt::World& w = rt::world();
  w.view_x = 0;
  w.view_y = 0;
}

}  // namespace frontend
}  // namespace gloam
