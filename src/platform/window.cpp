// The letter-box: the 1920 × 1080 view scaled uniformly into the window and centred, with bars
// on the two sides that are too long.
#include "platform/window.h"

namespace gloam::platform {

// A window with no area (minimised) maps one to one, so that mapping never divides by zero.
Letterbox Letterbox::fit(int window_w, int window_h) {
  Letterbox b;
  if (window_w <= 0 || window_h <= 0) return b;
  // The limiting side is taken as it is, so a 16:9 window maps exactly with no stray bar.
  const double ww = window_w, wh = window_h;
  if (ww * VIEW_H <= wh * VIEW_W) {
    b.w = ww;
    b.h = ww * VIEW_H / VIEW_W;
  } else {
    b.h = wh;
    b.w = wh * VIEW_W / VIEW_H;
  }
  b.x = (window_w - b.w) / 2;
  b.y = (window_h - b.h) / 2;
  return b;
}

void Letterbox::to_view(double wx, double wy, double& vx, double& vy) const {
  vx = (wx - x) * VIEW_W / w;
  vy = (wy - y) * VIEW_H / h;
}

void Letterbox::to_window(double vx, double vy, double& wx, double& wy) const {
  wx = x + vx * w / VIEW_W;
  wy = y + vy * h / VIEW_H;
}

}  // namespace gloam::platform
