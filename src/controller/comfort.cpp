#include "controller/comfort.h"

namespace gloam {

namespace {
constexpr double REDUCED_FLASH = 0.25;  // a quarter of a flash's strength
constexpr double REDUCED_SHAKE = 0.0;   // the view holds still
constexpr double LARGE_TEXT = 1.25;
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

double text_scale() {
  return comfort().large_interface ? LARGE_TEXT : 1;
}

}  // namespace gloam
