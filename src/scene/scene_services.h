// Short ways to the platform services and controller state that every scene kind reads.
#pragma once

#include <string>

#include "controller/state.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/renderer.h"
#include "runtime/world.h"

namespace gloam::scene {

inline platform::Renderer* renderer() {
  return rt::world().services().renderer;
}
inline platform::Audio* audio() {
  return rt::world().services().audio;
}
inline const platform::Assets* assets() {
  return rt::world().services().assets;
}

// Asset lookups that give -1 when the asset set is missing too.
inline int sprite_named(const std::string& name) {
  return assets() ? assets()->sprite(name) : -1;
}
inline int picture_named(const std::string& name) {
  return assets() ? assets()->picture(name) : -1;
}
inline int sound_named(const std::string& name) {
  return assets() ? assets()->sound(name) : -1;
}
inline int font_named(const std::string& name) {
  return assets() ? assets()->font(name) : -1;
}

// Colours the scene uses.
constexpr int WHITE = 0xFFFFFF;
constexpr int BLACK = 0x000000;
constexpr int RED = 0x0000FF;
constexpr int ORANGE = 255 + 160 * 256 + 64 * 65536;
constexpr int PINK = 230 + 30 * 256 + 100 * 65536;
constexpr int ERROR_RED = 255 + 30 * 256 + 30 * 65536;
constexpr int DARK_GREEN = 128 * 256;

// True when the pointer gate of hotspots and arrows is shut: a wait, the inventory, or an effect
// other than the looping alarm.
bool pointer_blocked();
// True when the held item is the gun (its presses fire instead of acting on hotspots).
bool holding_gun();

}  // namespace gloam::scene
