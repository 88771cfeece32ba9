// What the title room shows until the title screen draws its own splash.
#pragma once

namespace gloam {

// Draws the game's name and a hint in the title room (nothing in other rooms).
void draw_title_placeholder();

}  // namespace gloam
