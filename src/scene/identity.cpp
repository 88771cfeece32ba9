// The hotspot identity NAME: "<kind>,<start x>,<start y>,<depth>,<image>". Saved room state is
// keyed by it, so it must come out the same at saving and at restoring.
#include <string>

#include "content/value.h"
#include "scene/scene.h"
#include "scene/scene_kinds.h"
#include "scene/scene_services.h"

namespace gloam {

namespace {
// Stands for "no sprite" / "no picture" in an identity.
constexpr const char* NO_IMAGE = "-1";

std::string name_or_none(const std::string& name) {
  return name.empty() ? NO_IMAGE : name;
}
}  // namespace

std::string OBJECT::identity_image() const {
  return name_or_none(scene::assets() ? scene::assets()->sprite_name(sprite_index) : "");
}

std::string oBackground::identity_image() const {
  return name_or_none(scene::assets() ? scene::assets()->picture_name(background) : "");
}

std::string object_identity(const OBJECT& o) {
  return std::string(o.kind_name()) + "," + number_to_text(o.xstart) + "," +
         number_to_text(o.ystart) + "," + number_to_text(o.depth) + "," + o.identity_image();
}

void set_object_name(OBJECT& o) {
  o.NAME = object_identity(o);
}

}  // namespace gloam
