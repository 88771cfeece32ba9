// Paths as drawn polylines: a straight path is its points; a smooth path is a chain of quadratic
// pieces, each running from the middle of one leg to the middle of the next with the shared point
// as its control, except that the first piece starts at the first point and the last ends at the
// last point. Speed factors are shaped by the same weights as the coordinates.
#include "runtime/path.h"

#include <algorithm>
#include <cmath>

namespace gloam::rt {
namespace {

PathPoint mix(const PathPoint& a, const PathPoint& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.speed + (b.speed - a.speed) * t};
}

PathPoint quadratic(const PathPoint& a, const PathPoint& c, const PathPoint& b, double t) {
  double wa = (1 - t) * (1 - t), wc = 2 * t * (1 - t), wb = t * t;
  return {wa * a.x + wc * c.x + wb * b.x, wa * a.y + wc * c.y + wb * b.y,
          wa * a.speed + wc * c.speed + wb * b.speed};
}

std::vector<PathPoint> smooth_polyline(const std::vector<PathPoint>& p, int precision) {
  const size_t n = p.size();
  if (n < 3) return p;
  const int pieces = 1 << std::clamp(precision, 1, 8);
  std::vector<PathPoint> out{p.front()};
  for (size_t i = 0; i + 2 < n; ++i) {
    PathPoint from = i == 0 ? p[0] : mix(p[i], p[i + 1], 0.5);
    PathPoint to = i + 3 == n ? p[n - 1] : mix(p[i + 1], p[i + 2], 0.5);
    for (int k = 1; k <= pieces; ++k) {
      out.push_back(quadratic(from, p[i + 1], to, static_cast<double>(k) / pieces));
    }
  }
  return out;
}

}  // namespace

bool Path::stale() const {
  return built_precision_ < 0 || built_smooth_ != smooth || built_precision_ != precision ||
         built_from_ != points;
}

void Path::build() const {
  if (!stale()) return;
  poly_ = smooth ? smooth_polyline(points, precision) : points;
  cum_.assign(poly_.size(), 0.0);
  for (size_t i = 1; i < poly_.size(); ++i) {
    cum_[i] = cum_[i - 1] + std::hypot(poly_[i].x - poly_[i - 1].x, poly_[i].y - poly_[i - 1].y);
  }
  built_from_ = points;
  built_smooth_ = smooth;
  built_precision_ = precision;
}

double Path::length() const {
  build();
  return cum_.empty() ? 0.0 : cum_.back();
}

PathPoint Path::at(double t) const {
  build();
  if (poly_.empty()) return {};
  const double total = cum_.back();
  if (poly_.size() == 1 || total <= 0) return poly_.front();
  const double d = std::clamp(t, 0.0, 1.0) * total;
  // First vertex at or past d; the piece ending there holds d.
  size_t i = std::lower_bound(cum_.begin(), cum_.end(), d) - cum_.begin();
  if (i == 0) return poly_.front();
  if (i >= poly_.size()) return poly_.back();
  double piece = cum_[i] - cum_[i - 1];
  return piece <= 0 ? poly_[i] : mix(poly_[i - 1], poly_[i], (d - cum_[i - 1]) / piece);
}

}  // namespace gloam::rt
