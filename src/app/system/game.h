// The game's composition root: registers every kind, room, statement keyword and condition key,
// and adds the game's rooms to a world. Both apps (gloam, gloam-replay) and the tests start the
// game through here.
#pragma once

#include <string>

#include "runtime/world.h"

namespace gloam {

struct GameOptions {
  std::string platform = "desktop";  // "desktop", "android" or "ios"
};

// Registers kinds and keywords (once per process) and adds the rooms room_intro (which creates
// the controller SYSTEM), room_title and room_default to the world. Call world.start() after it.
void install_game(rt::World& world, const GameOptions& options);

}  // namespace gloam
