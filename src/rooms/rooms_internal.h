// What the room loader and the saves share inside src/rooms.
#pragma once

#include <string>

namespace gloam {

inline constexpr const char* SAVE_DIR = "save";
inline constexpr const char* GAME_SAVE_FILE = "save/game.ini";
// The commit record of a save whose files are not all renamed into place yet.
inline constexpr const char* SAVE_COMMIT_FILE = "save/save.commit";
// "save/<room>.ini".
inline std::string room_save_file(const std::string& room) {
  return "save/" + room + ".ini";
}

}  // namespace gloam
