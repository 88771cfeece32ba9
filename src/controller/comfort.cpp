/*
 * Turns the shared comfort settings into drawing factors, worked out anew at each call, so a
 * changed setting counts from the next call on.
 */
#include "controller/comfort.h"

#include <algorithm>

namespace gloam {

namespace {
constexpr double REDUCED_FLASH = 0.25;  // a quarter of a flash's strength
constexpr double REDUCED_SHAKE = 0.0;   // the view holds still
// ORDER: InterfaceSize.
constexpr double INTERFACE_SCALES[] = {1, 1.25, 1.5};
}  // namespace

Comfort& comfort() {
  static Comfort c;
  return c;
}

double flash_strength() {
  return comfort().reduce_flashes ? REDUCED_FLASH : 1;
}

double shake_strength() {
  return comfort().reduce_flashes ? REDUCED_SHAKE : 1;
}

double ui_scale() {
  const int i = static_cast<int>(comfort().interface_size);
  return i >= 0 && i <= 2 ? INTERFACE_SCALES[i] : 1;
}

double text_scale() {
  return ui_scale();
}

UiScale ui_about(double ax, double ay, double most) {
  const double s = ui_scale();
  // A `most` of 0 or less sets no limit; with the scale at 1.5, a `most` of 1.3 gives 1.3.
  return {ax, ay, most > 0 ? std::min(s, most) : s};
}

}  // namespace gloam
