// The scene's statements, through which content changes the world: sounds, room objects, phase
// flags and story variables, the view, the player marker, and a few controller switches.
#pragma once

#include <string>

namespace gloam {

// Registers "sound", "background", "nav", "mouse", "obj.create", "obj", "fase", "var", "view",
// "player" and "haptic", and the "player" condition.
void install_world_commands();

// The statement (and condition) rows of each world-command file (called by
// install_world_commands).
void install_world_sound_commands();
void install_world_obj_commands();
void install_world_view_commands();

}  // namespace gloam
