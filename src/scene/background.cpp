// oBackground: a picture placed in the room, drawn with the blend mode its `command` names.
#include <string>
#include <utility>

#include "scene/scene_kinds.h"
#include "scene/scene_services.h"

namespace gloam {

namespace {

using platform::Blend;

// Mode names content writes; "zero" and "one" are older spellings of "add" and "max", and the two
// destination modes are accepted and drawn normally.
constexpr std::pair<const char*, Blend> BLEND_MODES[] = {
    {"add", Blend::Add},
    {"max", Blend::Max},
    {"subtract", Blend::Subtract},
    {"zero", Blend::Add},
    {"one", Blend::Max},
    {"dest_alpha", Blend::Normal},
    {"dest_colour", Blend::Normal},
};

Blend blend_named(const std::string& name) {
  for (const auto& [mode, blend] : BLEND_MODES)
    if (name == mode) return blend;
  return Blend::Normal;
}

bool is_plain_fill(int picture) {
  return picture >= 0 && (picture == picture_named(PLAIN_FILL_WHITE) ||
                          picture == picture_named(PLAIN_FILL_BLACK));
}

}  // namespace

void oBackground::on_create() {
  background = picture_named(PLAIN_FILL_WHITE);
  OBJECT::on_create();
}

// A plain fill at scale 1 is a small picture meant to cover the view: it is drawn tenfold.
void oBackground::on_draw() {
  platform::Renderer* r = scene::renderer();
  if (!r || background < 0) return;
  if (image_xscale == 1 && is_plain_fill(background)) {
    r->picture(background, x, y, 10, 10, image_angle, image_blend, image_alpha);
    return;
  }
  r->set_blend(blend_named(command));
  r->picture(background, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
  r->set_blend(Blend::Normal);
}

}  // namespace gloam
