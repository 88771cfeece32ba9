// The colours of the game's own interface that several of its parts share: the brass of the plates'
// frames, the action menu's bezel and the dialog card's holder, so that they are one metal.
#pragma once

#include "platform/renderer.h"

namespace gloam {

inline constexpr int BRASS = platform::rgb(168, 133, 71);
inline constexpr int BRASS_DIM = platform::rgb(92, 71, 38);  // the same brass, in shadow

}  // namespace gloam
