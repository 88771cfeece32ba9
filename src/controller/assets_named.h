// Assets by name for every subsystem: the index of the named sprite, picture, sound or font in
// the world's asset set, or -1 when the name names none, or there is no world or no asset set.
#pragma once

#include <string>

namespace gloam {

int sprite_named(const std::string& name);
int picture_named(const std::string& name);
int sound_named(const std::string& name);
int font_named(const std::string& name);

}  // namespace gloam
