// Untextured shapes of the GL renderer: rectangles, lines, discs, triangles and bars.
#include <algorithm>
#include <cmath>

#include "platform/gl/gl_renderer.h"

namespace gloam::platform {
namespace {

// Positions are worked out in double and narrowed to float only here, as the vertex is built.
Vertex vertex(Point p, Rgba c) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), 0, 0, 0, c.r, c.g, c.b, c.a};
}

// Enough segments that a large disc stays round and a small one stays cheap.
int disc_segments(double r) {
  // One segment for each two pixels of radius, plus 12. A radius of 4 gives 14, raised to 16; 100
  // gives 62; from 296 on the count stays at 160.
  return std::clamp(static_cast<int>(r / 2) + 12, 16, 160);
}

}  // namespace

// Takes corners in either order and sorts them, so the quad runs from top left round to bottom
// left. The corners must already be relative to the origin: callers pass them through at() first.
void GlRenderer::fill(double x1, double y1, double x2, double y2, Rgba c) {
  double l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  const Point p[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
  batch_.set_white();
  batch_.quad(p, 0, 0, 0, 0, c);
}

void GlRenderer::thick_line(double x1, double y1, double x2, double y2, double width, Rgba c) {
  double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy), half = std::max(width, 0.0) / 2;
  // A line without length has no direction, and the division by len below would fail.
  if (len <= 0) {
    fill(x1 - half, y1 - half, x1 + half, y1 + half, c);  // a point: a square dot
    return;
  }
  // The normal, scaled to half the width, pushes both ends out to each side. From (0, 0) to (10,
  // 0) at width 4 it is (0, 2), giving a quad from y = -2 to y = 2 that stops flat at the end
  // points.
  double nx = -dy / len * half, ny = dx / len * half;
  const Point p[4] = {
      {x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}};
  batch_.set_white();
  batch_.quad(p, 0, 0, 0, 0, c);
}

// An outline runs one pixel wide along the inside of the rectangle's edges.
void GlRenderer::rect(double x1, double y1, double x2, double y2, int color, double alpha,
                      bool outline) {
  // Called without a picture, this can only report the wait for the cover, never end it:
  // expect_cover starts a wait only for a picture of 0 or more.
  if (under_expected_cover()) return;
  if (!ok_) return;
  Point a = at(std::min(x1, x2), std::min(y1, y2)), b = at(std::max(x1, x2), std::max(y1, y2));
  Rgba c = Rgba::of(color, alpha);
  if (!outline) return fill(a.x, a.y, b.x, b.y, c);
  // The side strips run between t1 and b1, so a translucent outline does not paint its corners
  // twice. From y = 10 to 20 the top strip is 10 to 11, the sides 11 to 19 and the bottom 19 to
  // 20. In a very low rectangle b1 is held at t1, so the strips never cross.
  double t1 = std::min(a.y + 1, b.y), b1 = std::max(b.y - 1, t1);
  fill(a.x, a.y, b.x, t1, c);
  fill(a.x, b1, b.x, b.y, c);
  fill(a.x, t1, std::min(a.x + 1, b.x), b1, c);
  fill(std::max(b.x - 1, a.x), t1, b.x, b1, c);
}

void GlRenderer::line(double x1, double y1, double x2, double y2, double width, int color,
                      double alpha) {
  if (under_expected_cover()) return;
  if (!ok_) return;
  Point a = at(x1, y1), b = at(x2, y2);
  thick_line(a.x, a.y, b.x, b.y, width, Rgba::of(color, alpha));
}

void GlRenderer::disc(double x, double y, double r, int center_color, int edge_color, double alpha,
                      bool outline) {
  if (under_expected_cover()) return;
  // Written as !(r > 0) so that a NaN radius is turned away along with zero and negative ones.
  if (!ok_ || !(r > 0)) return;
  Point o = at(x, y);
  Rgba mid = Rgba::of(center_color, alpha), edge = Rgba::of(edge_color, alpha);
  int n = disc_segments(r);
  batch_.set_white();
  for (int i = 0; i < n; ++i) {
    // Both angles come from the index instead of a running sum, so a segment ends exactly where
    // the next begins and no crack opens between them.
    double a0 = 2 * M_PI * i / n, a1 = 2 * M_PI * (i + 1) / n;
    Point p0{o.x + r * std::cos(a0), o.y + r * std::sin(a0)};
    Point p1{o.x + r * std::cos(a1), o.y + r * std::sin(a1)};
    if (outline) {
      // Below a radius of 1 the inner circle shrinks to the centre and the ring becomes a filled
      // disc. The centre colour plays no part in an outline.
      double ri = std::max(r - 1, 0.0);  // a one-pixel ring in the edge colour
      Point q0{o.x + ri * std::cos(a0), o.y + ri * std::sin(a0)};
      Point q1{o.x + ri * std::cos(a1), o.y + ri * std::sin(a1)};
      batch_.triangle(vertex(q0, edge), vertex(p0, edge), vertex(p1, edge));
      batch_.triangle(vertex(q0, edge), vertex(p1, edge), vertex(q1, edge));
    } else {
      // One slice of a fan about the centre; the GL blends from the centre's colour to the edge's
      // across it.
      batch_.triangle(vertex(o, mid), vertex(p0, edge), vertex(p1, edge));
    }
  }
}

void GlRenderer::triangle(double x1, double y1, double x2, double y2, double x3, double y3,
                          int color, double alpha, bool outline) {
  if (under_expected_cover()) return;
  if (!ok_) return;
  Point a = at(x1, y1), b = at(x2, y2), c = at(x3, y3);
  Rgba k = Rgba::of(color, alpha);
  // These lines are centred on the edges, so half a pixel falls outside the triangle, unlike
  // rect's outline.
  if (outline) {
    thick_line(a.x, a.y, b.x, b.y, 1, k);
    thick_line(b.x, b.y, c.x, c.y, 1, k);
    thick_line(c.x, c.y, a.x, a.y, 1, k);
    return;
  }
  batch_.set_white();
  batch_.triangle(vertex(a, k), vertex(b, k), vertex(c, k));
}

// A health bar filled from the left: the fill's colour moves from min_color at 0 % to
// max_color at 100 %; the border is black.
void GlRenderer::bar(double x1, double y1, double x2, double y2, double amount, int back_color,
                     int min_color, int max_color, bool show_back, bool show_border) {
  if (under_expected_cover()) return;
  if (!ok_) return;
  // The amount is a percentage. NaN and both infinities count as 0, so an infinite amount draws an
  // empty bar, not a full one. At 25, a bar from x = 100 to 300 is filled up to 150.
  double t = std::clamp(std::isfinite(amount) ? amount : 0.0, 0.0, 100.0) / 100;
  Point a = at(std::min(x1, x2), std::min(y1, y2)), b = at(std::max(x1, x2), std::max(y1, y2));
  if (show_back) fill(a.x, a.y, b.x, b.y, Rgba::of(back_color, 1));
  if (t > 0) fill(a.x, a.y, a.x + (b.x - a.x) * t, b.y, Rgba::lerp(min_color, max_color, t, 1));
  if (show_border) {
    double ox = origin_x_, oy = origin_y_;
    // The corners have already been through at(), and rect applies it again, so the origin is
    // added back first. With an origin of 100, x = 150 became 50 and goes in as 150 again. Coming
    // last, the border lies over the background and the fill.
    rect(a.x + ox, a.y + oy, b.x + ox, b.y + oy, 0x000000, 1, true);
  }
}

}  // namespace gloam::platform
