// Where a player's saves and settings live: apart from the game's content, in the folder the
// platform keeps for an application's data, so that rebuilding or removing the game never
// touches them. On Linux and the other desktop Unixes that is $XDG_DATA_HOME/gloam, or
// ~/.local/share/gloam when XDG_DATA_HOME is unset, empty or not absolute; elsewhere SDL's
// preferences folder. Header-only, like launch.h.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/log.h"

namespace gloam::app {

inline constexpr const char* PLAYER_FOLDER_NAME = "gloam";

// The player's folder for these environment values, or "" when there is none to be had.
inline std::string xdg_player_folder(const char* xdg_data_home, const char* home) {
  namespace fs = std::filesystem;
  if (xdg_data_home != nullptr && *xdg_data_home != '\0' && fs::path(xdg_data_home).is_absolute())
    return (fs::path(xdg_data_home) / PLAYER_FOLDER_NAME).lexically_normal().string();
  if (home != nullptr && *home != '\0' && fs::path(home).is_absolute())
    return (fs::path(home) / ".local" / "share" / PLAYER_FOLDER_NAME).lexically_normal().string();
  return "";
}

// The player's folder on this machine ("" when none can be found).
inline std::string player_folder() {
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
  return xdg_player_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
#else
  char* path = SDL_GetPrefPath("", PLAYER_FOLDER_NAME);
  std::string out = path != nullptr ? path : "";
  SDL_free(path);
  return out;
#endif
}

namespace detail {

// Copies a file or a folder beside its final place and renames it there, so that a copy cut
// short never looks like a finished one.
inline bool copy_into_place(const std::filesystem::path& from, const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path part = to.string() + ".part";
  fs::remove_all(part, ec);
  ec.clear();
  if (fs::is_directory(from, ec))
    fs::copy(from, part, fs::copy_options::recursive, ec);
  else
    fs::copy_file(from, part, ec);
  if (!ec) fs::rename(part, to, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove_all(part, ignored);
    platform::log_warning("saves: cannot copy " + from.string() + " to " + to.string() + ": " +
                          ec.message());
  }
  return !ec;
}

}  // namespace detail

// Earlier versions kept the saved game ("save/") and "config.ini" in the game's data folder.
// When the player's folder holds neither yet, they are copied over once; the old files are left
// where they were, so nothing is lost if anything goes wrong.
inline void migrate_player_files(const std::string& old_folder, const std::string& player) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path from(old_folder), to(player);
  if (fs::equivalent(from, to, ec)) return;
  if (fs::exists(to / "save", ec) || fs::exists(to / "config.ini", ec)) return;
  for (const char* name : {"save", "config.ini"}) {
    if (!fs::exists(from / name, ec)) continue;
    if (detail::copy_into_place(from / name, to / name))
      platform::log_warning("saves: copied " + (from / name).string() + " to " + (to / name).string());
  }
}

// Makes the player's folder (creating it) and migrates what the old place held. False, with
// the reason, when it cannot be made.
inline bool prepare_player_folder(const std::string& player, const std::string& old_folder,
                                  std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(player, ec);
  if (ec) {
    error = "cannot make the folder for saves " + player + ": " + ec.message();
    return false;
  }
  migrate_player_files(old_folder, player);
  return true;
}

}  // namespace gloam::app
