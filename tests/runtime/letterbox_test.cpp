// The letter-box that shows the 1920 × 1080 view in any window.
#include <gtest/gtest.h>

#include "platform/window.h"

namespace gloam::platform {
namespace {

// Checks that the view is scaled by one factor to fit the window, centred between bars, and mapped
// between window and view coordinates in both directions. The table of window sizes serves the
// fitting test and the mapping test; the remaining tests cover points in the bars and a window
// without area.
struct Case {
  const char* what;
  int w, h;
  double x, y, bw, bh;
};

// The smaller of the two ratios sets the scale. For the square window 1000 / 1920 gives a height
// of 562.5, leaving (1000 - 562.5) / 2 = 218.75 above and below.
const Case kCases[] = {
    {"16:9 full HD", 1920, 1080, 0, 0, 1920, 1080},
    {"16:9 smaller", 1280, 720, 0, 0, 1280, 720},
    {"4:3", 1024, 768, 0, 96, 1024, 576},
    {"ultra-wide", 2560, 1080, 320, 0, 1920, 1080},
    {"square", 1000, 1000, 0, 218.75, 1000, 562.5},
    {"portrait phone", 1080, 2340, 0, 866.25, 1080, 607.5},
};

TEST(Letterbox, FitsTheViewUniformlyAndCentresIt) {
  for (const Case& c : kCases) {
    Letterbox b = Letterbox::fit(c.w, c.h);
    EXPECT_DOUBLE_EQ(b.x, c.x) << c.what;
    EXPECT_DOUBLE_EQ(b.y, c.y) << c.what;
    EXPECT_DOUBLE_EQ(b.w, c.bw) << c.what;
    EXPECT_DOUBLE_EQ(b.h, c.bh) << c.what;
  }
}

TEST(Letterbox, MapsBothWays) {
  for (const Case& c : kCases) {
    Letterbox b = Letterbox::fit(c.w, c.h);
    double vx, vy, wx, wy;
    b.to_view(c.w / 2.0, c.h / 2.0, vx, vy);
    EXPECT_DOUBLE_EQ(vx, 960) << c.what << ": window centre is view centre";
    EXPECT_DOUBLE_EQ(vy, 540) << c.what;
    b.to_view(c.x, c.y, vx, vy);
    EXPECT_NEAR(vx, 0, 1e-9) << c.what << ": the picture's corner is the view's";
    EXPECT_NEAR(vy, 0, 1e-9) << c.what;
    b.to_window(1920, 1080, wx, wy);
    EXPECT_DOUBLE_EQ(wx, c.x + c.bw) << c.what;
    EXPECT_DOUBLE_EQ(wy, c.y + c.bh) << c.what;
    b.to_window(300, 700, wx, wy);
    b.to_view(wx, wy, vx, vy);
    EXPECT_NEAR(vx, 300, 1e-9) << c.what << ": round trip";
    EXPECT_NEAR(vy, 700, 1e-9) << c.what;
  }
}

// The scale is 1 and the bars are 320 wide, so x = 10 maps to -310 and x = 2550 to 2230. Results
// are not clamped, which lets a caller tell a bar from the picture.
TEST(Letterbox, PointsInTheBarsLieOutsideTheView) {
  Letterbox b = Letterbox::fit(2560, 1080);
  double vx, vy;
  b.to_view(10, 500, vx, vy);
  EXPECT_LT(vx, 0);
  b.to_view(2550, 500, vx, vy);
  EXPECT_GT(vx, 1920);
}

// A scale of 0 could not be inverted by to_view, so an empty window gets scale 1 and no offset.
TEST(Letterbox, WindowWithoutAreaMapsOneToOne) {
  Letterbox b = Letterbox::fit(0, 0);
  double vx, vy;
  b.to_view(100, 200, vx, vy);
  EXPECT_DOUBLE_EQ(vx, 100);
  EXPECT_DOUBLE_EQ(vy, 200);
}

}  // namespace
}  // namespace gloam::platform
