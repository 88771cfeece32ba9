// Cost of a full 1080p frame through the GL renderer on the machine's GL (llvmpipe in CI):
// an empty frame, a frame of 500 sprites over a tiled background that all move by a pixel every
// frame (the world drawn whole), and the same 500 sprites standing still (the world kept, only
// the final pass drawn). Each reports the median milliseconds per frame, its ratio to the empty
// one and the GL draw calls a frame took.
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/offscreen.h"

namespace gloam::platform {

namespace {

struct Scene {
  std::string dir;
  Assets assets;
  std::unique_ptr<OffscreenGl> gl;
  int sprite = -1, picture = -1;
  double empty_median_ms = 0;
};

bool write_png(const std::string& path, int w, int h, Uint32 (*pixel)(int, int)) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = pixel(x, y);
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

Scene& scene() {
  static Scene s = [] {
    Scene sc;
    sc.dir = (std::filesystem::temp_directory_path() / "gloam_bench_gl").string();
    std::filesystem::create_directories(sc.dir);
    // Four 64 × 64 frames of a soft blob, and a 128 × 128 tile.
    write_png(sc.dir + "/blob.png", 256, 64, [](int x, int y) -> Uint32 {
      double d = std::hypot(x % 64 - 31.5, y - 31.5) / 32;
      auto a = static_cast<Uint32>(255 * std::clamp(1 - d, 0.0, 1.0));
      return 0x00C0E0FFu | (a << 24);
    });
    write_png(sc.dir + "/tile.png", 128, 128, [](int x, int y) -> Uint32 {
      return ((x / 16 + y / 16) % 2) ? 0xFF303030u : 0xFF202020u;
    });
    SpriteAsset a;
    a.name = "spr_blob", a.file = sc.dir + "/blob.png", a.frames = 4, a.width = 64, a.height = 64;
    a.xorigin = a.yorigin = 32;
    sc.sprite = sc.assets.add_sprite(a);
    sc.picture = sc.assets.add_picture({"bg_tile", sc.dir + "/tile.png", 128, 128});
    sc.gl = std::make_unique<OffscreenGl>(sc.assets);
    return sc;
  }();
  return s;
}

void draw_sprites(GlRenderer& r, int sprite, int n, double shift) {
  for (int i = 0; i < n; ++i) {
    double x = (i * 97) % VIEW_W + shift, y = (i * 61) % VIEW_H;
    r.sprite(sprite, i % 4, x, y, 1 + (i % 3) * 0.25, 1 + (i % 3) * 0.25, (i * 7) % 360, 0xFFFFFF,
             0.9);
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// glFinish makes the frame's GL work part of its time rather than of the next frame's.
template <class Draw>
std::vector<double> run_frames(benchmark::State& state, Draw draw) {
  GlRenderer& r = scene().gl->renderer();
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    r.begin_frame();
    draw(r);
    r.end_frame();
    glFinish();
    std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
    state.SetIterationTime(dt.count());
    ms.push_back(dt.count() * 1000);
  }
  return ms;
}

void BM_EmptyFrame(benchmark::State& state) {
  if (!scene().gl->ok()) return state.SkipWithError("no OpenGL context");
  std::vector<double> ms = run_frames(state, [](GlRenderer&) {});
  scene().empty_median_ms = median(ms);
  state.counters["median_ms"] = scene().empty_median_ms;
}

void sprite_frames(benchmark::State& state, bool moving) {
  Scene& sc = scene();
  if (!sc.gl->ok()) return state.SkipWithError("no OpenGL context");
  int draws_before = sc.gl->renderer().draw_calls();
  long n = 0;
  std::vector<double> ms = run_frames(state, [&](GlRenderer& r) {
    const double shift = moving ? static_cast<double>(n++ % 2) : 0;
    r.picture_tiled(sc.picture, shift, 0, 0xFFFFFF, 1);
    draw_sprites(r, sc.sprite, 500, shift);
  });
  double m = median(ms);
  state.counters["median_ms"] = m;
  if (sc.empty_median_ms > 0) state.counters["ratio_to_empty"] = m / sc.empty_median_ms;
  state.counters["gl_draws_per_frame"] =
      static_cast<double>(sc.gl->renderer().draw_calls() - draws_before) /
      std::max<size_t>(1, ms.size());
}

void BM_Frame500SpritesMoving(benchmark::State& state) {
  sprite_frames(state, true);
}

void BM_Frame500SpritesStill(benchmark::State& state) {
  sprite_frames(state, false);
}

BENCHMARK(BM_EmptyFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Frame500SpritesMoving)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Frame500SpritesStill)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace gloam::platform
