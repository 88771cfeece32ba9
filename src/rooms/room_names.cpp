// Room names come from content and from the editable "save/game.ini", and become file names under
// "rooms/" and "save/": only plain names may pass.
#include <string>

#include "rooms/rooms.h"

namespace gloam {

bool room_name_safe(const std::string& name) {
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  for (const unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

}  // namespace gloam
