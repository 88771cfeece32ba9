#include "controller/state.h"

namespace gloam {

// In the order the create handler sets them, then the fields that other subsystems add.
void ControllerState::reset_fields() {
  MOUSE = 1;
  NAV = 1;
  ROOM = -1;
  ROOM_DIALOG = Tree(-1);
  ROOM_DIALOG_loaded = false;
  DIALOG = -1;
  DIALOG_ADS = -1;
  HINTS.clear();
  HINTS.set(0, 0, 0);
  FX = "";
  FX_step = 0;
  FX_step_max = 0;
  FX_command = "";
  FX_text = "";
  FX_text2 = "";
  FX_SPEED = R / 2.0;
  LIGHT = 1;
  FOCO = 0;
  COMMAND_delay = "";
  WAIT = 0;
  caller = rt::NO_INSTANCE;
  TIMER = -1;
  TIMER_command = "";
  ROOM_LOADED = 0;
  shader_vignette_on = 0;
  shader_hiContrast_on = 0;
  audio_background = -1;
  audio_voice = -1;
  audio_music = -1;
  dialog_autoplay = 0;
  splash = 0;
  bullets = 200;
  radar = 4;
  radar_i = 0;
  radar_s = 0.1;
  weapon_delay = R * 0.5;
  weapon_ready = 0;
  image_alpha = 0.9;  // the controller's image is the cursor
  image_speed = 0;    // its frame is chosen by code only
  inventory = 0;
  keys = 0;
  fusion = 0;
  item = -1;
  item_add = -1;
  fusion_info = "";
  preview = -1;
  flashlight = -1;
  config_screen_size = 1;
  config_screen_full = 0;
  screen = SCREEN_SIZES;
  button_look = rt::NO_INSTANCE;
  button_use = rt::NO_INSTANCE;
  button_combine = rt::NO_INSTANCE;
  row = 2;
  col = 20 / row;
  wheel = 1;
  pos = 1;
  noise = 0.35;
  single_tap = 1;
  // Fields the room loader, saves and effects add as they use them.
  ROOM_NAME = -1;
  ROOM_COMMAND = -1;
  ROOM_VISITED = 0;
  json = Tree();
  json_loaded = false;
  color = 0xFFFFFF;
  FX_shake_x = 0;
  FX_shake_y = 0;
  FX_shake_i = 0;
}

}  // namespace gloam
