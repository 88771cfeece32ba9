// Open paths of points with per-point speed factors, straight or smooth, and the state of an
// instance moving along one.
#pragma once

#include <memory>
#include <vector>

namespace gloam::rt {

struct PathPoint {
  double x = 0, y = 0;
  double speed = 100;  // percent of the follower's speed at this point
};

class Path {
 public:
  std::vector<PathPoint> points;
  bool smooth = false;  // smooth: a curve through the points' midpoints; straight: segments
  bool closed = false;  // always open here; kept for completeness of the data

  // Position and speed factor (0..1 scale of 100 = 1.0) at t in 0..1 of the path's length.
  PathPoint at(double t) const;
  // Length of the path as it is drawn (the curve for smooth paths).
  double length() const;

 private:
  // Lazily built polyline of the curve (smooth) or the points (straight), with cumulative length.
  mutable std::vector<PathPoint> poly_;
  mutable std::vector<double> cum_;
  void build() const;
};

enum class PathEnd { Stop, Restart, Continue, Reverse };

// An instance's movement along a path: the world advances `position` by speed × factor / length
// each step and moves the instance to the path point plus the start offset.
struct PathFollower {
  std::shared_ptr<const Path> path;  // null when not moving along a path
  double position = 0;  // 0..1
  double speed = 0;  // pixels per step at factor 100
  PathEnd end_action = PathEnd::Stop;
  bool absolute = true;  // true: path coordinates are room coordinates; false: relative to start
  double origin_x = 0, origin_y = 0;  // where a relative path starts

  bool active() const { return path != nullptr; }
};

}  // namespace gloam::rt
