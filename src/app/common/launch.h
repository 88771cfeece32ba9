// Start-up shared by both programs: where the data and the assets are, entering the data folder,
// and starting the game in a world. Header-only so each program links it without a library.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "app/system/game.h"
#include "platform/assets.h"
#include "runtime/world.h"

namespace gloam::app {

// The folders the build put the game's data and assets in.
inline std::string built_data_dir() {
#ifdef GLOAM_DATA_DIR
  return GLOAM_DATA_DIR;
#else
  return "data";
#endif
}

inline std::string built_assets_dir() {
#ifdef GLOAM_ASSETS_DIR
  return GLOAM_ASSETS_DIR;
#else
  return "assets";
#endif
}

// A path as seen from the folder the program was started in, so that it still names the same
// file after the working directory changes.
inline std::string absolute_path(const std::string& path) {
  std::error_code ec;
  auto p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

// Makes the data folder the working directory: every content, save and settings path of the
// game is relative to it.
inline bool enter_data_dir(const std::string& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::current_path(dir, ec);
  if (ec) error = "cannot enter the data folder " + dir + ": " + ec.message();
  return !ec;
}

// Registers the game into the world and enters the first room, as at launch.
inline void start_game(rt::World& world, const GameOptions& options) {
  install_game(world, options);
  world.start();
}

}  // namespace gloam::app
