// Paths (shape, length, speed factors), following them, and the other movement of the step:
// horizontal speed, leaving the view, animation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "support.h"

namespace gloam::rt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::shared_ptr<Path> make_path(std::vector<PathPoint> pts, bool smooth) {
  auto p = std::make_shared<Path>();
  p->points = std::move(pts);
  p->smooth = smooth;
  return p;
}

void expect_point(const PathPoint& p, double x, double y, double speed, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-9) << what;
  EXPECT_NEAR(p.y, y, 1e-9) << what;
  EXPECT_NEAR(p.speed, speed, 1e-9) << what;
}

TEST(PathShape, StraightPathInterpolatesAlongItsLength) {
  auto p = make_path({{0, 0, 100}, {100, 0, 50}, {100, 300, 50}}, false);
  EXPECT_DOUBLE_EQ(p->length(), 400);
  expect_point(p->at(0), 0, 0, 100, "start");
  expect_point(p->at(1), 100, 300, 50, "end");
  expect_point(p->at(0.125), 50, 0, 75, "middle of the first leg");
  expect_point(p->at(0.625), 100, 150, 50, "middle of the second leg");
  expect_point(p->at(-1), 0, 0, 100, "clamped below");
  expect_point(p->at(2), 100, 300, 50, "clamped above");
}

TEST(PathShape, SmoothPathStartsAndEndsAtTheEndPoints) {
  auto p = make_path({{0, 0, 10}, {100, 100, 100}, {200, 0, 10}}, true);
  expect_point(p->at(0), 0, 0, 10, "start");
  expect_point(p->at(1), 200, 0, 10, "end");
  // One quadratic piece, symmetric: half its length lies at its apex, where the weights are
  // 1/4, 1/2, 1/4.
  expect_point(p->at(0.5), 100, 50, 55, "apex");
  EXPECT_LT(p->length(), 2 * std::hypot(100, 100)) << "the curve cuts the corner";
  EXPECT_GT(p->length(), 200);
}

TEST(PathShape, SmoothPathRunsThroughTheMiddlesOfTheInnerLegs) {
  auto p = make_path({{0, 0}, {100, 0}, {100, 100}, {200, 100}}, true);
  const PathPoint m{100, 50};  // middle of the leg from point 1 to point 2
  double best = 1e9;
  for (int i = 0; i <= 4000; ++i) {
    PathPoint q = p->at(i / 4000.0);
    best = std::min(best, std::hypot(q.x - m.x, q.y - m.y));
  }
  EXPECT_LT(best, 0.2);
  expect_point(p->at(1), 200, 100, 100, "end");
}

TEST(PathShape, TwoPointSmoothPathIsStraightAndDegeneratePathsAreSafe) {
  auto two = make_path({{0, 0}, {30, 40}}, true);
  EXPECT_DOUBLE_EQ(two->length(), 50);
  expect_point(two->at(0.5), 15, 20, 100, "middle");
  auto one = make_path({{7, 8, 20}}, true);
  EXPECT_DOUBLE_EQ(one->length(), 0);
  expect_point(one->at(0.7), 7, 8, 20, "single point");
  auto none = make_path({}, false);
  EXPECT_DOUBLE_EQ(none->length(), 0);
  expect_point(none->at(0.5), 0, 0, 100, "empty");
}

TEST(PathShape, ChangedPointsAreSeenByTheNextQuery) {
  auto p = make_path({{0, 0}, {10, 0}}, false);
  EXPECT_DOUBLE_EQ(p->length(), 10);
  p->points.push_back({10, 20});
  EXPECT_DOUBLE_EQ(p->length(), 30);
  p->smooth = true;
  EXPECT_LT(p->length(), 30);
}

// --- following a path ---

class FollowTest : public WorldTest {
 public:
  // Steps until the follower stops (at most `limit`), recording x after each.
  std::vector<double> run(Instance& i, int limit = 1000) {
    std::vector<double> xs;
    while (i.path.active() && static_cast<int>(xs.size()) < limit) {
      w.step();
      xs.push_back(i.x);
    }
    return xs;
  }
};

TEST_F(FollowTest, ReachesTheEndInLengthOverSpeedStepsThenStops) {
  Logger* a = make("a", 500, 500);
  w.path_start(*a, make_path({{0, 0}, {100, 0}}, false), 10, PathEnd::Stop, true);
  EXPECT_DOUBLE_EQ(a->x, 0) << "an absolute path puts the instance on its start at once";
  events().clear();
  std::vector<double> xs = run(*a);
  ASSERT_EQ(xs.size(), 10u);
  EXPECT_NEAR(xs[0], 10, 1e-9);
  EXPECT_NEAR(xs[4], 50, 1e-9);
  EXPECT_DOUBLE_EQ(a->x, 100);
  EXPECT_THAT(only({"path_end"}), ElementsAre("a:path_end"));
  EXPECT_FALSE(a->path.active());
  EXPECT_EQ(a->path.position, 0);
}

TEST_F(FollowTest, SlowerPointsTakeLonger) {
  Logger* fast = make("fast");
  Logger* slow = make("slow");
  w.path_start(*fast, make_path({{0, 0, 100}, {100, 0, 100}, {200, 0, 100}}, false), 4,
               PathEnd::Stop, true);
  w.path_start(*slow, make_path({{0, 0, 100}, {100, 0, 100}, {200, 0, 25}}, false), 4,
               PathEnd::Stop, true);
  std::vector<double> xs = run(*slow);
  while (fast->path.active()) w.step();
  auto first_leg = std::count_if(xs.begin(), xs.end(), [](double x) { return x <= 100 + 1e-6; });
  auto second_leg = static_cast<long>(xs.size()) - first_leg;
  EXPECT_EQ(first_leg, 25);
  // The speed falls linearly to a quarter over the second leg: about 1.85 times as long.
  EXPECT_GT(second_leg, first_leg * 3 / 2);
  EXPECT_LT(second_leg, first_leg * 2);
}

TEST_F(FollowTest, RelativePathStartsWhereTheInstanceStands) {
  Logger* a = make("a", 300, 200);
  w.path_start(*a, make_path({{50, 50}, {50, 90}}, false), 10, PathEnd::Stop, false);
  EXPECT_DOUBLE_EQ(a->x, 300);
  run(*a);
  EXPECT_DOUBLE_EQ(a->x, 300);
  EXPECT_DOUBLE_EQ(a->y, 240);
}

TEST_F(FollowTest, EndActionsAfterTheLastPoint) {
  struct Case {
    PathEnd end;
    double x_after_6, speed_after_6;
  };
  // Length 50 at 10 per step: the end is reached in step 5; one more step goes on.
  const Case cases[] = {
      {PathEnd::Restart, 10, 10},   // back to the start, then on
      {PathEnd::Reverse, 40, -10},  // turned round
      {PathEnd::Continue, 60, 10},  // the path again, shifted to begin where it ended
  };
  for (const Case& c : cases) {
    Logger* a = make("a");
    w.path_start(*a, make_path({{0, 0}, {50, 0}}, false), 10, c.end, true);
    events().clear();
    for (int s = 0; s < 6; ++s) w.step();
    EXPECT_NEAR(a->x, c.x_after_6, 1e-9) << int(c.end);
    EXPECT_DOUBLE_EQ(a->path.speed, c.speed_after_6) << int(c.end);
    EXPECT_TRUE(a->path.active()) << int(c.end);
    EXPECT_THAT(only({"path_end"}), ElementsAre("a:path_end")) << int(c.end);
    w.destroy(a);
  }
}

TEST_F(FollowTest, PathWithoutLengthEndsAtOnce) {
  Logger* a = make("a", 5, 5);
  w.path_start(*a, make_path({}, true), 2, PathEnd::Restart, false);
  events().clear();
  w.step();
  EXPECT_THAT(only({"path_end"}), ElementsAre("a:path_end"));
  EXPECT_FALSE(a->path.active());
  EXPECT_DOUBLE_EQ(a->x, 5);
}

TEST_F(FollowTest, JumpToTheEndStopsInTheNextStep) {
  Logger* a = make("a");
  w.path_start(*a, make_path({{0, 0}, {0, 100}}, false), 4, PathEnd::Stop, true);
  a->path.position = 1;
  w.step();
  EXPECT_DOUBLE_EQ(a->y, 100);
  EXPECT_FALSE(a->path.active());
}

// --- horizontal speed, leaving the view, animation ---

TEST_F(WorldTest, LeavingTheViewIsReportedOnceWhenTheBoxIsFullyOut) {
  Logger* a = make("a", 1900, 100, box);  // box 64 wide: x 1900..1964, view ends at 1920
  a->hspeed = 10;
  make("born_outside", 3000, 100, box);
  std::vector<int> fired;
  for (int s = 1; s <= 10; ++s) {
    events().clear();
    w.step();
    if (!only({"outside_view"}).empty()) fired.push_back(s);
    EXPECT_THAT(only({"outside_view"}), ::testing::Each("a:outside_view"));
  }
  // x after step s is 1900 + 10 s; the view covers x < 1920, so at 1920 the box is out.
  EXPECT_THAT(fired, ElementsAre(2));
  a->hspeed = 0;
  a->x = 100;
  w.step();
  a->x = -100;
  events().clear();
  w.step();
  EXPECT_THAT(only({"outside_view"}), ElementsAre("a:outside_view")) << "again after coming back";
}

TEST_F(WorldTest, AnimationWrapsAndReportsItsEnd) {
  struct Case {
    double start, speed;
    int steps;
    double index_after;
    int ends;
  };
  const Case cases[] = {
      {0, 1, 3, 3, 0},      // frames 1, 2, 3 of 4
      {0, 1, 4, 0, 1},      // past the last frame: back to 0
      {0, 0.25, 16, 0, 1},  // a quarter frame per step
      {1, -1, 2, 3, 1},     // backwards past frame 0
      {0, 2.5, 2, 1, 1},    // 5 frames on: one past the end
      {2, 0, 10, 2, 0},     // still
  };
  for (const Case& c : cases) {
    Logger* a = make("a", 0, 0, box);
    a->image_index = c.start;
    a->image_speed = c.speed;
    events().clear();
    for (int s = 0; s < c.steps; ++s) w.step();
    EXPECT_NEAR(a->image_index, c.index_after, 1e-9) << c.start << " " << c.speed;
    EXPECT_EQ(static_cast<int>(only({"animation_end"}).size()), c.ends)
        << c.start << " " << c.speed;
    w.destroy(a);
  }
}

}  // namespace
}  // namespace gloam::rt::test
