// Frames of the real OpenGL renderer: the open inventory with a few items and the HUD with the
// gun in hand, saved under the build folder (inventory_*.png) for a person to look at, and
// checked at a few pixels that only the right layout colours.
#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "inventory_fixture.h"

namespace gloam::invtest {
namespace {

struct Rgb {
  int r, g, b;
};

// The pixel at (x, y) of a saved frame.
bool pixel(const std::string& file, int x, int y, Rgb& out) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return false;
  const auto* p = static_cast<const unsigned char*>(s->pixels) + y * s->pitch + x * 4;
  out = {p[0], p[1], p[2]};
  SDL_FreeSurface(s);
  return true;
}

std::string shot_path(const std::string& name) {
  return std::string(GLOAM_BUILD_DIR) + "/inventory_" + name + ".png";
}

class Screenshots : public ::testing::Test {
 protected:
  void SetUp() override {
    s.db(database());
    s.room_file("hall", room("hall", json::array()));
  }
  Scenario s;
};

TEST_F(Screenshots, OpenInventoryWithItems) {
  const std::string file = shot_path("screen");
  auto r = s.run(Scenario::enter("hall") +
                     "run item=add,20\nrun item=add,21\nrun item=add,22\nrun item=add,30\n"
                     "step 200\nrun menu=close\nmouse 444 694\nclick\nmouse 563 700\nstep 2\n"
                     "screenshot " +
                     file + "\n",
                 true);
  Rgb px{};
  ASSERT_TRUE(pixel(file, 1000, 20, px)) << r.describe();
  EXPECT_GT(px.r + px.g + px.b, 0) << "the backdrop covers the view";
  ASSERT_TRUE(pixel(file, 390, 700, px));
  EXPECT_EQ(px.r, 61) << "a grid square's purple outline";
  EXPECT_EQ(px.b, 104);
  ASSERT_TRUE(pixel(file, 444, 694, px));
  EXPECT_GT(px.b, px.r) << "the rope's icon (blue) in slot 0";
}

TEST_F(Screenshots, HudWithTheGunInHand) {
  const std::string file = shot_path("gun_hud");
  auto r = s.run(Scenario::enter("hall") +
                     "run item=add,11\nrun item=add,20\nstep 200\nwheel up\nstep\nclick right\n"
                     "mouse 1200 600\nstep 10\nscreenshot " +
                     file + "\n",
                 true);
  Rgb px{};
  ASSERT_TRUE(pixel(file, 1200, 600 + 30, px)) << r.describe();
  EXPECT_GT(px.r, 100) << "the crosshair (red) at the pointer";
  ASSERT_TRUE(pixel(file, 415, 1040, px));
  EXPECT_GT(px.r, 100) << "the first round";
  EXPECT_GT(px.g, 100);
  ASSERT_TRUE(pixel(file, 1830, 50, px));
  EXPECT_GT(px.g, 100) << "the radar (green)";
}

}  // namespace
}  // namespace gloam::invtest
