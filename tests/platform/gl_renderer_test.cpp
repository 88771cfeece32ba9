// The GL renderer's drawing rules, checked by reading pixels of the finished frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fixtures/gl_fixture.h"

namespace gloam::platform::testing {
namespace {

constexpr Rgba8 RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, WHITE{255, 255, 255, 255};
constexpr Rgba8 CLEAR{0, 0, 0, 0};

// The tests share one pattern: draw between begin_frame and end_frame, call grab() to fetch the
// finished frame, then look at single pixels with px(). Coordinates are view pixels with y growing
// downwards.
class GlRendererTest : public GlFixture {
 protected:
  void SetUp() override {
    // Plain white, so the drawing colour passed with the sprite reaches the blending unchanged.
    white_ = add_sprite("spr_white", 1, 8, 8, 0, 0, [](int, int, int) { return WHITE; });
    // Frame 0 red, frame 1 green, frame 2 blue; 20 × 10 each.
    block_ = add_sprite("spr_block", 3, 20, 10, 0, 0, [](int f, int, int) {
      return f == 0 ? RED : f == 1 ? GREEN : Rgba8{0, 0, 255, 255};
    });
    // A bar pointing right from its origin at its left end, middle row.
    arrow_ = add_sprite("spr_arrow", 1, 40, 4, 0, 2, [](int, int, int) { return WHITE; });
    // Left half red, right half green, for mirroring and parts.
    halves_ = add_sprite("spr_halves", 1, 20, 20, 10, 10,
                         [](int, int x, int) { return x < 10 ? RED : GREEN; });
    // The eight texels all differ: red tells the column (0, 60, 120, 180) and green the row (0 or
    // 200), so one pixel shows which texel landed there.
    tile_ = add_picture("bg_tile", 4, 2, [](int x, int y) {
      return Rgba8{static_cast<std::uint8_t>(x * 60), static_cast<std::uint8_t>(y * 200), 50, 255};
    });
    // A default TextStyle is expected to resolve to this font, and a font that cannot open falls
    // back to it.
    font_ = add_font("font_default", 32);
    start();
  }

  int white_ = -1, block_ = -1, arrow_ = -1, halves_ = -1, tile_ = -1, font_ = -1;
};

TEST_F(GlRendererTest, BlendModesCombineLikeTheirNames) {
  GLOAM_REQUIRE_GL(*gl_);
  struct Case {
    Blend mode;
    double alpha;
    int r, g, b;  // over a (100, 100, 100) background, drawing (200, 50, 0)
  };
  // Worked over 100 per channel: Add at alpha 0.5 gives 100 + 100 = 200 and 100 + 25 = 125;
  // Subtract at full alpha gives 100 - 200, held at 0, and 100 - 50 = 50; Max keeps the larger
  // value of each channel, so 200, 100, 100.
  const Case cases[] = {
      {Blend::Normal, 1, 200, 50, 0},     {Blend::Normal, 0.5, 150, 75, 50},
      {Blend::Add, 1, 255, 150, 100},     {Blend::Add, 0.5, 200, 125, 100},
      {Blend::Max, 1, 200, 100, 100},     {Blend::Subtract, 1, 0, 50, 100},
      {Blend::Subtract, 0.5, 0, 75, 100},
  };
  int color = 200 + 50 * 256;
  r().begin_frame();
  for (size_t i = 0; i < std::size(cases); ++i) {
    double x = 20 + 40.0 * static_cast<double>(i);
    // The mode stays set from one turn to the next, so the background needs Normal again or it
    // would be combined using the previous case's mode.
    r().set_blend(Blend::Normal);
    r().rect(x, 20, x + 30, 50, 100 + 100 * 256 + 100 * 65536, 1, false);
    r().set_blend(cases[i].mode);
    // The 8 × 8 sprite sits 10 pixels inside a 30 × 30 square, which leaves (x + 13, 33) under the
    // sprite and (x + 3, 33) on bare background.
    r().sprite(white_, 0, x + 10, 30, 1, 1, 0, color, cases[i].alpha);
  }
  r().end_frame();
  grab();
  for (size_t i = 0; i < std::size(cases); ++i) {
    int x = 20 + 40 * static_cast<int>(i);
    EXPECT_TRUE(near_rgb(px(x + 13, 33), cases[i].r, cases[i].g, cases[i].b)) << "case " << i;
    EXPECT_TRUE(near_rgb(px(x + 3, 33), 100, 100, 100)) << "outside the sprite, case " << i;
  }
}

TEST_F(GlRendererTest, TransparentTexelsLeaveEveryBlendModeAlone) {
  GLOAM_REQUIRE_GL(*gl_);
  // The whole sprite is transparent: the middle is clear black and the rest is yellow with zero
  // alpha. The probe one pixel in from the corner hits the yellow part, where a mode that ignored
  // alpha would add or subtract colour from the grey 0x505050, which is 80 per channel.
  int ring = add_sprite("spr_hole", 1, 10, 10, 0, 0, [](int, int x, int y) {
    return x >= 3 && x < 7 && y >= 3 && y < 7 ? CLEAR : Rgba8{255, 255, 0, 0};  // colour, no alpha
  });
  const Blend modes[] = {Blend::Normal, Blend::Add, Blend::Max, Blend::Subtract};
  r().begin_frame();
  for (int i = 0; i < 4; ++i) {
    r().set_blend(Blend::Normal);
    r().rect(100 + 20 * i, 100, 115 + 20 * i, 115, 0x505050, 1, false);
    r().set_blend(modes[i]);
    r().sprite(ring, 0, 100 + 20 * i, 100, 1, 1, 0, 0xFFFFFF, 1);
  }
  r().end_frame();
  grab();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(near_rgb(px(101 + 20 * i, 101), 80, 80, 80)) << i;
}

TEST_F(GlRendererTest, FramesAreCutFromTheStripAndWrapAround) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  // The fraction is dropped, not rounded: 2.9 must show frame 2, blue, whereas rounding would give
  // 3 and wrap to red.
  const double frames[] = {0, 1, 2.9, 3, -1};  // 3 wraps to 0, -1 to the last frame
  for (int i = 0; i < 5; ++i) r().sprite(block_, frames[i], 10, 10 + 20 * i, 1, 1, 0, 0xFFFFFF, 1);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(15, 15), 255, 0, 0));
  EXPECT_TRUE(near_rgb(px(15, 35), 0, 255, 0));
  EXPECT_TRUE(near_rgb(px(15, 55), 0, 0, 255));
  EXPECT_TRUE(near_rgb(px(15, 75), 255, 0, 0));
  EXPECT_TRUE(near_rgb(px(15, 95), 0, 0, 255));
  // The sprite spans x 10 to 29, so this pixel is just past its edge, where the strip's next frame
  // would show if the frame were not cut.
  EXPECT_TRUE(near_rgb(px(32, 15), 0, 0, 0)) << "a frame is 20 wide";
}

TEST_F(GlRendererTest, RotationIsCounterClockwiseAboutTheOrigin) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  // The bar is 40 long and its origin is at the left end, so a quarter turn makes it cover y 460
  // to 500 about x 500. The probes 30 pixels out on three sides tell the turning direction apart.
  r().sprite(arrow_, 0, 500, 500, 1, 1, 90, 0xFFFFFF, 1);  // points up
  r().sprite(arrow_, 0, 800, 500, 1, 1, 0, 0xFFFFFF, 1);   // points right
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(500, 470), 255, 255, 255)) << "above the origin";
  EXPECT_TRUE(near_rgb(px(500, 530), 0, 0, 0)) << "not below it";
  EXPECT_TRUE(near_rgb(px(530, 500), 0, 0, 0)) << "not to the right";
  EXPECT_TRUE(near_rgb(px(830, 500), 255, 255, 255));
}

TEST_F(GlRendererTest, PictureTurnsAboutItsTopLeftCorner) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  // The 4 × 2 tile drawn 40 × 20: upright, and turned a quarter counterclockwise, which stands it
  // on its top-left corner with its length going up and its height to the right.
  r().picture(tile_, 300, 300, 10, 10, 0, 0xFFFFFF, 1);
  // Ten drawn pixels stand for one texel. After the turn, columns advance upwards from y 300 and
  // rows advance rightwards from x 600, so texel (3, 0) covers x 600 to 610 and y 260 to 270, with
  // its middle at (605, 265).
  r().picture(tile_, 600, 300, 10, 10, 90, 0xFFFFFF, 1);
  r().end_frame();
  grab();
  // Pictures are filtered, so a pixel mixes a little of the neighbouring texels.
  EXPECT_TRUE(near_rgb(px(305, 305), 0, 0, 50, 15)) << "texel (0, 0) at the top-left";
  EXPECT_TRUE(near_rgb(px(335, 305), 180, 0, 50, 15)) << "texel (3, 0) to the right";
  EXPECT_TRUE(near_rgb(px(605, 295), 0, 0, 50, 15)) << "turned: texel (0, 0) just above the corner";
  EXPECT_TRUE(near_rgb(px(605, 265), 180, 0, 50, 15)) << "turned: texel (3, 0) going up";
  EXPECT_TRUE(near_rgb(px(615, 295), 0, 200, 50, 15)) << "turned: texel (0, 1) to the right";
  EXPECT_TRUE(near_rgb(px(595, 295), 0, 0, 0, 15)) << "nothing left of the corner";
}

TEST_F(GlRendererTest, NegativeScaleMirrorsAboutTheOrigin) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  r().sprite(halves_, 0, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
  // The origin is the middle of the 20-wide frame, so a scale of -2 covers x 180 to 220. The green
  // half, normally right of the origin, moves to its left.
  r().sprite(halves_, 0, 200, 100, -2, 1, 0, 0xFFFFFF, 1);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(95, 100), 255, 0, 0));
  EXPECT_TRUE(near_rgb(px(105, 100), 0, 255, 0));
  EXPECT_TRUE(near_rgb(px(185, 100), 0, 255, 0)) << "mirrored: green on the left";
  EXPECT_TRUE(near_rgb(px(215, 100), 255, 0, 0));
  EXPECT_TRUE(near_rgb(px(219, 100), 255, 0, 0)) << "twice as wide";
}

TEST_F(GlRendererTest, ColourHasRedInTheLowByte) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  // The three channels differ, so any swapped pair shows. The sprite tint and the rectangle colour
  // are both checked because each call takes its own colour value.
  r().sprite(white_, 0, 10, 10, 1, 1, 0, 0x0080FF, 1);  // red 255, green 128, blue 0
  r().rect(30, 10, 40, 20, 0xFF0000, 1, false);         // blue
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(12, 12), 255, 128, 0));
  EXPECT_TRUE(near_rgb(px(35, 15), 0, 0, 255));
}

TEST_F(GlRendererTest, SpritePartTakesARectangleOfTheFrame) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  // The part is placed by its own top-left corner, without the sprite's origin: frame columns 8
  // and 9 land at x 300 and 301, and columns 10 to 13 at 302 to 305.
  r().sprite_part(halves_, 0, 8, 0, 6, 20, 300, 300, 1, 1, 0xFFFFFF, 1);  // red 8..9, green 10..13
  // Columns -5 to -1 do not exist, yet the remainder is not moved over to fill the gap: columns 0
  // to 4 land at x 405 to 409 and the five pixels before them stay empty.
  r().sprite_part(halves_, 0, -5, 0, 10, 20, 400, 300, 1, 1, 0xFFFFFF, 1);  // clipped at the left
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(300, 310), 255, 0, 0));
  EXPECT_TRUE(near_rgb(px(301, 310), 255, 0, 0));
  EXPECT_TRUE(near_rgb(px(303, 310), 0, 255, 0));
  EXPECT_TRUE(near_rgb(px(306, 310), 0, 0, 0)) << "6 wide";
  EXPECT_TRUE(near_rgb(px(402, 310), 0, 0, 0)) << "the part left of the frame is empty";
  EXPECT_TRUE(near_rgb(px(407, 310), 255, 0, 0));
  EXPECT_TRUE(near_rgb(px(411, 310), 0, 0, 0));
}

// A strip kept at half its drawn size: two frames of 10 × 10 texels, left half red and right
// half green, then all blue, recorded as 20 × 20 frames with the origin in the middle.
TEST_F(GlRendererTest, StripStoredAtHalfSizeDrawsLikeItsFullSizeTwin) {
  const std::string f = dir_.file("small.png");
  ASSERT_TRUE(write_png(f, 20, 10, [](int x, int) {
    return x >= 10 ? Rgba8{0, 0, 255, 255} : x < 5 ? RED : GREEN;
  }));
  SpriteAsset a;
  a.name = "spr_small", a.file = f, a.frames = 2, a.width = 20, a.height = 20;
  // Width, height and origin are given in drawn pixels, and `stored` relates them to the file: 20
  // × 0.5 = 10 texels per frame, which is why the two frames fit a file 20 texels wide.
  a.xorigin = 10, a.yorigin = 10, a.stored = 0.5;
  const int small = assets_.add_sprite(a);  // the renderer reads the records as it draws
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  r().sprite(halves_, 0, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
  r().sprite(small, 0, 100, 200, 1, 1, 0, 0xFFFFFF, 1);
  r().sprite(small, 0, 300, 200, -2, 1, 0, 0xFFFFFF, 1);
  r().sprite(small, 1, 500, 200, 1, 1, 0, 0xFFFFFF, 1);
  // Both the offset and the size of the part are in drawn pixels, so columns 8 to 13 correspond to
  // stored texels 4 to 7, with the red and green halves meeting at x 702.
  r().sprite_part(small, 0, 8, 0, 6, 20, 700, 200, 1, 1, 0xFFFFFF, 1);
  r().end_frame();
  grab();
  // the same place and size as the full-size strip, pixel for pixel away from the edges
  // (the halves' seam and the outline blend over a stored texel, a drawn pixel either side)
  for (int x : {92, 95, 97, 103, 105, 108}) {
    for (int y : {92, 100, 107}) {
      // The full-size strip was drawn 100 pixels higher at the same x, so the same offset from
      // each origin must show the same colour in both.
      const Rgba8 full = px(x, y), half = px(x, y + 100);
      EXPECT_TRUE(near_rgb(half, full.r, full.g, full.b, 8)) << x << "," << y;
    }
  }
  EXPECT_TRUE(near_rgb(px(88, 200), 0, 0, 0)) << "20 wide about the origin, not 10";
  EXPECT_TRUE(near_rgb(px(111, 200), 0, 0, 0));
  // The frame's top edge is at 200 - 10 = 190, so row 191 is inside and row 189 is outside.
  EXPECT_TRUE(near_rgb(px(100 - 8, 191), 255, 0, 0)) << "20 high";
  EXPECT_TRUE(near_rgb(px(100 - 8, 189), 0, 0, 0));
  EXPECT_TRUE(near_rgb(px(285, 200), 0, 255, 0)) << "mirrored and twice as wide";
  EXPECT_TRUE(near_rgb(px(318, 200), 255, 0, 0));
  // Were frames cut at the recorded width of 20, the second one would begin at texel 20, already
  // past the end of the file.
  EXPECT_TRUE(near_rgb(px(500, 200), 0, 0, 255)) << "frames are cut at the stored size";
  EXPECT_TRUE(near_rgb(px(508, 208), 0, 0, 255));
  EXPECT_TRUE(near_rgb(px(700, 210), 255, 0, 0)) << "a part is measured in drawn pixels";
  EXPECT_TRUE(near_rgb(px(704, 210), 0, 255, 0));
  EXPECT_TRUE(near_rgb(px(707, 210), 0, 0, 0));
}

TEST_F(GlRendererTest, StretchedSpriteIgnoresItsOrigin) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  // The target rectangle runs from (600, 600) to (700, 610), with the two halves meeting at x 650.
  // Applying the frame's origin would move it up and to the left, over the probe at x 599.
  r().sprite_stretched(halves_, 0, 600, 600, 100, 10, 0xFFFFFF, 1);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(610, 605), 255, 0, 0));
  EXPECT_TRUE(near_rgb(px(690, 605), 0, 255, 0));
  EXPECT_TRUE(near_rgb(px(599, 605), 0, 0, 0));
  EXPECT_TRUE(near_rgb(px(610, 611), 0, 0, 0));
}

TEST_F(GlRendererTest, TiledPictureCoversTheViewFromItsOffset) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  // A view pixel (x, y) shows texel ((x - 1) mod 4, (y - 1) mod 2). The far corner (1919, 1079)
  // gives 1918 mod 4 = 2 and 1078 mod 2 = 0, and the pixel at (0, 0) goes back by one to the last
  // column and row.
  r().picture_tiled(tile_, 1, 1, 0xFFFFFF, 1);  // texel (0, 0) lands at (1, 1), (5, 1), ...
  r().end_frame();
  grab();
  for (int x : {1, 5, 1001, 1917}) EXPECT_TRUE(near_rgb(px(x, 1), 0, 0, 50)) << x;
  EXPECT_TRUE(near_rgb(px(0, 0), 180, 200, 50)) << "texel (3, 1) wraps round";
  EXPECT_TRUE(near_rgb(px(1919, 1079), 120, 0, 50)) << "texel (2, 0) in the far corner";
}

TEST_F(GlRendererTest, OriginIsSubtractedFromEveryCoordinate) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  // The origin moves later drawing only, until it is set again: the rectangle at (1010, 510) lands
  // at (10, 10) and the sprite at (1100, 500) lands at (100, 0).
  r().set_origin(1000, 500);
  r().rect(1010, 510, 1020, 520, 0xFFFFFF, 1, false);
  r().sprite(block_, 0, 1100, 500, 1, 1, 0, 0xFFFFFF, 1);
  // Changed in the middle of a frame on purpose: shapes drawn earlier must keep the offset that
  // was in force when they were drawn.
  r().set_origin(0, 0);
  r().rect(200, 200, 210, 210, 0x00FF00, 1, false);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(15, 15), 255, 255, 255));
  EXPECT_TRUE(near_rgb(px(105, 5), 255, 0, 0));
  EXPECT_TRUE(near_rgb(px(205, 205), 0, 255, 0));
}

TEST_F(GlRendererTest, FrameRowsComeBackTopDown) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  // A band along one edge only, so a frame returned bottom row first, the order in which
  // glReadPixels delivers rows, would show red at row 1075 instead of row 2.
  r().rect(0, 0, 1920, 10, 0x0000FF, 1, false);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(100, 2), 255, 0, 0));
  EXPECT_TRUE(near_rgb(px(100, 1075), 0, 0, 0));
  EXPECT_EQ(px(100, 1075).a, 255) << "the frame is opaque";
  // Four bytes per pixel and no padding between rows.
  EXPECT_EQ(frame_.size(), static_cast<size_t>(VIEW_W) * VIEW_H * 4);
}

TEST_F(GlRendererTest, ReadFrameGivesTheLastFinishedFrameWhileTheNextIsDrawn) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  r().rect(0, 0, 100, 100, 0x0000FF, 1, false);
  r().end_frame();
  r().begin_frame();
  r().rect(0, 0, 100, 100, 0x00FF00, 1, false);
  // Grabbed between begin_frame and end_frame: the green rectangle has already been submitted, but
  // the red frame is still the last finished one.
  grab();
  EXPECT_TRUE(near_rgb(px(50, 50), 255, 0, 0));
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(50, 50), 0, 255, 0));
}

TEST_F(GlRendererTest, RectOutlineIsOnePixelInside) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  // The right and bottom coordinates are exclusive, so the outline occupies columns 100 and 149
  // and rows 100 and 129. Row 101 being empty shows that it is a single pixel thick.
  r().rect(100, 100, 150, 130, 0xFFFFFF, 1, true);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(120, 100), 255, 255, 255));
  EXPECT_TRUE(near_rgb(px(120, 129), 255, 255, 255));
  EXPECT_TRUE(near_rgb(px(100, 115), 255, 255, 255));
  EXPECT_TRUE(near_rgb(px(149, 115), 255, 255, 255));
  EXPECT_TRUE(near_rgb(px(120, 115), 0, 0, 0));
  EXPECT_TRUE(near_rgb(px(120, 101), 0, 0, 0));
}

TEST_F(GlRendererTest, LinesDiscsAndTriangles) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  // The width is shared between both sides of the line, covering roughly y 495 to 505: row 496 is
  // lit and row 508 is not.
  r().line(100, 500, 300, 500, 10, 0xFFFFFF, 1);
  // The colour runs from white at the centre to black at the rim, so a point 25 pixels out on a
  // radius of 50 is half way, about 128.
  r().disc(600, 500, 50, 0xFFFFFF, 0x000000, 1, false);
  r().disc(800, 500, 50, 0x000000, 0x0000FF, 1, true);
  // The apex is at (1000, 400) and the base at y 600. At y 420 the triangle is only about 20
  // pixels wide, so the probe at (920, 420) lies within its bounding box but outside its sides.
  r().triangle(1000, 400, 1100, 600, 900, 600, 0x00FF00, 1, false);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(200, 496), 255, 255, 255));
  EXPECT_TRUE(near_rgb(px(200, 508), 0, 0, 0)) << "10 wide about the line";
  EXPECT_TRUE(near_rgb(px(600, 500), 255, 255, 255, 8)) << "centre colour";
  Rgba8 half = px(625, 500);
  EXPECT_NEAR(half.r, 128, 12) << "half way to the edge colour";
  EXPECT_TRUE(near_rgb(px(800, 500), 0, 0, 0)) << "an outline leaves the inside";
  EXPECT_TRUE(near_rgb(px(849, 500), 255, 0, 0, 40)) << "the ring is the edge colour";
  EXPECT_TRUE(near_rgb(px(1000, 550), 0, 255, 0));
  EXPECT_TRUE(near_rgb(px(920, 420), 0, 0, 0));
}

TEST_F(GlRendererTest, BarFillsFromTheLeftInAColourBetweenMinAndMax) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  // A value of 50 fills half the width, x 100 to 200, in the even mix of red and green. With both
  // flags set, the grey back shows at x 250 and a black border runs along the top row.
  r().bar(100, 100, 300, 120, 50, 0x404040, 0x0000FF, 0x00FF00, true, true);
  // Values are percentages: 150 counts as 100, which gives the full maximum colour and a fill that
  // reaches the right end.
  r().bar(100, 200, 300, 220, 150, 0x404040, 0x0000FF, 0x00FF00, false, false);  // capped
  r().bar(100, 300, 300, 320, 0, 0x404040, 0x0000FF, 0x00FF00, false, false);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(150, 110), 128, 128, 0)) << "half way from red to green";
  EXPECT_TRUE(near_rgb(px(250, 110), 64, 64, 64)) << "the back beyond the fill";
  EXPECT_TRUE(near_rgb(px(150, 100), 0, 0, 0)) << "black border";
  EXPECT_TRUE(near_rgb(px(295, 210), 0, 255, 0));
  EXPECT_TRUE(near_rgb(px(150, 310), 0, 0, 0)) << "empty bar, no back";
}

TEST_F(GlRendererTest, MissingAssetsLogOnceAndDrawNothing) {
  GLOAM_REQUIRE_GL(*gl_);
  // The capture has to exist before the first draw, since the complaint comes once and would
  // otherwise be missed.
  LogCapture log;
  SpriteAsset missing;
  missing.name = "spr_ghost";
  missing.file = dir_.file("nope.png");
  int ghost = assets_.add_sprite(missing);
  r().begin_frame();
  for (int i = 0; i < 3; ++i) r().sprite(ghost, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  // An index beyond the registered sprites, and the -1 below, must be skipped without disturbing
  // the frame.
  r().sprite(99, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  r().picture(-1, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(15, 15), 0, 0, 0));
  EXPECT_EQ(log.count("spr_ghost"), 1);
}

TEST_F(GlRendererTest, TextMetricsMatchWhatIsDrawn) {
  GLOAM_REQUIRE_GL(*gl_);
  TextStyle style;
  style.halign = HAlign::Center;
  style.valign = VAlign::Middle;
  double w = r().text_width("Hello world", style), h = r().text_height("Hello world", style);
  ASSERT_GT(w, 100);
  r().begin_frame();
  r().text(960, 540, "Hello world", style);
  r().end_frame();
  grab();
  // The bounds start inside out, so the first lit pixel sets all four. If no text were drawn the
  // width would come out negative and the checks below would fail.
  int left = VIEW_W, right = -1, top = VIEW_H, bottom = -1;
  for (int y = 0; y < VIEW_H; ++y)
    for (int x = 0; x < VIEW_W; ++x)
      if (px(x, y).r > 60) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  EXPECT_NEAR(right - left + 1, w, 6) << "ink spans the measured width";
  EXPECT_NEAR((left + right) / 2.0, 960, 4) << "centred on x";
  // Height is only an upper limit, unlike the width: these letters need not fill the whole line
  // from top to bottom.
  EXPECT_GE(top, 540 - h / 2 - 1) << "inside the measured height";
  EXPECT_LE(bottom, 540 + h / 2 + 1);
}

TEST_F(GlRendererTest, TextWrapsAtBlanksAndBreaksAtNewlines) {
  GLOAM_REQUIRE_GL(*gl_);
  TextStyle style;
  double one = r().text_height("x", style);
  double word = r().text_width("alpha", style);
  struct Case {
    const char* text;
    double wrap;
    double line_sep;
    int lines;
  };
  // A wrap width of 1.5 words holds one word per line; 3 words' width holds \"alpha beta\" but not
  // \"gamma\" as well. \"\\r\\n\" is a single break, and a newline at the end opens an empty line
  // that counts, hence 3. Negative values turn wrapping off and keep the font's own line height.
  const Case cases[] = {
      {"alpha beta gamma", -1, -1, 1},
      {"alpha beta gamma", word * 1.5, -1, 3},
      {"alpha beta gamma", word * 3, -1, 2},
      {"alpha\nbeta", -1, -1, 2},
      {"alpha\r\nbeta\n", -1, -1, 3},
      {"unbreakableword", 10, -1, 1},  // a word wider than the width stays whole
      {"a b\nc", -1, 50, 2},
      {"#hash# stays", -1, -1, 1},
  };
  for (const Case& c : cases) {
    style.wrap_width = c.wrap;
    style.line_sep = c.line_sep;
    // A given line separation replaces the font's line height entirely, so two lines at 50 measure
    // 100.
    double per_line = c.line_sep >= 0 ? c.line_sep : one;
    EXPECT_DOUBLE_EQ(r().text_height(c.text, style), per_line * c.lines) << c.text;
  }
  // The loop leaves the last case's wrapping and line separation in the style, so it is cleared
  // first.
  style = {};
  style.wrap_width = word * 1.5;
  // For wrapped text the width is that of the widest resulting line, not of the whole string.
  EXPECT_LE(r().text_width("alpha beta gamma", style), word * 1.5);
  style.wrap_width = -1;
  EXPECT_GT(r().text_width("#", style), 0) << "'#' is drawn as itself";
}

TEST_F(GlRendererTest, AFontThatCannotOpenFallsBackToTheDefault) {
  GLOAM_REQUIRE_GL(*gl_);
  LogCapture log;
  // Size 20 differs from the default font's 32, so equal widths show that the fallback uses the
  // default font at its own size, not at the size asked for here.
  int broken = assets_.add_font({"font_broken", dir_.file("missing.ttf"), 20});
  TextStyle fallback, wanted;
  fallback.font = broken;
  EXPECT_DOUBLE_EQ(r().text_width("Some text", fallback), r().text_width("Some text", wanted));
  EXPECT_EQ(log.count("font_broken"), 1);
  // Measuring again must not report the font a second time.
  r().text_width("again", fallback);
  EXPECT_EQ(log.count("font_broken"), 1);
}

TEST_F(GlRendererTest, ScaledTextGrowsAboutItsAnchor) {
  GLOAM_REQUIRE_GL(*gl_);
  TextStyle style;
  style.xscale = style.yscale = 2;
  r().begin_frame();
  r().text(100, 100, "I", style);
  // The same style is used again, so the doubled scale has to be undone before the turned text is
  // drawn.
  style.xscale = style.yscale = 1;
  style.angle = 180;  // upside down, to the left of and above the anchor
  r().text(500, 500, "IIII", style);
  r().end_frame();
  grab();
  int ink_bottom = 0;
  for (int y = 100; y < 200; ++y)
    if (px(106, y).r > 128) ink_bottom = y;
  EXPECT_GT(ink_bottom, 100 + 30) << "a 32 px font twice as tall";
  // Turned by 180 degrees, the text runs leftwards and upwards from (500, 500). The two loops look
  // at the areas on opposite sides of that anchor: one must hold ink and the other none.
  bool left_above = false, right_below = false;
  for (int y = 460; y < 500; ++y)
    for (int x = 440; x < 500; ++x) left_above |= px(x, y).r > 128;
  for (int y = 500; y < 540; ++y)
    for (int x = 500; x < 560; ++x) right_below |= px(x, y).r > 128;
  EXPECT_TRUE(left_above);
  EXPECT_FALSE(right_below);
}

}  // namespace
}  // namespace gloam::platform::testing
