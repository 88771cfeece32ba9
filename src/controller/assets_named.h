// Assets by name for every subsystem: the index of the named sprite, picture, sound or font in
// the world's asset set, or -1 when the name names none, or there is no world or no asset set.
#pragma once

#include <string_view>

namespace gloam {

int sprite_named(std::string_view name);
int picture_named(std::string_view name);
int sound_named(std::string_view name);
int font_named(std::string_view name);

}  // namespace gloam
