// Post-process passes over the finished frame, the letter-boxed copy into the window, and the
// same drawing on a GLES 3.0 context.
#include <gtest/gtest.h>

#include "platform/fixtures/gl_fixture.h"

namespace gloam::platform::testing {
namespace {

// Fills the frame with one colour given by three float uniforms.
constexpr const char* FILL = R"(
uniform float u_r;
uniform float u_g;
uniform float u_b;
vec3 pass_color(vec3 c, vec2 uv) { return vec3(u_r, u_g, u_b); }
)";

// Turns black into white, so a pass that ran over an untouched black frame shows as 255 in every
// channel.
constexpr const char* INVERT = R"(
vec3 pass_color(vec3 c, vec2 uv) { return 1.0 - c; }
)";

// Shows the sampler's picture over the whole frame, and the frame itself in the left half.
constexpr const char* SAMPLE = R"(
uniform sampler2D sampler0;
vec3 pass_color(vec3 c, vec2 uv) { return uv.x < 0.5 ? c : texture(sampler0, uv).rgb; }
)";

// SetUp only registers the assets. Each test calls start() itself, because the GLES test needs
// start(true).
class GlPassesTest : public GlFixture {
 protected:
  void SetUp() override {
    fill_ = add_shader("fill", FILL);
    invert_ = add_shader("invert", INVERT);
    sample_ = add_shader("sample", SAMPLE);
    broken_ = add_shader("broken", "this is not GLSL");
    // The path points to a file that SetUp never writes, so this shader fails at reading, where
    // broken_ has source text that fails at compiling.
    missing_ = assets_.add_shader({"missing", "", dir_.file("nowhere.frag")});
    // Top half red, bottom half blue.
    picture_ = add_picture("bg_halves", 8, 8, [](int, int y) {
      return y < 4 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 0, 255, 255};
    });
  }
  // Adds a pass without a sampler: the sampler name is empty and the picture index is -1.
  void fill_pass(float r, float g, float b) {
    gl_->renderer().shader_pass(fill_, {{"u_r", r}, {"u_g", g}, {"u_b", b}}, "", -1);
  }

  int fill_ = -1, invert_ = -1, sample_ = -1, broken_ = -1, missing_ = -1, picture_ = -1;
};

TEST_F(GlPassesTest, PassesRunInOrderEachOnThePreviousResult) {
  start();
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  // Inverting 0.2, 0.4, 0.6 gives 0.8, 0.6, 0.4, which is 204, 153, 102 in bytes.
  fill_pass(0.2f, 0.4f, 0.6f);
  r().shader_pass(invert_, {}, "", -1);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(500, 500), 204, 153, 102));

  r().begin_frame();
  // In the other order the fill overwrites whatever the inversion left, so its own colour comes
  // out: 51, 102, 153. The two halves together pin the order.
  r().shader_pass(invert_, {}, "", -1);
  fill_pass(0.2f, 0.4f, 0.6f);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(500, 500), 51, 102, 153));
}

TEST_F(GlPassesTest, PassesBelongToOneFrame) {
  start();
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  r().shader_pass(invert_, {}, "", -1);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(10, 10), 255, 255, 255));
  // An empty second frame must stay black. If the pass of the first frame were kept, it would turn
  // white again.
  r().begin_frame();
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(10, 10), 0, 0, 0));
}

TEST_F(GlPassesTest, SamplerPictureIsOnItsOwnUnitTheRightWayUp) {
  start();
  GLOAM_REQUIRE_GL(*gl_);
  r().begin_frame();
  r().rect(0, 0, 1920, 1080, 0x00FF00, 1, false);
  // At x = 100, uv.x is about 0.05 and the shader returns the frame; at x = 1500 it is about 0.78
  // and the picture shows. A picture bound over the frame's unit would spoil the left half, and a
  // flipped one would swap red and blue.
  r().shader_pass(sample_, {}, "sampler0", picture_);
  r().end_frame();
  grab();
  EXPECT_TRUE(near_rgb(px(100, 100), 0, 255, 0)) << "the frame on unit 0";
  EXPECT_TRUE(near_rgb(px(1500, 100), 255, 0, 0)) << "the picture's top at the top";
  EXPECT_TRUE(near_rgb(px(1500, 1000), 0, 0, 255));
}

TEST_F(GlPassesTest, ABrokenOrMissingShaderIsLoggedOnceAndSkipped) {
  start();
  GLOAM_REQUIRE_GL(*gl_);
  LogCapture log;
  // Two frames, so that a message written once per frame would be counted twice and fail the test.
  for (int i = 0; i < 2; ++i) {
    r().begin_frame();
    r().rect(0, 0, 100, 100, 0xFFFFFF, 1, false);
    r().shader_pass(broken_, {}, "", -1);
    r().shader_pass(missing_, {}, "", -1);
    r().shader_pass(-1, {}, "", -1);
    // The uniform, the sampler and the picture index are all unknown, yet the pass itself must
    // still run.
    r().shader_pass(invert_, {{"u_not_there", 1}}, "nor_this", 1234);
    r().end_frame();
  }
  grab();
  // The white square is inverted to black here and the black background to white below, which
  // shows that exactly one inversion took effect.
  EXPECT_TRUE(near_rgb(px(50, 50), 0, 0, 0)) << "only the good pass ran";
  EXPECT_TRUE(near_rgb(px(150, 150), 255, 255, 255));
  EXPECT_EQ(log.count("shader broken"), 1);
  EXPECT_EQ(log.count("shader missing"), 1);
}

// The offscreen window's framebuffer keeps its pixels after the swap, so the letter-boxed copy
// can be read back from it.
TEST_F(GlPassesTest, TheFrameIsLetterBoxedIntoTheWindow) {
  start();
  GLOAM_REQUIRE_GL(*gl_);
  r().set_output_size(1280, 960);  // 4:3: bars of 120 above and below a 1280 × 720 view
  r().begin_frame();
  r().rect(0, 0, 1920, 1080, 0x00FF00, 1, false);
  r().rect(0, 0, 960, 540, 0x0000FF, 1, false);  // top-left quarter red
  r().end_frame();
  std::vector<unsigned char> window(1280 * 960 * 4);
  // glReadPixels reads the framebuffer that is bound, so the window's own, number 0, has to be
  // bound first.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadPixels(0, 0, 1280, 960, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
  auto at = [&](int x, int y_from_top) {
    // OpenGL returns the bottom row first, so the row is counted from the other end: 60 from the
    // top is row 899 of the buffer.
    const unsigned char* p = &window[(static_cast<size_t>(959 - y_from_top) * 1280 + x) * 4];
    return Rgba8{p[0], p[1], p[2], p[3]};
  };
  EXPECT_TRUE(near_rgb(at(640, 60), 0, 0, 0)) << "top bar";
  EXPECT_TRUE(near_rgb(at(640, 900), 0, 0, 0)) << "bottom bar";
  // The view is scaled by 2/3, so window (100, 130) is 10 below the bar and shows frame pixel
  // (150, 15), inside the red quarter. Window (100, 830) shows frame row 1065, far below it.
  EXPECT_TRUE(near_rgb(at(100, 130), 255, 0, 0)) << "the view's top-left below the bar";
  EXPECT_TRUE(near_rgb(at(1200, 130), 0, 255, 0));
  EXPECT_TRUE(near_rgb(at(100, 830), 0, 255, 0)) << "the view's bottom above the bar";
}

TEST_F(GlPassesTest, DrawingAndPassesWorkOnGles) {
  start(true);
  GLOAM_REQUIRE_GL(*gl_);
  // The context that was created can still be a desktop one, and the test would then prove nothing
  // about GLES.
  if (!gl_->window().gles()) GTEST_SKIP() << "no GLES 3.0 context here";
  add_font("font_default", 24);
  LogCapture log;
  r().begin_frame();
  r().rect(0, 0, 200, 200, 0x0000FF, 1, false);
  r().text(300, 300, "GLES", TextStyle{});
  r().shader_pass(invert_, {}, "", -1);
  r().end_frame();
  grab();
  // Any message at all fails the test, so a shader that does not compile on GLES is noticed even
  // if the pixels happen to match.
  EXPECT_TRUE(log.take().empty());
  // The red square becomes cyan and the black background white, so both the drawing and the pass
  // are covered.
  EXPECT_TRUE(near_rgb(px(100, 100), 0, 255, 255));
  EXPECT_TRUE(near_rgb(px(1000, 1000), 255, 255, 255));
  EXPECT_GT(r().text_width("GLES", TextStyle{}), 40);
}

}  // namespace
}  // namespace gloam::platform::testing
