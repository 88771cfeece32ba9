// Film noise: a grainy sprite strip laid over the room by the renderer from a fresh random tile
// origin every frame, always on.
// Up and Down change its strength without bounds; an alpha at or below 0 draws nothing, and one
// above 1 draws fully opaque.
#pragma once

namespace gloam {

inline constexpr const char* NOISE_SPRITE = "spr_noise";
// How much Up and Down change the noise alpha per press.
constexpr double NOISE_STEP = 0.05;
// The tile origin moves by up to this much on each axis.
constexpr double NOISE_JITTER = 200;

// Tiles the noise over the view, in the controller's draw.
void draw_noise();
// Up and Down, the last keys of the controller's step.
void key_noise();
// The alpha the noise is drawn at for a `noise` value (0 when it draws nothing).
double noise_draw_alpha(double noise);

// Registers the noise's draw and keys.
void install_noise();

}  // namespace gloam
