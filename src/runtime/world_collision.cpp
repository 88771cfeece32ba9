// Collision boxes and the queries on them. A box covers the sprite's collision pixels as areas,
// so a box from pixel 0 to pixel 63 at x = 100 spans [100, 164): a point on the left or top edge
// is inside, one on the right or bottom edge is not.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "runtime/world.h"

namespace gloam::rt {
namespace {

bool holds(const BBox& b, double x, double y) {
  return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

// Strict comparisons: boxes that merely share an edge, one ending at 164 and the other starting
// there, do not overlap, although box_gap gives 0 for them.
bool overlaps(const BBox& a, const BBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The axis-aligned box around the corners (relative to the instance's position) turned
// counter-clockwise by `degrees` on a screen whose y grows downwards.
BBox turned(double x0, double y0, double x1, double y1, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  // Starts inside out, so the first corner replaces all four limits.
  BBox out{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
           std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
  for (double px : {x0, x1}) {
    for (double py : {y0, y1}) {
      // With y growing downwards, 90 degrees takes the corner (10, 0) to (0, -10), which is up on
      // the screen.
      double rx = px * c + py * s, ry = -px * s + py * c;
      out.left = std::min(out.left, rx);
      out.right = std::max(out.right, rx);
      out.top = std::min(out.top, ry);
      out.bottom = std::max(out.bottom, ry);
    }
  }
  return out;
}

}  // namespace

// Turned boxes are rare (a hotspot that rotates); the plain box is worked out inline.
void World::turned_box(double x0, double y0, double x1, double y1, const Instance& inst,
                       BBox& out) {
  const BBox local = turned(x0, y0, x1, y1, inst.image_angle);
  out = {inst.x + local.left, inst.y + local.top, inst.x + local.right, inst.y + local.bottom};
}

std::vector<Instance*> World::instances_at(double x, double y, const Kind* kind) const {
  std::vector<Instance*> hits;
  BBox b;
  const platform::Assets* assets = services_.assets;
  for_each(kind, [&](Instance& i) {
    // Unturned boxes are tested across first: most instances are passed over on x alone, with
    // the very sums bbox() makes.
    if (assets != nullptr && i.image_angle == 0 && i.sprite_index >= 0 &&
        i.sprite_index < assets->sprite_count()) {
      const platform::SpriteAsset& s = assets->sprite_at(i.sprite_index);
      const double x0 = (s.bbox.left - s.xorigin) * i.image_xscale;
      const double x1 = (s.bbox.right + 1 - s.xorigin) * i.image_xscale;
      if (!(x >= i.x + std::min(x0, x1) && x < i.x + std::max(x0, x1))) return;
    }
    if (bbox(i, b) && holds(b, x, y)) hits.push_back(&i);
  });
  return top_most_first(std::move(hits));
}

Instance* World::instance_at(double x, double y, const Kind* kind) const {
  std::vector<Instance*> hits = instances_at(x, y, kind);
  return hits.empty() ? nullptr : hits.front();
}

std::vector<Instance*> World::instances_in(const BBox& box, const Kind* kind) const {
  std::vector<Instance*> hits;
  BBox b;
  for_each(kind, [&](Instance& i) {
    if (bbox(i, b) && overlaps(b, box)) hits.push_back(&i);
  });
  return top_most_first(std::move(hits));
}

Instance* World::nearest(double x, double y, const Kind* kind, double* gap) const {
  Instance* best = nullptr;
  double best_gap = std::numeric_limits<double>::infinity();
  BBox b;
  for_each(kind, [&](Instance& i) {
    if (!bbox(i, b)) return;
    double g = box_gap(x, y, b);
    if (g < best_gap) best = &i, best_gap = g;
  });
  if (gap != nullptr) *gap = best != nullptr ? best_gap : -1;
  return best;
}

Instance* World::nearest_position(double x, double y, const Kind* kind, double* dist) const {
  Instance* best = nullptr;
  double best_d = std::numeric_limits<double>::infinity();
  for_each(kind, [&](Instance& i) {
    double d = std::hypot(i.x - x, i.y - y);
    if (d < best_d) best = &i, best_d = d;
  });
  if (dist != nullptr) *dist = best != nullptr ? best_d : -1;
  return best;
}

// On each axis at most one difference is positive, and 0 stands in when the point lies within the
// span. A point 6 right of the box and 8 above it has a gap of 10.
double World::box_gap(double x, double y, const BBox& b) {
  double dx = std::max({b.left - x, x - b.right, 0.0});
  double dy = std::max({b.top - y, y - b.bottom, 0.0});
  return std::hypot(dx, dy);
}

// Boxes apart on one axis only give that axis's distance; 3 apart across and 4 down gives 5,
// measured corner to corner.
double World::box_gap(const BBox& a, const BBox& b) {
  double dx = std::max({b.left - a.right, a.left - b.right, 0.0});
  double dy = std::max({b.top - a.bottom, a.top - b.bottom, 0.0});
  return std::hypot(dx, dy);
}

}  // namespace gloam::rt
