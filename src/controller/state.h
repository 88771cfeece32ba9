// The controller's fields and the global tables, as plain data. This is the bottom of the game
// layer: every subsystem reads and writes these directly. The SYSTEM kind (the composition root,
// src/app/system) derives from ControllerState and adds the handlers.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>

#include "content/value.h"
#include "runtime/instance.h"

namespace gloam {

constexpr int R = rt::R;
constexpr int ITEM_SLOTS = 20;
constexpr int ITEM_COLS = 6;
constexpr int KEY_ROWS = 21;  // rows 0..20; the tools code uses 0..19
constexpr int KEY_COLS = 5;
constexpr int FLAG_COUNT = 101;  // FASE and VARIABLE: indexes 0..100

// A sparse two-dimensional table of values that reads -1 where nothing was written.
class Table2D {
 public:
  Value get(int row, int col) const;
  void set(int row, int col, Value v) { cells_[{row, col}] = std::move(v); }
  void clear() { cells_.clear(); }
  const std::map<std::pair<int, int>, Value>& cells() const { return cells_; }

 private:
  std::map<std::pair<int, int>, Value> cells_;
};

// The global tables that `boot` sets up.
struct Globals {
  double VOLUME = 1;
  double SCALE = 1;
  double KILLS = 0;
  std::array<double, FLAG_COUNT> FASE{};
  std::array<double, FLAG_COUNT> VARIABLE{};
  int item_hold = -1;
  // Item slots: id (-1 empty), icon frame, name, look text, command, bound flag.
  std::array<std::array<Value, ITEM_COLS>, ITEM_SLOTS> ITEMS;
  // The database tree; DATABASE_loaded is false when "db.r" failed to load (DATABASE is -1).
  Tree DATABASE;
  bool DATABASE_loaded = false;
  // Tool slots: id (-1 empty), name, icon frame, command, look text.
  std::array<std::array<Value, KEY_COLS>, KEY_ROWS> KEY;
};

Globals& G();

// The platform the game believes it runs on: "desktop", "android" or "ios" (advert start-up).
std::string& os_type();

// The controller's fields, with their start values as the create handler sets them.
// The window sizes of the settings' screen-size rows 1..6 (row 0 is unused).
inline constexpr std::array<std::array<int, 2>, 7> SCREEN_SIZES{
    {{0, 0}, {1920, 1080}, {1600, 900}, {1366, 768}, {1280, 720}, {1024, 576}, {854, 480}}};

struct ControllerState : rt::Instance {
  double MOUSE = 1;
  double NAV = 1;
  Value ROOM = -1;
  Value ROOM_NAME = -1;
  Value ROOM_COMMAND = -1;
  double ROOM_VISITED = 0;
  Tree json;  // the room file's tree from loading to the first population pass (null otherwise)
  bool json_loaded = false;
  Tree ROOM_DIALOG;  // the room's dialog tree
  bool ROOM_DIALOG_loaded = false;
  double DIALOG = -1;
  double DIALOG_ADS = -1;
  Table2D HINTS;  // [0,0] counter; rows 1..5: column 1 provider, column 2 command
  std::string FX;
  double FX_step = 0, FX_step_max = 0;
  std::string FX_command;
  std::string FX_text, FX_text2;
  double FX_SPEED = R / 2.0;
  int color = 0xFFFFFF;  // colour of the running flash effect
  double FX_shake_x = 0, FX_shake_y = 0, FX_shake_i = 0;
  double LIGHT = 1;
  double FOCO = 0;
  std::string COMMAND_delay;
  double WAIT = 0;
  rt::InstanceId caller = rt::NO_INSTANCE;
  double TIMER = -1;
  std::string TIMER_command;
  double ROOM_LOADED = 0;
  double shader_vignette_on = 0, shader_hiContrast_on = 0;
  int audio_background = -1, audio_voice = -1, audio_music = -1;
  double dialog_autoplay = 0;
  double splash = 0;
  double bullets = 200;
  double radar = 4, radar_i = 0, radar_s = 0.1;
  double weapon_delay = R * 0.5;
  double weapon_ready = 0;
  double inventory = 0;
  double keys = 0;
  double fusion = 0;
  int item = -1;
  int item_add = -1;
  std::string fusion_info;
  int preview = -1;
  int flashlight = -1;
  double config_screen_size = 1, config_screen_full = 0;
  std::array<std::array<int, 2>, 7> screen = SCREEN_SIZES;
  rt::InstanceId button_look = rt::NO_INSTANCE, button_use = rt::NO_INSTANCE,
                 button_combine = rt::NO_INSTANCE;
  int row = 2, col = 10;
  int wheel = 1;
  double pos = 1;
  double noise = 0.35;
  double single_tap = 1;

  // Sets every field to its start value, in the order of the field table (after boot).
  void reset_fields();
};

// The controller, or nullptr outside its lifetime (before launch, during an F5 restart).
ControllerState* controller();
void set_controller(ControllerState* c);

}  // namespace gloam
