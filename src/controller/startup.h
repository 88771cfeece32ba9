// Start-up of the game and the controller's own per-step work. The SYSTEM kind (the game's
// composition root) calls these from its handlers.
#pragma once

#include "controller/state.h"

namespace gloam {

// Starts the advert services, sets up the global tables and loads the database.
void boot();
// The controller's create handling: boot, every field at its start value, config_load, then
// single_tap; then the subsystems' create hooks. Makes c the controller.
void controller_create(ControllerState& c);
// The controller's destroy handling: logs "DESTROY.SYSTEM", runs the destroy hooks and forgets
// the controller.
void controller_destroy(ControllerState& c);
// Bookkeeping at the start of every step: the caption "<measured> / <R>fps" and the controller
// moved to the pointer in room coordinates.
void controller_bookkeeping(ControllerState& c);
// The F5 key: the whole game starts again from the intro room.
void key_restart();
// Registers the controller's own hooks (the F5 key).
void install_controller();

}  // namespace gloam
