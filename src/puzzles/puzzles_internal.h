// Pieces shared by the puzzle files; not part of the puzzles' interface.
#pragma once

#include <string>

#include "controller/assets_named.h"
#include "runtime/world.h"

namespace gloam::puzzles {

// Alarm slots of the puzzle kinds.
constexpr int KEY_SPRITE_ALARM = 0;   // a key takes its digit's sprite one step after it is made
constexpr int KEY_DELIVER_ALARM = 1;  // a key hands its value to its owner
constexpr int RESET_ALARM = 0;        // a keypad or panel clears its entry
constexpr int SETUP_ALARM = 1;  // a keypad or panel sets up its keys once the room file applied
constexpr int LIGHT_FLASH_ALARM = 0;  // end of a flash or of the gap between two runs
constexpr int LIGHT_PAUSE_ALARM = 1;  // end of the dark pause before a flash
constexpr int LIGHT_BUILD_ALARM = 2;  // the pattern is built one step after the light is made

// Whole steps of a duration in seconds, at least one.
int steps_of(double seconds);
// Plays a sound asset by name once at priority 1.
void play_sound(const std::string& name);

}  // namespace gloam::puzzles
