// oDoorLight: a lamp that cycles through all hues until its VAR turns positive, then shows green.
#include <cmath>

#include "scene/scene_kinds.h"
#include "scene/scene_services.h"

namespace gloam {

// Hue, saturation and value on 0..255 scales, as the lamp's colour wheel counts them.
int hsv_color(double h, double s, double v) {
  const double hue = std::isfinite(h) ? std::fmod(std::fmax(h, 0.0), 256.0) / 255.0 * 6.0 : 0;
  const double sat = s / 255.0, val = v / 255.0;
  const int sector = static_cast<int>(hue) % 6;
  const double f = hue - std::floor(hue);
  const double p = val * (1 - sat), q = val * (1 - sat * f), t = val * (1 - sat * (1 - f));
  const double rgb[6][3] = {{val, t, p}, {q, val, p}, {p, val, t},
                            {p, q, val}, {t, p, val}, {val, p, q}};
  auto byte = [](double c) { return static_cast<int>(std::lround(std::fmin(1.0, c) * 255)); };
  return byte(rgb[sector][0]) + 256 * byte(rgb[sector][1]) + 65536 * byte(rgb[sector][2]);
}

int oDoorLight::default_sprite() const {
  return sprite_named(DOOR_LIGHT_SPRITE);
}

void oDoorLight::on_create() {
  OBJECT::on_create();
  H = S = V = 255;
  VAR = 0;
}

// Replaces the hotspot step: the lamp neither glides nor turns.
void oDoorLight::on_step() {
  H += 1;
  if (H > 255) H = 0;
  image_blend = VAR <= 0 ? hsv_color(H, S, V) : scene::DARK_GREEN;
}

void oDoorLight::dump_kind_fields(nlohmann::json& fields) const {
  fields["H"] = H;
  fields["S"] = S;
  fields["V"] = V;
}

}  // namespace gloam
