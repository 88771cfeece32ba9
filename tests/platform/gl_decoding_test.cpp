// Pictures and sprite strips decoded on background threads: each has its place in the texture
// pages from the frame it is first drawn in, the first frame waits for what it draws, a later
// frame draws nothing for it until its pixels have come and then draws it like any other, and a
// file that cannot be read is logged once and draws nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/assets_pool.h"
#include "platform/fixtures/gl_fixture.h"

namespace gloam::platform::testing {
namespace {

constexpr Rgba8 RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, WHITE{255, 255, 255, 255};

class GlDecodingTest : public GlFixture {
 protected:
  void SetUp() override {
    white_ = add_sprite("spr_white", 1, 8, 8, 0, 0, [](int, int, int) { return WHITE; });
    red_ = add_picture("bg_red", 300, 200, [](int, int) { return RED; });
    green_ = add_picture("bg_green", 320, 180, [](int, int) { return GREEN; });
    // Two frames: green, then one that shows nothing.
    strip_ = add_sprite("spr_strip", 2, 40, 30, 0, 0, [](int f, int, int) {
      return f == 0 ? GREEN : Rgba8{0, 0, 0, 0};
    });
    // A PNG header that promises 64 × 64, then nothing a decoder can read.
    const std::string broken = dir_.file("broken.png");
    std::ofstream(broken, std::ios::binary)
        << std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x40\0\0\0\x40", 24) << "garbage";
    broken_ = assets_.add_picture({"bg_broken", broken, 64, 64});
    missing_ = assets_.add_picture({"bg_missing", dir_.file("missing.jpg"), 64, 64});
    start();
    if (gl_->ok()) r().decode_in_background(&pool_);
  }
  void TearDown() override { gl_.reset(); }  // the renderer goes before its pool

  // Frames drawing `draw` until no picture is still being decoded (the pool let go first).
  template <class F>
  void frames_until_decoded(F draw) {
    frame(draw);
    for (int i = 0; i < 2000 && r().images_decoding() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      frame(draw);
    }
    frame(draw);
  }

  DecodePool pool_{2};
  int white_ = -1, red_ = -1, green_ = -1, strip_ = -1, broken_ = -1, missing_ = -1;
};

TEST_F(GlDecodingTest, TheFirstFrameWaitsForWhatItDraws) {
  GLOAM_REQUIRE_GL(*gl_);
  pool_.hold(true);  // nothing decoded ahead: the frame itself must wait for the pixels
  frame([&] {
    r().picture(red_, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    r().sprite(strip_, 0, 400, 10, 1, 1, 0, 0xFFFFFF, 1);
    r().sprite(strip_, 1, 500, 10, 1, 1, 0, 0xFFFFFF, 1);
  });
  EXPECT_TRUE(near_rgb(px(100, 100), 255, 0, 0));
  EXPECT_TRUE(near_rgb(px(420, 20), 0, 255, 0));
  EXPECT_TRUE(near_rgb(px(520, 20), 0, 0, 0)) << "the clear frame draws nothing";
  EXPECT_EQ(r().images_decoding(), 0);
}

// After the first frame a picture is not waited for: the frames before its pixels come leave
// its place alone, and from then on it is drawn, the sprite strip's frames likewise.
TEST_F(GlDecodingTest, APictureAskedForLaterIsDrawnOnceItsPixelsCome) {
  GLOAM_REQUIRE_GL(*gl_);
  frame([&] { r().sprite(white_, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1); });
  pool_.hold(true);
  auto draw = [&] {
    r().picture(green_, 600, 300, 1, 1, 0, 0xFFFFFF, 1);
    r().sprite(strip_, 0, 100, 600, 1, 1, 0, 0xFFFFFF, 1);
  };
  for (int i = 0; i < 3; ++i) {
    frame(draw);
    EXPECT_TRUE(near_rgb(px(700, 400), 0, 0, 0)) << "frame " << i;
    EXPECT_TRUE(near_rgb(px(110, 610), 0, 0, 0)) << "frame " << i;
  }
  EXPECT_EQ(r().images_decoding(), 2);
  pool_.hold(false);
  frames_until_decoded(draw);
  EXPECT_EQ(r().images_decoding(), 0);
  EXPECT_TRUE(near_rgb(px(700, 400), 0, 255, 0));
  EXPECT_TRUE(near_rgb(px(600, 300), 0, 255, 0)) << "its top-left corner";
  EXPECT_TRUE(near_rgb(px(925, 485), 0, 0, 0)) << "beyond its bottom-right corner";
  EXPECT_TRUE(near_rgb(px(110, 610), 0, 255, 0));
}

// A room left before its pictures came: the decode is forgotten, and the picture asked for again
// is decoded and drawn again.
TEST_F(GlDecodingTest, APictureGivenBackBeforeItCameIsAskedForAgain) {
  GLOAM_REQUIRE_GL(*gl_);
  frame([&] { r().sprite(white_, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1); });
  pool_.hold(true);
  frame([&] { r().picture(green_, 600, 300, 1, 1, 0, 0xFFFFFF, 1); });
  EXPECT_EQ(r().images_decoding(), 1);
  r().forget_previous_scene();
  frame([&] { r().sprite(white_, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1); });
  EXPECT_EQ(r().images_decoding(), 0);
  EXPECT_EQ(pool_.pending(), 0);
  pool_.hold(false);
  frames_until_decoded([&] { r().picture(green_, 600, 300, 1, 1, 0, 0xFFFFFF, 1); });
  EXPECT_TRUE(near_rgb(px(700, 400), 0, 255, 0));
}

// A file whose header reads but whose pixels do not, and one that is not there: in the first
// frame and in later ones, each is logged once and draws nothing, and what else the frame draws
// is drawn.
TEST_F(GlDecodingTest, BadAndMissingFilesAreLoggedOnceAndDrawNothing) {
  GLOAM_REQUIRE_GL(*gl_);
  LogCapture log;
  auto draw = [&] {
    r().picture(broken_, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    r().picture(missing_, 100, 0, 1, 1, 0, 0xFFFFFF, 1);
    r().picture(red_, 300, 300, 1, 1, 0, 0xFFFFFF, 1);
  };
  frame(draw);
  EXPECT_TRUE(near_rgb(px(30, 30), 0, 0, 0));
  EXPECT_TRUE(near_rgb(px(130, 30), 0, 0, 0));
  EXPECT_TRUE(near_rgb(px(400, 400), 255, 0, 0));
  for (int i = 0; i < 5; ++i) frame(draw);
  frame([&] {
    r().picture(broken_, 700, 700, 1, 1, 0, 0xFFFFFF, 1);
    r().picture(red_, 300, 300, 1, 1, 0, 0xFFFFFF, 1);
  });
  EXPECT_TRUE(near_rgb(px(730, 730), 0, 0, 0));
  EXPECT_TRUE(near_rgb(px(400, 400), 255, 0, 0));
  EXPECT_EQ(log.count("image bg_broken could not be loaded from"), 1);
  EXPECT_EQ(log.count("image bg_missing could not be loaded from"), 1);
  EXPECT_EQ(r().images_decoding(), 0);
}

}  // namespace
}  // namespace gloam::platform::testing
