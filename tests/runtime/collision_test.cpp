// Collision boxes and the queries on them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support.h"

namespace gloam::rt::test {
namespace {

using ::testing::ElementsAre;

// Checks how the world turns an instance's sprite, origin, scale and angle into an upright box,
// and how the point, area and nearest queries use that box. The tests place instances through the
// fixture and query the world directly, with no step in between. Depth, kind and age then decide
// which of several matching instances is returned or comes first.
struct BoxCase {
  const char* what;
  bool centred;  // spr_mid (origin at the centre, inner box) instead of spr_box
  double xscale, yscale, angle;
  BBox expect;
};

// The pixel span is taken relative to the origin, scaled, then turned. Mirrored spr_box covers
// -64..0 about x = 100, so the edges are swapped back to left 36, right 100. The inner box starts
// at 8 - 32 = -24 and ends at 56 - 32 = 24, giving 76..124. With y pointing down, a quarter turn
// sends the 64 pixel width upwards, from 50 to -14.
TEST_F(WorldTest, BoxFollowsOriginScaleAndAngle) {
  // spr_box: pixels 0..63 × 0..31, origin (0, 0). spr_mid: pixels 8..55 × 4..27, origin (32, 16).
  const BoxCase cases[] = {
      {"plain", false, 1, 1, 0, {100, 50, 164, 82}},
      {"doubled", false, 2, 2, 0, {100, 50, 228, 114}},
      {"mirrored", false, -1, 1, 0, {36, 50, 100, 82}},
      {"upside down, halved", false, 1, -0.5, 0, {100, 34, 164, 50}},
      {"inner box about the origin", true, 1, 1, 0, {76, 38, 124, 62}},
      {"inner box mirrored and doubled", true, -2, 2, 0, {52, 26, 148, 74}},
      {"quarter turn counter-clockwise", false, 1, 1, 90, {100, -14, 132, 50}},
      {"half turn", false, 1, 1, 180, {36, 18, 100, 50}},
  };
  for (const BoxCase& c : cases) {
    Logger* a = make("a", 100, 50, c.centred ? mid : box);
    a->image_xscale = c.xscale;
    a->image_yscale = c.yscale;
    a->image_angle = c.angle;
    BBox b;
    // Stops the test when there is no box, so the edges below are compared only after bbox has
    // reported success.
    ASSERT_TRUE(w.bbox(*a, b)) << c.what;
    EXPECT_NEAR(b.left, c.expect.left, 1e-9) << c.what;
    EXPECT_NEAR(b.top, c.expect.top, 1e-9) << c.what;
    EXPECT_NEAR(b.right, c.expect.right, 1e-9) << c.what;
    EXPECT_NEAR(b.bottom, c.expect.bottom, 1e-9) << c.what;
    w.destroy(a);
  }
}

TEST_F(WorldTest, RotatedBoxIsTheBoxAroundTheTurnedCorners) {
  Logger* a = make("a", 0, 0, mid);  // inner box -24..24 × -12..12 about the origin
  a->image_angle = 45;
  BBox b;
  ASSERT_TRUE(w.bbox(*a, b));
  // A corner at (24, 12) turned by 45 degrees reaches (24 + 12) / √2, about 25.46, from the
  // origin. Both axes share this reach because sine and cosine are equal at that angle.
  const double half = (24 + 12) / std::sqrt(2.0);
  EXPECT_NEAR(b.left, -half, 1e-9);
  EXPECT_NEAR(b.right, half, 1e-9);
  EXPECT_NEAR(b.top, -half, 1e-9);
  EXPECT_NEAR(b.bottom, half, 1e-9);
}

TEST_F(WorldTest, NoSpriteMeansNoBox) {
  Logger* a = make("a", 10, 10);
  BBox b;
  EXPECT_FALSE(w.bbox(*a, b));
  a->sprite_index = 99;  // not in the asset set
  EXPECT_FALSE(w.bbox(*a, b));
  // Without a box the instance cannot be found even at its own position.
  EXPECT_EQ(w.instance_at(10, 10, nullptr), nullptr);
  EXPECT_EQ(w.nearest(10, 10, nullptr), nullptr);
}

// Half-open boxes let two instances that share an edge divide the points between them: x = 100 is
// a hit, x = 164 already belongs to a neighbour.
TEST_F(WorldTest, PointQueriesCountTheLeftAndTopEdgesOnly) {
  make("a", 100, 50, box);  // [100, 164) × [50, 82)
  struct Case {
    double x, y;
    bool hit;
  };
  const Case cases[] = {{100, 50, true},    {163.9, 81.9, true}, {164, 60, false},
                        {99.99, 60, false}, {120, 82, false},    {120, 49.99, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(w.instance_at(c.x, c.y, nullptr) != nullptr, c.hit) << c.x << ", " << c.y;
  }
}

TEST_F(WorldTest, InstanceAtTakesTheTopMostOfTheKind) {
  const Kind* other = register_kind_of<Logger>("test_Collide_Other", "");
  Logger* low = make("low", 0, 0, box);
  low->depth = 0;
  Logger* high = make("high", 10, 0, box);
  // A smaller depth lies nearer the top, so the order here is o (-100), high (-3), low (0).
  high->depth = -3;
  next_tag() = "other";
  Instance* o = w.create(other, 10, 0);
  o->sprite_index = box;
  o->depth = -100;
  // o lies above high at this point but is of another kind, so the filter passes over it.
  EXPECT_EQ(w.instance_at(20, 5, logger_kind()), high);
  EXPECT_EQ(w.instance_at(20, 5, nullptr), o);
  EXPECT_THAT(w.instances_at(20, 5, nullptr), ElementsAre(o, high, low));
  EXPECT_THAT(w.instances_at(5, 5, nullptr), ElementsAre(low));
  w.destroy(high);
  EXPECT_EQ(w.instance_at(20, 5, logger_kind()), low) << "destroyed instances are skipped";
  BBox probe{60, 30, 80, 40};  // overlaps low's right part and o's middle
  EXPECT_THAT(w.instances_in(probe, nullptr), ElementsAre(o, low));
  // The probe starts at x = 64, exactly where low ends. o does reach into it, up to x = 74, but
  // the kind filter leaves it out.
  EXPECT_TRUE(w.instances_in(BBox{64, 0, 70, 10}, logger_kind()).empty())
      << "touching is not overlapping";
}

TEST_F(WorldTest, NearestGoesByBoxGap) {
  Logger* far = make("far", 0, 0, box);        // [0, 64) × [0, 32)
  Logger* near = make("near", 200, 100, box);  // [200, 264) × [100, 132)
  // Lies 30 from the tie point (132, 66) used below, closer than either box, yet must not win
  // because it has no box to measure to.
  make("boxless", 150, 90);
  double gap = -2;
  // From (197, 96) to near's corner (200, 100): 3-4-5.
  EXPECT_EQ(w.nearest(197, 96, nullptr, &gap), near);
  EXPECT_DOUBLE_EQ(gap, 5);
  EXPECT_EQ(w.nearest(10, 10, nullptr, &gap), far);
  EXPECT_DOUBLE_EQ(gap, 0) << "inside the box";
  // Both boxes are 68 away in x and 34 in y.
  EXPECT_EQ(w.nearest(132, 66, nullptr, &gap), far) << "a tie goes to the older instance";
  // With no candidate the gap is set to -1, which no real distance can be.
  EXPECT_EQ(w.nearest(0, 0, register_kind_of<Logger>("test_Collide_None", ""), &gap), nullptr);
  EXPECT_DOUBLE_EQ(gap, -1);
  double dist = 0;
  // Measures to the instance's position instead of its box, so the boxless one, third in creation
  // order, can win here.
  EXPECT_EQ(w.nearest_position(160, 90, nullptr, &dist), w.instances(nullptr)[2]);
  EXPECT_DOUBLE_EQ(dist, 10);
}

TEST(BoxGap, PointsAndBoxes) {
  const BBox b{0, 0, 10, 10};
  EXPECT_DOUBLE_EQ(World::box_gap(5, 5, b), 0);
  // The gap is already 0 on the right edge, although the point queries count that edge as outside.
  EXPECT_DOUBLE_EQ(World::box_gap(10, 5, b), 0);
  EXPECT_DOUBLE_EQ(World::box_gap(-3, 5, b), 3);
  EXPECT_DOUBLE_EQ(World::box_gap(13, 14, b), 5);
  EXPECT_DOUBLE_EQ(World::box_gap(b, BBox{5, 5, 20, 20}), 0);
  // 6 apart in x and 8 in y give 10. When the spans overlap on one axis, as in the last case, the
  // other axis alone counts.
  EXPECT_DOUBLE_EQ(World::box_gap(b, BBox{16, 18, 20, 20}), 10);
  EXPECT_DOUBLE_EQ(World::box_gap(BBox{16, 18, 20, 20}, b), 10);
  EXPECT_DOUBLE_EQ(World::box_gap(b, BBox{0, 30, 10, 40}), 20);
}

}  // namespace
}  // namespace gloam::rt::test
