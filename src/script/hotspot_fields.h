// The fields of a hotspot that the command and condition languages look up by reference. The
// hotspot kind OBJECT (scene/) inherits them, so find_object needs no scene header.
#pragma once

#include <string>

namespace gloam {

struct HotspotFields {
  virtual ~HotspotFields() = default;
  std::string ID;    // the id the room file or obj.create gave; "" for none
  std::string NAME;  // identity: kind,xstart,ystart,depth,sprite
  double VAR = 0;    // the object's own variable
};

}  // namespace gloam
