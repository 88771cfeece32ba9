// A sprite strip kept at half the size it is drawn at, played in a room beside its full-size
// twin: the game measures, collides and draws both alike, so content never knows which is which.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>

#include "rooms/room_replay.h"

namespace gloam::testing {
namespace {

// A figure of two colours on a clear ground, one frame at `scale` of its drawn 40 × 60 pixels:
// drawn columns 8..19 red-orange and 20..31 blue, rows 10..59; everything else clear.
bool write_figure(const std::string& path, double scale) {
  const int w = static_cast<int>(40 * scale), h = static_cast<int>(60 * scale);
  SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!img) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* px = static_cast<unsigned char*>(img->pixels) + y * img->pitch + x * 4;
      const double dx = (x + 0.5) / scale, dy = (y + 0.5) / scale;  // the drawn pixel it holds
      const bool in = dx >= 8 && dx < 32 && dy >= 10;
      const bool left = dx < 20;
      px[0] = in && left ? 230 : 0;
      px[1] = in && left ? 120 : 0;
      px[2] = in && !left ? 220 : 0;
      px[3] = in ? 255 : 0;
    }
  const bool ok = IMG_SavePNG(img, path.c_str()) == 0;
  SDL_FreeSurface(img);
  return ok;
}

// Into the room, past its title card.
const std::string ENTER =
    "run room=hall\nuntil controller.ROOM_LOADED==1 400\nuntil controller.FX==\"\" 400\nstep 2\n";

class StoredSprite : public RoomReplay {
 protected:
  void SetUp() override {
    RoomReplay::SetUp();
    ASSERT_TRUE(write_figure(assets / "full.png", 1));
    ASSERT_TRUE(write_figure(assets / "half.png", 0.5));
    json manifest;
    std::ifstream(assets / "manifest.json") >> manifest;
    // no size and no box given: both are measured from the pixels
    manifest["sprites"]["spr_full"] = {{"file", "full.png"}, {"origin", {20, 56}}};
    manifest["sprites"]["spr_half"] = {{"file", "half.png"}, {"origin", {20, 56}}, {"stored", 0.5}};
    std::ofstream(assets / "manifest.json") << manifest.dump(1);
    content("hall", room("Hall", json::array({
                                     spot("full", 500, 400, {{"sprite", "full"}, {"scale", 2}}),
                                     spot("half", 1000, 400, {{"sprite", "half"}, {"scale", 2}}),
                                 })));
  }
  static json instance(const json& dump, const std::string& id) {
    for (const auto& i : dump["instances"])
      if (i.value("ID", "") == id) return i;
    return nullptr;
  }
};

TEST_F(StoredSprite, KeepsItsDrawnBoxInTheDump) {
  test::ReplayResult r = play(ENTER + "dump\n");
  ASSERT_FALSE(r.dumps.empty());
  const json full = instance(r.last(), "full"), half = instance(r.last(), "half");
  ASSERT_TRUE(full.is_object() && half.is_object()) << r.last()["instances"];
  // drawn box 8..31 × 10..59 about the origin (20, 56), twice as large: x 476..500+24, y 308..408
  EXPECT_EQ(full["bbox"], json({476, 308, 524, 408}));
  const json& b = half["bbox"];
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[0].get<double>() - 500, 476);
  EXPECT_EQ(b[1], 308);
  EXPECT_EQ(b[2].get<double>() - 500, 524);
  EXPECT_EQ(b[3], 408);
}

TEST_F(StoredSprite, DrawsAtTheSamePlaceAndSizeAsItsTwin) {
  const std::string shot = assets / "shot.png";
  test::ReplayResult r =
      test::run_replay(ENTER + "screenshot " + shot + "\n",
                       {.data = data.path(), .assets = assets.path(), .render_gl = true});
  if (r.exit_code != 0 && r.err.find("OpenGL") != std::string::npos)
    GTEST_SKIP() << "no offscreen GL context on this machine";
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  SDL_Surface* raw = IMG_Load(shot.c_str());
  ASSERT_NE(raw, nullptr) << shot;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  auto at = [&](int x, int y) {
    const auto* p = static_cast<const unsigned char*>(s->pixels) + y * s->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  int differing = 0, figure = 0;
  for (int y = 300; y < 416; y += 3)
    for (int x = 468; x < 532; x += 3) {
      const auto a = at(x, y), b = at(x + 500, y);
      figure += a[0] > 200 || a[2] > 200;
      // the twin's edges may blend a little differently; its inside and its outline may not
      differing +=
          std::abs(a[0] - b[0]) > 40 || std::abs(a[1] - b[1]) > 40 || std::abs(a[2] - b[2]) > 40;
    }
  EXPECT_GT(figure, 100) << "the full-size figure is on the screenshot";
  EXPECT_LE(differing, 4) << "pixels where the half-stored twin differs";
  EXPECT_GT(at(1000 - 20, 380)[0], 200) << "red-orange left of the origin";
  EXPECT_GT(at(1000 + 20, 380)[2], 200) << "blue right of it";
  EXPECT_LT(at(1000 + 30, 380)[2], 100) << "the figure ends 24 drawn pixels right of it";
  SDL_FreeSurface(s);
}

}  // namespace
}  // namespace gloam::testing
