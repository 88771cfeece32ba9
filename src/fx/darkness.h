// Darkness and the flashlight: while the room light is out the view is black except, with the
// beam on, an 848 × 848 square around the pointer lit by the flashlight picture. Answer buttons
// stay visible over the dark; everything drawn after the controller's draw is not darkened.
#pragma once

namespace gloam {

inline constexpr const char* FLASHLIGHT_PICTURE = "bg_flashlight";
// Half the side of the lit square (the flashlight picture is 848 × 848).
constexpr double BEAM_HALF = 424;
// What "flashlight=" shows in a lit room: database text 1, closing after one second.
inline constexpr const char* FLASHLIGHT_IN_LIGHT = "dialog=info,1,;dialog=autoplay,1";

// The darkness, in the controller's draw after the film noise.
void draw_darkness();

// Registers the `light` and `flashlight` statements and the darkness's draw.
void install_darkness();

}  // namespace gloam
