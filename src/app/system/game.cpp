#include "app/system/game.h"

#include "app/system/system_kind.h"
#include "controller/hooks.h"
#include "controller/startup.h"
#include "controller/state.h"
#include "dialog/dialog.h"
#include "frontend/frontend.h"
#include "fx/darkness.h"
#include "fx/effects.h"
#include "fx/noise.h"
#include "fx/shaders.h"
#include "hints/hints.h"
#include "inventory/inventory.h"
#include "puzzles/puzzles.h"
#include "rooms/rooms.h"
#include "scene/scene.h"
#include "script/script.h"

namespace gloam {
namespace {

// Every subsystem registers its kinds, statements, condition keys and hooks here, once per
// process, in the order the game's rules need (hooks of one phase run in install order).
void install_subsystems() {
  install_controller();
  // --- subsystems: add one install_<subsystem>() call per line as each lands ---
  install_script();
  install_fx();
  install_rooms();
  install_scene();
  install_dialog();  // before the inventory: a dialog's tap takes the press from the gun
  install_inventory();  // after the scene: its kinds derive from OBJECT
  install_frontend();
  install_puzzles();  // after the scene: its hotspot kinds derive from OBJECT
  install_hints();
  install_noise();
  install_darkness();
  install_shaders();
  // --- end of subsystems ---
}

}  // namespace

void install_game(rt::World& world, const GameOptions& options) {
  static bool installed = false;
  if (!installed) {
    installed = true;
    register_system_kind();
    install_subsystems();
  }
  os_type() = options.platform;
  world.add_room({"room_intro", {"SYSTEM"}});
  world.add_room({"room_title", {}});
  world.add_room({"room_default", {}});
}

}  // namespace gloam
