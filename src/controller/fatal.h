// Content errors that leave the game unplayable: a room file that cannot be read, a room that is
// no map, a dialog file that cannot be parsed. The game ends with the error as its message.
#pragma once

#include <string>

namespace gloam {

// Logs the error ("ERROR 35: Invalid ROOM") and ends the game with it after this step.
void fatal_error(const std::string& message);

}  // namespace gloam
