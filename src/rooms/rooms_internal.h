// What the room loader and the saves share inside src/rooms.
#pragma once

#include <string>

namespace gloam {

inline constexpr const char* SAVE_DIR = "save";
inline constexpr const char* GAME_SAVE_FILE = "save/game.ini";
// The commit record of a save whose files are not all renamed into place yet.
inline constexpr const char* SAVE_COMMIT_FILE = "save/save.commit";
// Exit code of a game ended by a content error.
inline constexpr int FATAL_EXIT_CODE = 3;

// Ends the game with a content error ("ERROR <n>: <text>").
void fatal_error(const std::string& message);
// "save/<room>.ini".
inline std::string room_save_file(const std::string& room) {
  return "save/" + room + ".ini";
}

}  // namespace gloam
