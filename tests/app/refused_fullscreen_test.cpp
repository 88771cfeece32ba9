// A full-screen request that the system does not carry out. Under X11 with no window manager,
// and under SDL's offscreen driver, SDL then reports the display's size for a window that kept
// its own; the letter-box and the pointer must follow the window as it really is.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "app/common/gl_driver.h"
#include "app/common/main_loop.h"
#include "platform/assets.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/gl_surface.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_window.h"
#include "runtime/kinds.h"

namespace gloam {
namespace {

constexpr int WIN_W = 800, WIN_H = 450;  // 16:9, so the view fills it edge to edge

// Paints the whole view white.
class WhiteView : public rt::Instance {
 public:
  void on_draw() override {
    rt::world().services().renderer->rect(0, 0, platform::VIEW_W, platform::VIEW_H, 0xFFFFFF, 1,
                                          false);
  }
};

class EveryStepClock : public app::LoopClock {
 public:
  double seconds() override { return now_ += 1.0 / rt::R; }
  void rest() override {}

 private:
  double now_ = 0;
};

// The window's pixel at (x, y) counted from the top, read back from its framebuffer (the
// offscreen window keeps its pixels after the swap).
bool white_at(int x, int y) {
  unsigned char p[4] = {0, 0, 0, 0};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadPixels(x, WIN_H - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return p[0] > 240 && p[1] > 240 && p[2] > 240;
}

TEST(RefusedFullScreen, TheLetterboxAndThePointerFollowTheRealWindow) {
  app::keep_gl_driver_loaded();  // the leak check must see the driver's stacks to leave them out
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  platform::WindowOptions options;
  options.vsync = false;  // shown (the driver only makes a shown window full screen), never waited on
  options.width = WIN_W;
  options.height = WIN_H;
  options.surface_size = platform::gl_surface_size;
  platform::SdlWindow window(options);
  if (!window.ok()) GTEST_SKIP() << "no OpenGL context can be created here";
  platform::Assets assets;
  platform::GlRenderer renderer(assets);
  ASSERT_TRUE(renderer.ok());
  platform::SdlInput input(window.sdl_window(), &window);

  window.set_fullscreen(true);
  int sdl_w = 0, sdl_h = 0;
  SDL_GL_GetDrawableSize(window.sdl_window(), &sdl_w, &sdl_h);
  ASSERT_FALSE(sdl_w == WIN_W && sdl_h == WIN_H)
      << "SDL believes the window took the display's size (what the test is about)";
  EXPECT_EQ(window.width(), WIN_W);
  EXPECT_EQ(window.height(), WIN_H);

  rt::register_kind_of<WhiteView>("test_WhiteView", "");
  rt::World world({&renderer, nullptr, &input, &window, nullptr, &assets});
  world.add_room({"room", {"test_WhiteView"}});
  world.start();
  EveryStepClock clock;
  app::MainLoop loop(world, renderer, window, clock);
  ASSERT_TRUE(loop.frame());
  ASSERT_EQ(loop.frames_shown(), 1);
  // Laid out for SDL's size, the view would miss the window's corners and leave bars.
  for (auto [x, y] : std::vector<std::pair<int, int>>{
           {2, 2}, {WIN_W - 3, 2}, {2, WIN_H - 3}, {WIN_W - 3, WIN_H - 3}, {WIN_W / 2, WIN_H / 2}})
    EXPECT_TRUE(white_at(x, y)) << "the view covers the window at (" << x << ", " << y << ")";

  struct Case {
    int wx, wy;      // a mouse position in the window
    double vx, vy;   // where it points in the view
  };
  const Case cases[] = {{WIN_W / 2, WIN_H / 2, 960, 540}, {0, 0, 0, 0}, {WIN_W, WIN_H, 1920, 1080}};
  for (const Case& c : cases) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = c.wx;
    e.motion.y = c.wy;
    platform::InputState s;
    input.handle(e, s);
    EXPECT_NEAR(s.pointer_x, c.vx, 0.5) << "window (" << c.wx << ", " << c.wy << ")";
    EXPECT_NEAR(s.pointer_y, c.vy, 0.5) << "window (" << c.wx << ", " << c.wy << ")";
  }
  world.shutdown();
}

}  // namespace
}  // namespace gloam
