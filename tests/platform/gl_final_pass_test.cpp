// The frame's one final pass: the film grain under what the world draws after it, the interface
// over the post-process passes, and drawing skipped where it could not change a pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/fixtures/gl_fixture.h"

namespace gloam::platform::testing {
namespace {

constexpr const char* INVERT = R"(
vec3 pass_color(vec3 c, vec2 uv) { return 1.0 - c; }
)";

// Changes nothing: a frame with it goes through the one shader that lays the grain by the pixel.
constexpr const char* SAME = R"(
vec3 pass_color(vec3 c, vec2 uv) { return c; }
)";

constexpr Rgba8 GREY{128, 128, 128, 255};

class GlFinalPassTest : public GlFixture {
 protected:
  void SetUp() override {
    invert_ = add_shader("invert", INVERT);
    // Opaque grain whose texels tell where in the strip frame they come from.
    coded_ = add_sprite("spr_coded", 2, 256, 256, 0, 0, [](int f, int x, int y) {
      return Rgba8{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                   static_cast<std::uint8_t>(f * 200), 255};
    });
    grey_ = add_sprite("spr_grey", 1, 64, 64, 0, 0, [](int, int, int) { return GREY; });
    clear_ = add_sprite("spr_clear", 2, 16, 16, 0, 0, [](int f, int, int) {
      return f == 0 ? Rgba8{255, 0, 0, 0} : Rgba8{255, 0, 0, 255};
    });
    start();
  }
  int invert_ = -1, coded_ = -1, grey_ = -1, clear_ = -1;
};

// Under the grain shows through in full; what is drawn over it after the grain hides it as far
// as it covers it.
TEST_F(GlFinalPassTest, GrainLiesUnderWhatTheWorldDrawsAfterIt) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  r().rect(0, 0, 1920, 1080, 0xFF0000, 1, false);  // blue, under the grain
  r().grain(grey_, 0, 0, 0, 0.5);
  r().rect(100, 100, 200, 200, 0x00FF00, 1, false);  // covers the grain
  r().rect(300, 100, 400, 200, 0x00FF00, 0.5, false);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(50, 50), 64, 64, 191)) << "half grey grain over blue";
  EXPECT_TRUE(near_rgb(px(150, 150), 0, 255, 0)) << "no grain on what covers it";
  // Half green over blue, and half the grain's strength left over that.
  EXPECT_TRUE(near_rgb(px(350, 150), 32, 128, 128)) << "covered halfway";
}

// Each tile of the strip frame is shifted and mirrored by its place: the grain has no period of
// one tile, and the frame index picks the strip's frame.
TEST_F(GlFinalPassTest, GrainDoesNotRepeatEveryTile) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  r().grain(coded_, 1, 10, 20, 1);
  r().end_frame();
  grab();
  int same = 0, total = 0;
  for (int y = 100; y < 1000; y += 97)
    for (int x = 0; x + 256 < 1920; x += 13, ++total) {
      const Rgba8 a = px(x, y), b = px(x + 256, y);
      same += a.r == b.r && a.g == b.g;
    }
  EXPECT_LT(same, total / 10) << same << " of " << total << " pixels repeat one tile on";
  EXPECT_TRUE(near_rgb(px(500, 500), px(500, 500).r, px(500, 500).g, 200)) << "frame 1";
}

// A frame without post-process passes whose grain nothing covers lays the grain as tiles of
// plain quads; it must look as the shader that lays it by the pixel does, at any origin,
// fractional ones included, and for every shift and mirroring of the tiles.
TEST_F(GlFinalPassTest, GrainLaidAsTilesLooksAsTheShaderLaysIt) {
  GLOAM_REQUIRE_GL(*gl_);
  const int same = add_shader("same", SAME);
  const int half = add_sprite("spr_half", 1, 256, 256, 0, 0, [](int, int x, int y) {
    return Rgba8{static_cast<std::uint8_t>(x / 2), static_cast<std::uint8_t>(y / 2), 40, 128};
  });
  const int backdrop = add_picture("bg_stripes", 64, 64, [](int x, int y) {
    return Rgba8{static_cast<std::uint8_t>(x * 4), 90, static_cast<std::uint8_t>(y * 4), 255};
  });
  struct Case {
    int sprite;
    double frame, x, y, alpha;
  };
  const Case cases[] = {{coded_, 0, 0, 0, 1},
                        {coded_, 1, 10, 20, 1},
                        {half, 0, 137.25, 61.5, 0.35},
                        {coded_, 0, 199.9, 3.3, 0.6},
                        {half, 0, -40.5, -250.75, 1}};
  for (const Case& c : cases) {
    std::vector<unsigned char> shown[2];
    for (int pass = 0; pass < 2; ++pass) {
      r().begin_frame();
      r().picture(backdrop, 0, 0, 30, 17, 0, 0xFFFFFF, 1);
      r().grain(c.sprite, c.frame, c.x, c.y, c.alpha);
      if (pass == 1) r().shader_pass(same, {}, "", -1);
      r().end_frame();
      grab();
      shown[pass] = frame_;
    }
    int off = 0, worst = 0;
    for (size_t i = 0; i < shown[0].size(); ++i) {
      const int d = std::abs(shown[0][i] - shown[1][i]);
      worst = std::max(worst, d);
      off += d > 1;
    }
    // Where a pixel's centre falls exactly on the line at which a tile's texels wrap, the two
    // may take the texel from either side of it (the shader decides by its own rounding): such
    // lines of pixels are the only difference allowed. A tile placed, shifted or mirrored
    // otherwise would differ nearly everywhere.
    EXPECT_LE(off, static_cast<int>(shown[0].size() / 500))
        << "grain at (" << c.x << ", " << c.y << "): " << off
        << " channels differ by more than one step, the worst by " << worst;
  }
}

// A pass that darkens by the place alone, with a uniform and a map, each channel its own way (a
// swapped channel order shows). Written twice: once saying it is a factor, once not, so the
// second one goes through the shader that computes every pixel.
constexpr const char* TINT_FACTOR = R"(
uniform float u_k;
uniform sampler2D s_map;
vec3 pass_factor(vec2 uv) {
  return vec3(uv.x, 0.5 + 0.5 * uv.y, u_k) * texture(s_map, uv).rgb;
}
vec3 pass_color(vec3 c, vec2 uv) { return c * pass_factor(uv); }
)";

// Channels of two frames that differ by more than a step (the plain draws round once more).
int channels_off(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  int off = 0;
  for (size_t i = 0; i < a.size(); ++i) off += std::abs(a[i] - b[i]) > 2;
  return off;
}

// A frame whose passes are all factors is the frame times their product, the grain darkened
// with it, as the shader would draw it — as the plain draws of a frame without passes and one
// more that multiplies by the factor.
TEST_F(GlFinalPassTest, PassesThatOnlyDarkenLookAsTheShaderDrawsThem) {
  GLOAM_REQUIRE_GL(*gl_);
  std::string by_pixel = TINT_FACTOR;
  for (size_t at; (at = by_pixel.find("pass_factor")) != std::string::npos;)
    by_pixel.replace(at, 11, "tint_at");
  const int factor = add_shader("tint", TINT_FACTOR);
  const int shader = add_shader("tint_by_pixel", by_pixel);
  const int map = add_picture("bg_map", 32, 32, [](int x, int y) {
    return Rgba8{255, static_cast<std::uint8_t>(128 + x * 4), static_cast<std::uint8_t>(y * 8),
                 255};
  });
  const int half = add_sprite("spr_half", 1, 256, 256, 0, 0, [](int, int x, int y) {
    return Rgba8{static_cast<std::uint8_t>(x / 2), static_cast<std::uint8_t>(y / 2), 60, 128};
  });
  // Twice: the second frame's draws are the final pass's alone (the world is kept). Covered: a
  // box and a turned, half transparent card over the grain, where it shows in part or not at all.
  auto frame = [&](int pass, float k, bool grained, int& draws, bool covered = false) {
    for (int i = 0; i < 2; ++i) {
      r().begin_frame();
      r().rect(0, 0, 1920, 1080, 0xC0E0FF, 1, false);
      if (grained) r().grain(half, 0, 37.5, -80.25, 0.7);
      if (covered) {
        r().rect(230, 760, 1660, 1080, 0x202020, 1, false);
        r().sprite(half, 0, 400, 300, 1.3, 0.8, 20, 0xFFFFFF, 0.6);
      }
      if (pass >= 0) r().shader_pass(pass, {{"u_k", k}}, "s_map", map);
      r().end_frame();
    }
    draws = r().frame_draw_calls();
    grab();
    return frame_;
  };
  struct Case {
    float k;
    bool grained, covered;
  };
  for (const Case c : {Case{1.0f, true, false}, Case{0.25f, true, false}, Case{0.6f, false, false},
                       Case{0.8f, true, true}}) {
    int plain_draws = 0, factor_draws = 0, shader_draws = 0;
    frame(-1, c.k, c.grained, plain_draws, c.covered);
    const std::vector<unsigned char> got = frame(factor, c.k, c.grained, factor_draws, c.covered);
    const std::vector<unsigned char> want = frame(shader, c.k, c.grained, shader_draws, c.covered);
    EXPECT_LE(channels_off(got, want), static_cast<int>(got.size() / 500))
        << "k " << c.k << (c.grained ? ", grained" : "") << (c.covered ? ", covered" : "");
    EXPECT_EQ(factor_draws, plain_draws + 1) << "the plain draws and one multiplying draw";
  }
  // The factor follows its uniform from one frame to the next.
  int draws = 0;
  frame(factor, 1.0f, false, draws);
  frame(factor, 0.25f, false, draws);
  // At the centre the map reads (255, 190, 124) between its texels 15 and 16.
  EXPECT_TRUE(near_rgb(px(960, 540), 128, 125, 23, 3))
      << "red halved across, green three quarters down, blue a quarter by the uniform, by the map";
}

// The factor is held at a fraction of the view's size, and only while a pass that has one is
// on: a frame without passes, or with one that computes every pixel, frees it.
TEST_F(GlFinalPassTest, TheFactorIsHeldSmallAndOnlyWhileAPassHasOne) {
  GLOAM_REQUIRE_GL(*gl_);
  const int factor = add_shader("tint", TINT_FACTOR);
  const int map = add_picture("bg_map", 8, 8, [](int, int) { return Rgba8{255, 200, 100, 255}; });
  auto frame = [&](int pass) {
    r().begin_frame();
    r().rect(0, 0, 1920, 1080, 0xFFFFFF, 1, false);
    if (pass >= 0) r().shader_pass(pass, {{"u_k", 0.5f}}, "s_map", map);
    r().end_frame();
    grab();
  };
  frame(factor);
  EXPECT_GT(r().factor_texels(), 0) << "the plain draws multiply by a held factor";
  EXPECT_LE(r().factor_texels(), 1920 * 1080 / 4) << "not a whole view's worth of texels";
  // Stretched, the factor still reads as the shader works it out: red by the place across.
  EXPECT_TRUE(near_rgb(px(480, 540), 64, 150, 50, 4));
  frame(-1);
  EXPECT_EQ(r().factor_texels(), 0) << "no pass: freed";
  frame(factor);
  EXPECT_GT(r().factor_texels(), 0) << "made again for the next vignette";
  frame(invert_);
  EXPECT_EQ(r().factor_texels(), 0) << "a pass without a factor: freed";
}

TEST_F(GlFinalPassTest, TheInterfaceIsDrawnOverThePasses) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  r().rect(0, 0, 1920, 1080, 0x000000, 1, false);
  r().set_layer(Layer::Interface);
  r().rect(100, 100, 200, 200, 0x0000FF, 1, false);  // red
  r().set_layer(Layer::World);
  r().rect(300, 100, 400, 200, 0x0000FF, 1, false);
  r().grain(grey_, 0, 0, 0, 1);
  r().set_layer(Layer::Interface);
  r().grain(coded_, 0, 0, 0, 1);  // not in the interface: ignored
  r().shader_pass(invert_, {}, "", -1);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(150, 150), 255, 0, 0)) << "interface: as drawn, over everything";
  EXPECT_TRUE(near_rgb(px(350, 150), 127, 127, 127)) << "world: grain, then inverted";
  EXPECT_TRUE(near_rgb(px(1000, 900), 127, 127, 127));
}

// Transparent colour, a transparent frame or picture: nothing reaches GL.
TEST_F(GlFinalPassTest, DrawingThatCannotChangeAPixelIsSkipped) {
  GLOAM_REQUIRE_GL(*gl_);
  const int none = add_picture("bg_none", 8, 8, [](int, int) { return Rgba8{9, 9, 9, 0}; });
  r().begin_frame();
  r().end_frame();
  const int before = r().draw_calls();
  r().begin_frame();
  r().set_blend(Blend::Add);
  r().rect(0, 0, 100, 100, 0xFFFFFF, 0, false);
  r().sprite(clear_, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  r().picture(none, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  r().disc(500, 500, 50, 0xFFFFFF, 0xFFFFFF, 0, false);
  r().end_frame();
  EXPECT_EQ(r().draw_calls(), before);
  r().begin_frame();
  r().sprite(clear_, 1, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  r().end_frame();
  grab();
  EXPECT_EQ(r().draw_calls(), before + 1) << "the visible frame of the same strip is drawn";
  EXPECT_TRUE(near_rgb(px(15, 15), 255, 0, 0));
}

// Runs of the same texture and blend mode are one draw call, across other layers' draws.
TEST_F(GlFinalPassTest, RunsOfOneTextureAreOneDrawCall) {
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  r().end_frame();
  const int before = r().draw_calls();
  r().begin_frame();
  for (int i = 0; i < 20; ++i) {
    r().sprite(grey_, 0, 10 + 70 * i, 10, 1, 1, 0, 0xFFFFFF, 1);
    r().set_layer(Layer::Interface);
    r().rect(10 + 70 * i, 200, 50 + 70 * i, 240, 0xFFFFFF, 1, false);
    r().set_layer(Layer::World);
  }
  r().end_frame();
  EXPECT_EQ(r().draw_calls(), before + 2);
}

// What a room left behind goes after a few seconds undrawn, and comes back when drawn again.
TEST_F(GlFinalPassTest, TexturesNotDrawnForAWhileAreReleased) {
  GLOAM_REQUIRE_GL(*gl_);
  const int room = add_picture("bg_room", 4, 4, [](int, int) { return Rgba8{0, 0, 255, 255}; });
  r().begin_frame();
  r().picture(room, 0, 0, 10, 10, 0, 0xFFFFFF, 1);
  r().sprite(grey_, 0, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
  r().end_frame();
  EXPECT_EQ(r().textures_held(), 2) << "the picture and the sprite";
  for (int i = 0; i < 250; ++i) {
    r().begin_frame();
    r().sprite(grey_, 0, 100, 100, 1, 1, 0, 0xFFFFFF, 1);  // still drawn every frame
    r().end_frame();
  }
  EXPECT_EQ(r().textures_held(), 1) << "the picture no frame drew went, the sprite stayed";
  r().begin_frame();
  r().picture(room, 0, 0, 10, 10, 0, 0xFFFFFF, 1);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(20, 20), 0, 0, 255)) << "and loads again when drawn";
  EXPECT_EQ(r().textures_held(), 2);
}

// After a room change the next frame keeps only what it draws: the last room's pictures go before
// the next room's are uploaded, not seconds later.
TEST_F(GlFinalPassTest, ARoomChangeGivesBackWhatTheNextFrameDoesNotDraw) {
  GLOAM_REQUIRE_GL(*gl_);
  const int left = add_picture("bg_left", 4, 4, [](int, int) { return Rgba8{255, 0, 0, 255}; });
  const int next = add_picture("bg_next", 4, 4, [](int, int) { return Rgba8{0, 255, 0, 255}; });
  r().begin_frame();
  r().picture(left, 0, 0, 10, 10, 0, 0xFFFFFF, 1);
  r().sprite(coded_, 0, 300, 300, 1, 1, 0, 0xFFFFFF, 1);
  r().end_frame();
  EXPECT_EQ(r().textures_held(), 2) << "the picture and the large strip";
  r().forget_previous_scene();
  r().begin_frame();
  r().picture(next, 0, 0, 10, 10, 0, 0xFFFFFF, 1);
  r().sprite(coded_, 0, 300, 300, 1, 1, 0, 0xFFFFFF, 1);  // the strip is drawn on
  r().end_frame();
  grab();
  EXPECT_EQ(r().textures_held(), 2) << "the next picture and the strip; the last picture went";
  EXPECT_TRUE(near_rgb(px(20, 20), 0, 255, 0));
  r().begin_frame();
  r().picture(left, 0, 0, 10, 10, 0, 0xFFFFFF, 1);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(20, 20), 255, 0, 0)) << "drawn again, it loads again";
}

// Large pictures and strips are there in the very frame that first asks for them.
TEST_F(GlFinalPassTest, LargeImagesAreDrawnInTheFrameThatFirstAsksForThem) {
  GLOAM_REQUIRE_GL(*gl_);
  const int wide = add_picture("bg_wide", 1024, 600, [](int x, int) {
    return x < 512 ? Rgba8{0, 0, 255, 255} : Rgba8{255, 255, 0, 255};
  });
  const int strip = add_sprite("spr_big", 2, 600, 500, 0, 0, [](int f, int, int) {
    return f == 0 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 255, 0, 255};
  });
  r().begin_frame();
  r().picture(wide, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  r().sprite(strip, 1, 1100, 0, 1, 1, 0, 0xFFFFFF, 1);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(100, 300), 0, 0, 255));
  EXPECT_TRUE(near_rgb(px(900, 300), 255, 255, 0));
  EXPECT_TRUE(near_rgb(px(1400, 250), 0, 255, 0)) << "the strip's second frame";
  EXPECT_EQ(r().textures_held(), 2);
}

// A picture that turns out broken is logged once and draws nothing, in that frame and after;
// what else the frame drew is there.
TEST_F(GlFinalPassTest, APictureThatFailsToDecodeIsLoggedOnceAndDrawsNothing) {
  GLOAM_REQUIRE_GL(*gl_);
  LogCapture log;
  const std::string bad = dir_.file("bad.png");
  std::ofstream(bad, std::ios::binary) << "not a picture at all";
  const int broken = assets_.add_picture({"bg_broken", bad, 1920, 1080});
  const int grey = add_picture("bg_grey", 4, 4, [](int, int) { return GREY; });
  for (int i = 0; i < 3; ++i) {
    r().begin_frame();
    r().picture(grey, 0, 0, 10, 10, 0, 0xFFFFFF, 1);
    r().picture(broken, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    r().end_frame();
  }
  grab();
  EXPECT_TRUE(near_rgb(px(20, 20), GREY.r, GREY.g, GREY.b)) << "nothing drawn over the grey";
  EXPECT_EQ(log.count("image bg_broken could not be loaded from "), 1);
  EXPECT_EQ(log.count("bad.png: "), 1) << "with the file and the reason";
  EXPECT_EQ(r().textures_held(), 1);
}

}  // namespace
}  // namespace gloam::platform::testing
