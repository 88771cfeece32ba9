// Stand-in for Letterbox (window.h) until src/platform/window.cpp is in this branch: weak, so
// the real definitions win when they are linked. Delete this file once window.cpp has landed.
#include <algorithm>

#include "platform/window.h"

namespace gloam::platform {

__attribute__((weak)) Letterbox Letterbox::fit(int window_w, int window_h) {
  Letterbox b;
  if (window_w <= 0 || window_h <= 0) return b;
  double s =
      std::min(static_cast<double>(window_w) / VIEW_W, static_cast<double>(window_h) / VIEW_H);
  b.w = VIEW_W * s;
  b.h = VIEW_H * s;
  b.x = (window_w - b.w) / 2;
  b.y = (window_h - b.h) / 2;
  return b;
}

__attribute__((weak)) void Letterbox::to_view(double wx, double wy, double& vx, double& vy) const {
  vx = (wx - x) * VIEW_W / w;
  vy = (wy - y) * VIEW_H / h;
}

__attribute__((weak)) void Letterbox::to_window(double vx, double vy, double& wx,
                                                double& wy) const {
  wx = x + vx * w / VIEW_W;
  wy = y + vy * h / VIEW_H;
}

}  // namespace gloam::platform
