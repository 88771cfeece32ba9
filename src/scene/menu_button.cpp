// oMenuButton: the text button of the inventory and the title room. Disabled buttons draw faded
// and answer a press with the error sound.
#include <algorithm>
#include <cmath>
#include <string>

#include "scene/scene.h"
#include "scene/scene_services.h"
#include "script/script.h"

namespace gloam {

namespace {
constexpr platform::HAlign ALIGNMENTS[] = {platform::HAlign::Left, platform::HAlign::Center,
                                           platform::HAlign::Right};
constexpr double DISABLED_ALPHA = 0.4;
// A plate's label keeps clear of its rim and the screws at its ends, with a finger's breadth of
// enamel between the screw and the first letter: this share of the plate's width stays free at
// each end.
constexpr double PLATE_INSET = 0.115;

// The width a boxed button's label may take on its plate as drawn, or 0 when it has no plate.
double label_room(const oMenuButton& b) {
  const platform::Assets* a = scene::assets();
  if (b.box != 1 || !a || b.sprite_index < 0 || b.sprite_index >= a->sprite_count()) return 0;
  const platform::Box& box = a->sprite_at(b.sprite_index).bbox;
  const double plate = (box.right - box.left + 1) * std::abs(b.image_xscale);
  return plate * (1 - 2 * PLATE_INSET);
}
}  // namespace

// A label too long for its plate is drawn smaller until it fits between the plate's ends.
double oMenuButton::label_scale(platform::Renderer& r, const std::string& text,
                                const platform::TextStyle& style) const {
  const double room = label_room(*this);
  if (room <= 0 || text_size <= 0) return text_size;
  platform::TextStyle plain = style;
  plain.xscale = plain.yscale = 1;
  const double width = r.text_width(text, plain) * text_size;
  return width > room ? text_size * room / width : text_size;
}

void oMenuButton::on_create() {
  image_index = 0;
  image_speed = 0;
}

void oMenuButton::on_hover() {
  if (!enabled) {
    _color = scene::ERROR_RED;
    return;
  }
  // `_color` is the tint being drawn, while `color` is the resting one that on_leave puts back.
  // The early return above keeps a disabled button from switching to frame 1.
  _color = box == 1 ? scene::WHITE : scene::PINK;
  image_index = 1;
}

void oMenuButton::on_leave() {
  _color = color;
  image_index = 0;
}

// The button takes the press whole: a hotspot or arrow of the room under the case, which a
// button like "Back" has just closed, does not take it as well.
void oMenuButton::on_left_press() {
  rt::world().io_clear();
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
  style.xscale = style.yscale = label_scale(*r, text, style);
  r->text(x, y, text, style);
}

void oMenuButton::dump_fields(nlohmann::json& out) const {
  out["fields"] = {{"label", label}, {"command", command}, {"enabled", enabled},
                   {"box", box},     {"aling", aling},     {"_color", _color}};
}

}  // namespace gloam
