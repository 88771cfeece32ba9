// The atmosphere layers drawn by the real OpenGL renderer: the flashlight square in a dark room
// and the two shader passes, checked on the pixels of the saved frames.
#include <SDL_image.h>

#include <cmath>
#include <string>

#include "frontend/fe_fixture.h"

namespace gloam::fetest {
namespace {

struct Frame {
  SDL_Surface* s = nullptr;
  explicit Frame(const std::string& path) {
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Frame() { SDL_FreeSurface(s); }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  bool ok() const { return s && s->w == 1920 && s->h == 1080; }
  const unsigned char* at(int x, int y) const {
    return static_cast<const unsigned char*>(s->pixels) + y * s->pitch + x * 4;
  }
  double luma(int x, int y) const {
    const unsigned char* p = at(x, y);
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
  }
  // Mean and spread of the brightness over a grid of samples.
  void stats(double& mean, double& spread) const {
    double sum = 0, sq = 0;
    int n = 0;
    for (int y = 5; y < 1080; y += 37)
      for (int x = 5; x < 1920; x += 41, ++n) {
        const double l = luma(x, y);
        sum += l, sq += l * l;
      }
    mean = sum / n;
    spread = std::sqrt(std::max(0.0, sq / n - mean * mean));
  }
};

class Screens : public Game {
 protected:
  void SetUp() override {
    Game::SetUp();
    content("cellar", room("Cellar", json::array({{{"type", "oBackground"},
                                                   {"x", 0},
                                                   {"y", 0},
                                                   {"background", "room"},
                                                   {"scale", 1.0001}}})));
  }
  std::string shot(const std::string& name) const { return (fs::path(out.path()) / name).string(); }
  test::TempDir out;
};

TEST_F(Screens, FlashlightSquareAndShaderPasses) {
  const std::string enter =
      "run room=cellar\nuntil controller.ROOM_LOADED==1 10\nuntil controller.FX==\"\" 400\nstep "
      "2\n";
  test::ReplayResult r = play(
      enter + "screenshot " + shot("plain.png") + "\n" +
          "run shader=hiContrast,1\nstep\nscreenshot " + shot("hi.png") + "\n" +
          "run shader=hiContrast,0;shader=vignette,1\nstep\nscreenshot " + shot("vig.png") + "\n" +
          "run shader=hiContrast,1\nstep\nscreenshot " + shot("both.png") + "\n" +
          "run shader=hiContrast,0;shader=vignette,0;light=0;flashlight=1\nmouse 960 540\nstep 2\n"
          "screenshot " +
          shot("beam.png") + "\n",
      {.render_gl = true});
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  Frame plain(shot("plain.png")), hi(shot("hi.png")), vig(shot("vig.png")), both(shot("both.png")),
      beam(shot("beam.png"));
  ASSERT_TRUE(plain.ok() && hi.ok() && vig.ok() && both.ok() && beam.ok()) << r.describe();

  double pm, ps, hm, hs, bm, bs;
  plain.stats(pm, ps);
  hi.stats(hm, hs);
  both.stats(bm, bs);
  EXPECT_GT(ps, 10) << "the test picture has contrast to work on";
  EXPECT_GT(hs, ps * 1.3) << "high contrast spreads the tones";

  // The vignette darkens the corners and leaves the middle about as it was.
  EXPECT_LT(vig.luma(20, 20), plain.luma(20, 20) * 0.5);
  EXPECT_LT(vig.luma(1900, 1060), plain.luma(1900, 1060) * 0.5);
  EXPECT_NEAR(vig.luma(960, 540), plain.luma(960, 540), plain.luma(960, 540) * 0.15 + 3);
  // Both: the vignette over the high contrast.
  EXPECT_LT(both.luma(20, 1060), hi.luma(20, 1060) * 0.6 + 1);
  EXPECT_GT(bs, ps);

  // The beam: the room through the flashlight's clear middle, black all around it. The picture
  // is a mask: its warm pixels never show, so the square's rim meets the darkness seamlessly.
  for (auto [x, y] : {std::pair{960, 540}, {800, 450}, {1100, 640}})
    EXPECT_NEAR(beam.luma(x, y), plain.luma(x, y), 3) << "lit: " << x << "," << y;
  for (auto [x, y] : {std::pair{100, 100}, {960, 60}, {960, 1000}, {400, 540}, {1500, 540}})
    EXPECT_LT(beam.luma(x, y), 8) << x << "," << y;
  for (auto [x, y] : {std::pair{540, 120}, {1380, 960}, {545, 540}, {1378, 300}})
    EXPECT_LT(beam.luma(x, y), 2) << "the square's masked rim: " << x << "," << y;
}

}  // namespace
}  // namespace gloam::fetest
