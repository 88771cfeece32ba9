// The SDL window: its GL context, size, caption, full screen and the frame-rate measure.
#include "platform/sdl/sdl_window.h"

#include <gtest/gtest.h>

#include "platform/gl/gl_surface.h"

namespace gloam::platform {
namespace {

TEST(FpsMeterTest, CountsTheFramesOfTheLastSecond) {
  struct Case {
    int frames;          // frames at a fixed interval from t = 0
    std::uint64_t step;  // ms between frames
    std::uint64_t at;    // when fps is read
    double fps;
  };
  const Case cases[] = {
      {0, 16, 0, 0},        // nothing drawn yet
      {120, 20, 2380, 50},  // 50 frames a second, read at the last one
      {30, 10, 299, 30},    // 30 frames in the first 0.3 s, all inside the window
      {60, 10, 1589, 1},    // read long after: only the frame at 590 ms is recent
      {60, 10, 5000, 0},    // stopped drawing: nothing in the last second
  };
  for (const Case& c : cases) {
    FpsMeter m;
    for (int i = 0; i < c.frames; ++i) m.frame(static_cast<std::uint64_t>(i) * c.step);
    EXPECT_NEAR(m.fps(c.at), c.fps, 1) << c.frames << " frames every " << c.step << " ms";
  }
}

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowOptions o;
    o.hidden = true;
    o.caption = "gloam test";
    o.surface_size = gl_surface_size;
    window_ = std::make_unique<SdlWindow>(o);
    if (!window_->ok()) GTEST_SKIP() << "no OpenGL context can be created here";
  }
  std::unique_ptr<SdlWindow> window_;
};

TEST_F(SdlWindowTest, OpensAt1280By720WithACurrentContext) {
  EXPECT_EQ(window_->width(), 1280);
  EXPECT_EQ(window_->height(), 720);
  EXPECT_EQ(SDL_GL_GetCurrentContext() != nullptr, true);
  EXPECT_EQ(window_->caption(), "gloam test");
  EXPECT_FALSE(window_->fullscreen());
  EXPECT_EQ(window_->fps(), 0);
}

TEST_F(SdlWindowTest, SizeCaptionAndFullScreenChange) {
  // The offscreen driver's surface never changes size, so the request is read back from SDL.
  int w = 0, h = 0;
  window_->set_size(800, 600);
  SDL_GetWindowSize(window_->sdl_window(), &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  window_->set_size(0, -5);  // nonsense sizes are ignored
  SDL_GetWindowSize(window_->sdl_window(), &w, &h);
  EXPECT_EQ(w, 800);
  window_->set_caption("Corridor");
  EXPECT_EQ(window_->caption(), "Corridor");
  EXPECT_STREQ(SDL_GetWindowTitle(window_->sdl_window()), "Corridor");
  window_->set_fullscreen(true);
  EXPECT_TRUE(window_->fullscreen());
  EXPECT_NE(SDL_GetWindowFlags(window_->sdl_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  window_->set_fullscreen(false);
  EXPECT_FALSE(window_->fullscreen());
}

TEST_F(SdlWindowTest, FramesDoneCountTowardsFps) {
  for (int i = 0; i < 5; ++i) window_->frame_done();
  EXPECT_EQ(window_->fps(), 5);
}

}  // namespace
}  // namespace gloam::platform
