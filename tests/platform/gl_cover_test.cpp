// A picture in the interface that hides the whole frame (the title's splash: an opaque JPEG at
// full strength over every pixel of the view) is drawn with what follows it and nothing else: the
// frame looks as if everything had been drawn, the world comes back whole when the cover goes,
// and anything that does not hide every pixel leaves the world showing.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/assets_pool.h"
#include "platform/fixtures/gl_fixture.h"

namespace gloam::platform::testing {
namespace {

constexpr int RED = 0x0000FF, GREEN = 0x00FF00, BLUE = 0xFF0000;
constexpr Rgba8 WHITE8{255, 255, 255, 255};

class GlCoverTest : public GlFixture {
 protected:
  void SetUp() override {
    cover_ = add_jpeg("bg_cover", VIEW_W, VIEW_H, 0, 0, 255);
    png_cover_ = add_picture("bg_png_cover", VIEW_W, VIEW_H, [](int, int) {
      return Rgba8{0, 0, 255, 255};
    });
    world_picture_ = add_picture("bg_world", 400, 300, [](int, int) {
      return Rgba8{0, 255, 0, 255};
    });
    white_ = add_sprite("spr_white", 1, 16, 16, 0, 0, [](int, int, int) { return WHITE8; });
    // A JPEG's first bytes, then nothing a decoder can read.
    const std::string broken = dir_.file("broken.jpg");
    std::ofstream(broken, std::ios::binary) << std::string("\xFF\xD8\xFF\xE0", 4) << "garbage";
    broken_ = assets_.add_picture({"bg_broken", broken, VIEW_W, VIEW_H});
  }
  void TearDown() override { gl_.reset(); }  // the renderer goes before its pool

  // A JPEG of one colour (red, green, blue): opaque by its format.
  int add_jpeg(const std::string& name, int w, int h, int r, int g, int b) {
    const std::string f = dir_.file(name + ".jpg");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    EXPECT_EQ(IMG_SaveJPG(s, f.c_str(), 95), 0);
    SDL_FreeSurface(s);
    return assets_.add_picture({name, f, w, h});
  }

  // The world: red everywhere, a green picture and film grain over it.
  void world(int color = RED) {
    r().rect(0, 0, VIEW_W, VIEW_H, color, 1, false);
    r().picture(world_picture_, 800, 400, 1, 1, 0, 0xFFFFFF, 1);
  }

  DecodePool pool_{2};
  int cover_ = -1, png_cover_ = -1, world_picture_ = -1, white_ = -1, broken_ = -1;
};

TEST_F(GlCoverTest, TheCoverAndWhatFollowsItAreAllThatShows) {
  start();
  GLOAM_REQUIRE_GL(*gl_);
  frame([&] {
    world();
    r().set_layer(Layer::Interface);
    r().sprite(white_, 0, 40, 40, 1, 1, 0, 0xFFFFFF, 1);  // under the cover
    r().picture(cover_, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    r().sprite(white_, 0, 100, 100, 1, 1, 0, 0xFFFFFF, 1);  // over it
  });
  EXPECT_TRUE(near_rgb(px(900, 500), 0, 0, 255, 4)) << "the world's picture is hidden";
  EXPECT_TRUE(near_rgb(px(45, 45), 0, 0, 255, 4)) << "what the cover hides in the interface";
  EXPECT_TRUE(near_rgb(px(108, 108), 255, 255, 255)) << "what is drawn over the cover";
  EXPECT_EQ(r().frame_draw_calls(), 2)
      << "no world, no final pass: the cover from its own texture, then what follows it";
}

// Frames covered and uncovered in turn, the world changing under the cover: once the cover goes
// the world is shown as it is now, not as it was before the cover came.
TEST_F(GlCoverTest, TheWorldIsShownWholeWhenTheCoverGoes) {
  start();
  GLOAM_REQUIRE_GL(*gl_);
  frame([&] { world(RED); });
  EXPECT_TRUE(near_rgb(px(100, 100), 255, 0, 0));
  frame([&] {
    world(BLUE);
    r().set_layer(Layer::Interface);
    r().picture(cover_, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  });
  frame([&] { world(BLUE); });
  EXPECT_TRUE(near_rgb(px(100, 100), 0, 0, 255)) << "the world as it is now";
  EXPECT_TRUE(near_rgb(px(900, 500), 0, 255, 0)) << "its picture";
}

// Each of these leaves some of the world to be seen at (x, y): the pixel there is not the cover's
// blue alone.
TEST_F(GlCoverTest, WhatDoesNotHideEveryPixelLeavesTheWorldShowing) {
  start();
  GLOAM_REQUIRE_GL(*gl_);
  struct Case {
    const char* what;
    double x, xscale, alpha;
    Blend blend;
    bool in_world;
    int at_x, at_y;
    int want_r, want_g, want_b;
  };
  const Case cases[] = {
      {"at half strength", 0, 1, 0.5, Blend::Normal, false, 100, 100, 128, 0, 128},
      {"one pixel to the right", 1, 1, 1, Blend::Normal, false, 0, 100, 255, 0, 0},
      {"half the view wide", 0, 0.5, 1, Blend::Normal, false, 1500, 100, 255, 0, 0},
      {"added, not laid over", 0, 1, 1, Blend::Add, false, 100, 100, 255, 0, 255},
      // In the world it hides what is under it, but what the world draws after it shows.
      {"in the world, under its picture", 0, 1, 1, Blend::Normal, true, 900, 500, 0, 255, 0},
  };
  for (const Case& c : cases) {
    frame([&] {
      r().rect(0, 0, VIEW_W, VIEW_H, RED, 1, false);
      if (!c.in_world) r().set_layer(Layer::Interface);
      r().set_blend(c.blend);
      r().picture(cover_, c.x, 0, c.xscale, 1, 0, 0xFFFFFF, c.alpha);
      r().set_blend(Blend::Normal);
      r().set_layer(Layer::World);
      r().picture(world_picture_, 800, 400, 1, 1, 0, 0xFFFFFF, 1);
    });
    EXPECT_TRUE(near_rgb(px(c.at_x, c.at_y), c.want_r, c.want_g, c.want_b, 6)) << c.what;
  }
}

// A picture with an alpha channel may hold transparent pixels, and a JPEG that cannot be decoded
// draws nothing: neither hides the world, even when their records say they fill the view.
TEST_F(GlCoverTest, OnlyAPictureKnownOpaqueAndDecodedCovers) {
  start();
  GLOAM_REQUIRE_GL(*gl_);
  frame([&] {
    world();
    r().set_layer(Layer::Interface);
    r().picture(broken_, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  });
  EXPECT_TRUE(near_rgb(px(100, 100), 255, 0, 0)) << "a broken cover hides nothing";
  EXPECT_TRUE(near_rgb(px(900, 500), 0, 255, 0));
  frame([&] {
    world();
    r().set_layer(Layer::Interface);
    r().picture(png_cover_, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  });
  EXPECT_TRUE(near_rgb(px(900, 500), 0, 0, 255)) << "an opaque PNG still looks opaque";
  EXPECT_GT(r().frame_draw_calls(), 1) << "but the world under it was drawn";
}

// Decoded on threads, the first frame under a cover waits for the cover's pixels only, and
// makes the texture pages without a layer for what lies under it: that is given back and asked
// for again by a later frame, which draws it once its pixels have come.
TEST_F(GlCoverTest, TheFirstFrameUnderACoverHoldsOnlyTheCover) {
  start();
  GLOAM_REQUIRE_GL(*gl_);
  r().decode_in_background(&pool_);
  pool_.hold(true);  // nothing decoded ahead: only what a frame collects is decoded
  frame([&] {
    world();  // its picture takes the first layer after the white block's
    r().set_layer(Layer::Interface);
    r().sprite(white_, 0, 40, 40, 1, 1, 0, 0xFFFFFF, 1);  // under the cover: given back
    r().picture(cover_, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    r().sprite(white_, 0, 100, 100, 1, 1, 0, 0xFFFFFF, 1);  // over it: kept
  });
  EXPECT_TRUE(near_rgb(px(900, 500), 0, 0, 255, 4)) << "the cover, decoded for this frame";
  EXPECT_TRUE(near_rgb(px(108, 108), 255, 255, 255)) << "what is drawn over it";
  EXPECT_EQ(r().images_decoding(), 0) << "the world's picture was not waited for";
  EXPECT_EQ(r().page_layers(), 1) << "the white block's layer: the cover has a texture of its own";
  pool_.hold(false);
  frame([&] { world(); });
  for (int i = 0; i < 2000 && r().images_decoding() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    frame([&] { world(); });
  }
  frame([&] { world(); });
  EXPECT_TRUE(near_rgb(px(900, 500), 0, 255, 0)) << "the world's picture, once it has come";
  EXPECT_TRUE(near_rgb(px(100, 100), 255, 0, 0));
}

// A cover that turns out not to decode, after what lay under it was given back: that frame is
// black but for what was drawn over the cover, and the next one shows the world.
TEST_F(GlCoverTest, ACoverThatFailsInTheFirstFrameLeavesItBlackAndTheNextWhole) {
  start();
  GLOAM_REQUIRE_GL(*gl_);
  // The cover's JPEG claiming 16 bits a sample: the header still tells its size, and the decode
  // fails.
  const std::string cut = dir_.file("cut.jpg");
  {
    std::ifstream in(assets_.picture_at(cover_).file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t sof = bytes.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    bytes[sof + 4] = 16;  // after the marker and the segment's length
    std::ofstream(cut, std::ios::binary) << bytes;
  }
  const int cut_cover = assets_.add_picture({"bg_cut", cut, VIEW_W, VIEW_H});
  r().decode_in_background(&pool_);
  frame([&] {
    world();
    r().set_layer(Layer::Interface);
    r().picture(cut_cover, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    r().sprite(white_, 0, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
  });
  EXPECT_TRUE(near_rgb(px(500, 500), 0, 0, 0)) << "nothing under a cover that failed";
  EXPECT_TRUE(near_rgb(px(108, 108), 255, 255, 255));
  for (int i = 0; i < 2000 && (i < 2 || r().images_decoding() > 0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    frame([&] { world(); });
  }
  frame([&] { world(); });
  EXPECT_TRUE(near_rgb(px(100, 100), 255, 0, 0));
  EXPECT_TRUE(near_rgb(px(900, 500), 0, 255, 0));
}

// A frame known to end under a cover leaves out what is drawn before it: nothing under it is
// loaded, and the frame looks as it would have. When the cover does not come, or comes but does
// not hide everything, the frame is not shown and the next one is drawn whole.
TEST_F(GlCoverTest, AFrameExpectedUnderACoverLeavesOutWhatLiesUnderIt) {
  const int font = add_font("font_test", 40);
  start();
  GLOAM_REQUIRE_GL(*gl_);
  r().expect_cover(cover_);
  frame([&] {
    world();
    r().set_layer(Layer::Interface);
    r().text(50, 50, "under the cover", TextStyle{font});
    r().sprite(white_, 0, 40, 40, 1, 1, 0, 0xFFFFFF, 1);
    r().picture(cover_, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    r().sprite(white_, 0, 100, 100, 1, 1, 0, 0xFFFFFF, 1);  // over it: drawn
  });
  EXPECT_TRUE(near_rgb(px(900, 500), 0, 0, 255, 4));
  EXPECT_TRUE(near_rgb(px(45, 45), 0, 0, 255, 4));
  EXPECT_TRUE(near_rgb(px(108, 108), 255, 255, 255));
  EXPECT_EQ(r().textures_held(), 2) << "the cover and what lies over it, nothing under it";
  frame([&] { world(RED); });
  EXPECT_TRUE(near_rgb(px(900, 500), 0, 255, 0)) << "the expectation held for one frame";
  struct Case {
    const char* what;
    double alpha;  // of the expected cover; 0: not drawn at all
  };
  const Case cases[] = {{"the cover never drawn", 0}, {"drawn at half strength", 0.5}};
  for (const Case& c : cases) {
    frame([&] { world(RED); });
    r().expect_cover(cover_);
    frame([&] {
      world(GREEN);
      r().set_layer(Layer::Interface);
      if (c.alpha > 0) r().picture(cover_, 0, 0, 1, 1, 0, 0xFFFFFF, c.alpha);
    });
    EXPECT_TRUE(near_rgb(px(100, 100), 255, 0, 0)) << c.what << ": the last frame still shows";
    frame([&] { world(GREEN); });
    EXPECT_TRUE(near_rgb(px(100, 100), 0, 255, 0)) << c.what << ": the next frame is whole";
  }
}

// The game's first frame is its splash alone, over the whole view: it is copied texel for pixel
// with blending off, before the texture pages are made (nothing on it samples them). Its pixels
// must be the picture's own, as filtering and blending draw it when something lies over it, and
// the frames after it must find the pages whole.
TEST_F(GlCoverTest, AFirstFrameOfTheCoverAloneIsItsPicturePixelForPixel) {
  // A pattern that changes from each pixel to the next: a copy half a texel off, or filtered
  // between texels, would show everywhere.
  const std::string file = dir_.file("bg_pattern.jpg");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, VIEW_W, VIEW_H, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < VIEW_H; ++y)
    for (int x = 0; x < VIEW_W; ++x) {
      unsigned char* p = static_cast<unsigned char*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = static_cast<unsigned char>(x * 37 + y * 11), p[1] = static_cast<unsigned char>(y * 23);
      p[2] = static_cast<unsigned char>((x ^ y) * 5), p[3] = 255;
    }
  ASSERT_EQ(IMG_SaveJPG(s, file.c_str(), 95), 0);
  SDL_FreeSurface(s);
  const int pattern = assets_.add_picture({"bg_pattern", file, VIEW_W, VIEW_H});
  const DecodedImage want = DecodedImage::load(file);
  ASSERT_TRUE(want.ok()) << want.error();
  start();
  GLOAM_REQUIRE_GL(*gl_);
  r().decode_in_background(&pool_);
  auto differing = [&](int skip_x0, int skip_y0, int skip_x1, int skip_y1) {
    long n = 0;
    for (int y = 0; y < VIEW_H; ++y)
      for (int x = 0; x < VIEW_W; ++x) {
        if (x >= skip_x0 && x < skip_x1 && y >= skip_y0 && y < skip_y1) continue;
        const unsigned char* w = want.pixels() + static_cast<size_t>(y) * want.pitch() + x * 4;
        const Rgba8 got = px(x, y);
        n += got.r != w[0] || got.g != w[1] || got.b != w[2];
      }
    return n;
  };
  auto splash = [&](bool with_white) {
    world();
    r().set_layer(Layer::Interface);
    r().sprite(white_, 0, 40, 40, 1, 1, 0, 0xFFFFFF, 1);  // under the splash
    r().picture(pattern, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    if (with_white) r().sprite(white_, 0, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
  };
  frame([&] { splash(false); });
  EXPECT_EQ(differing(0, 0, 0, 0), 0) << "the first frame is the picture, every pixel of it";
  EXPECT_EQ(r().frame_draw_calls(), 1);
  EXPECT_EQ(r().page_layers_made(), 0) << "nothing on the first frame needed the texture pages";
  // Drawn as ever, filtered and blended, once something from the pages lies over it (after the
  // first frame, a new image is drawn from the frame its pixels have come).
  frame([&] { splash(true); });
  for (int i = 0; i < 2000 && r().images_decoding() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    frame([&] { splash(true); });
  }
  frame([&] { splash(true); });
  EXPECT_TRUE(near_rgb(px(108, 108), 255, 255, 255)) << "from the pages, made after the first";
  EXPECT_GT(r().page_layers_made(), 0);
  EXPECT_EQ(r().frame_draw_calls(), 2);
  EXPECT_EQ(differing(100, 100, 116, 116), 0) << "the same pixels as the copy gave";
  // Half a pixel to the right, each pixel is filtered from two texels: the copy's way of
  // sampling was only for its own draw.
  frame([&] {
    world();
    r().set_layer(Layer::Interface);
    r().picture(pattern, 0.5, 0, 1, 1, 0, 0xFFFFFF, 1);
  });
  int checked = 0, between = 0;
  for (int y = 200; y < VIEW_H && checked < 200; y += 7)
    for (int x = 301; x < VIEW_W - 300 && checked < 200; x += 13) {
      const unsigned char* a = want.pixels() + static_cast<size_t>(y) * want.pitch() + (x - 1) * 4;
      const unsigned char* b = a + 4;
      if (std::abs(a[0] - b[0]) < 12) continue;
      ++checked;
      between += std::abs(px(x, y).r - (a[0] + b[0]) / 2) <= 3;
    }
  EXPECT_GT(checked, 50);
  EXPECT_EQ(between, checked) << "pixels between two texels take both";
  frame([&] { world(); });
  EXPECT_TRUE(near_rgb(px(100, 100), 255, 0, 0)) << "the world, once the splash has gone";
  EXPECT_TRUE(near_rgb(px(900, 500), 0, 255, 0));
}

}  // namespace
}  // namespace gloam::platform::testing
