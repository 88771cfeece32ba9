// Short ways to the platform services and controller state that every scene kind reads.
#pragma once

#include <string>

#include "controller/assets_named.h"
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

// Colours the scene uses.
constexpr int WHITE = 0xFFFFFF;
constexpr int BLACK = 0x000000;
constexpr int RED = 0x0000FF;
constexpr int ORANGE = 255 + 160 * 256 + 64 * 65536;
constexpr int PINK = 230 + 30 * 256 + 100 * 65536;
constexpr int ERROR_RED = 255 + 30 * 256 + 30 * 65536;
constexpr int DARK_GREEN = 128 * 256;

// True when the pointer gate of hotspots and arrows is shut: a wait, the inventory, an effect
// other than the looping alarm, or the pointer on a HUD button (which takes the press itself).
bool pointer_blocked();

}  // namespace gloam::scene
