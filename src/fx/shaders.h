// The two post-process passes over the finished frame: "hiContrast", a contrast that swells and
// ebbs about every 1.26 seconds, and "vignette", which darkens the frame through the vignette map.
// Content switches them with "shader=<name>,<0 or 1>"; both on, high contrast runs first.
#pragma once

#include <string>

namespace gloam {

inline constexpr const char* VIGNETTE_MAP = "bg_vignette";

// vRatio: the screen layer's width over its height on Android, 1 everywhere else.
double shader_v_ratio();
// The high-contrast threshold |sin(t × 0.0025)| at t milliseconds of play.
double hi_contrast_threshold(double ms);
// Milliseconds since the game started, counted in steps so that replays see the same frames.
double game_milliseconds();

// Adds one pass ("hiContrast" or "vignette") over the frame; other names draw nothing.
void draw_shader(const std::string& name);
// The screen layer: the passes that are switched on, in their order.
void draw_shaders();

// Registers the `shader` statement and the screen-layer passes.
void install_shaders();

}  // namespace gloam
