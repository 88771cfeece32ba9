// oMenuButton: the text button of the inventory and the title room. Disabled buttons draw faded
// and answer a press with the error sound.
#include <algorithm>
#include <string>

#include "scene/scene.h"
#include "scene/scene_services.h"
#include "script/script.h"

namespace gloam {

namespace {
constexpr platform::HAlign ALIGNMENTS[] = {platform::HAlign::Left, platform::HAlign::Center,
                                           platform::HAlign::Right};
constexpr double DISABLED_ALPHA = 0.4;
}  // namespace

void oMenuButton::on_create() {
  image_index = 0;
  image_speed = 0;
}

void oMenuButton::on_hover() {
  if (!enabled) {
    _color = scene::ERROR_RED;
    return;
  }
  _color = box == 1 ? scene::WHITE : scene::PINK;
  image_index = 1;
}

void oMenuButton::on_leave() {
  _color = color;
  image_index = 0;
}

void oMenuButton::on_left_press() {
  if (enabled) {
    COMMAND(this, command);
    return;
  }
  const int s = sound_named("sound_error");
  if (s >= 0 && scene::audio()) scene::audio()->play(s, 1, false);
}

void oMenuButton::on_draw() {
  platform::Renderer* r = scene::renderer();
  if (!r) return;
  if (box == 1) rt::Instance::on_draw();
  std::string text = label;
  std::replace(text.begin(), text.end(), '#', '\n');
  platform::TextStyle style;
  style.font = font_named("font_default");
  style.halign = ALIGNMENTS[std::clamp(aling, 0, 2)];
  style.valign = platform::VAlign::Middle;
  style.color = _color;
  style.alpha = enabled ? 1 : DISABLED_ALPHA;
  style.xscale = style.yscale = text_size;
  r->text(x, y, text, style);
}

void oMenuButton::dump_fields(nlohmann::json& out) const {
  out["fields"] = {{"label", label}, {"command", command}, {"enabled", enabled},
                   {"box", box},     {"aling", aling},     {"_color", _color}};
}

}  // namespace gloam
