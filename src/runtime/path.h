// Open paths of points with per-point speed factors, straight or smooth, and the state of an
// instance moving along one.
#pragma once

#include <memory>
#include <vector>

namespace gloam::rt {

struct PathPoint {
  double x = 0, y = 0;
  double speed = 100;  // percent of the follower's speed at this point

  bool operator==(const PathPoint&) const = default;
};

class Path {
 public:
  std::vector<PathPoint> points;
  // Smooth: a quadratic curve through the midpoints of the legs that starts at the first point
  // and ends at the last; straight: the legs themselves.
  bool smooth = false;
  bool closed = false;  // always open here; kept for completeness of the data
  int precision = 4;    // a smooth leg is drawn as 2^precision pieces (1..8)

  // Position and speed factor (percent, like the points) at t in 0..1 of the drawn length.
  // An empty path gives (0, 0) at 100 %.
  PathPoint at(double t) const;
  // Length of the path as it is drawn (the curve for smooth paths).
  double length() const;

 private:
  // Polyline of the curve (smooth) or the points (straight) with cumulative lengths, rebuilt
  // whenever the points or the shape changed since the last query.
  mutable std::vector<PathPoint> poly_;
  mutable std::vector<double> cum_;
  mutable std::vector<PathPoint> built_from_;
  mutable bool built_smooth_ = false;
  mutable int built_precision_ = -1;
  void build() const;
  bool stale() const;
};

enum class PathEnd { Stop, Restart, Continue, Reverse };

// An instance's movement along a path: the world advances `position` by speed × factor / length
// each step and moves the instance to the path point (plus the start offset when relative).
// World::path_start fills it; a path that stops at its end clears it (path null, position 0).
struct PathFollower {
  std::shared_ptr<const Path> path;  // null when not moving along a path
  double position = 0;               // 0..1
  double speed = 0;                  // pixels per step at factor 100; negative runs backwards
  PathEnd end_action = PathEnd::Stop;
  bool absolute = true;  // true: path coordinates are room coordinates; false: relative to start
  double origin_x = 0, origin_y = 0;  // where a relative path's first point lies in the room

  bool active() const { return path != nullptr; }
};

}  // namespace gloam::rt
