// Cost of a full 1080p frame through the GL renderer on the machine's GL (llvmpipe in CI):
// an empty frame, a frame of 500 sprites over a tiled background that all move by a pixel every
// frame (the world drawn whole), and the same 500 sprites standing still (the world kept, only
// the final pass drawn). Each reports the median milliseconds per frame, its ratio to the empty
// one and the GL draw calls a frame took. Then the final pass alone over a still world: the
// film grain, the grain and a pass that only darkens by the place (a vignette, written as its
// factor), and the same pass computed by the pixel.
#include <SDL_image.h>
#include <sys/resource.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  int grain = -1, factor_pass = -1, pixel_pass = -1, map = -1;
  // Left by BM_EmptyFrame for BM_Frame500Sprites to divide by; 0 means no empty frame has been
  // measured yet.
  double empty_median_ms = 0;
};

// RGBA32 names the order of the bytes in memory, so on a little-endian machine the value pixel
// returns reads 0xAABBGGRR. Rows are reached through pitch because SDL may pad them.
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
    // Film grain: a 256 × 256 frame of soft speckles; a map that darkens toward the edges.
    write_png(sc.dir + "/grain.png", 256, 256, [](int x, int y) -> Uint32 {
      const Uint32 h = (static_cast<Uint32>(x) * 0x9E3779B1u) ^ (static_cast<Uint32>(y) * 0x85EBCA77u);
      const Uint32 v = (h >> 13) & 0x3F;
      return (v << 24) | (v << 16) | (v << 8) | v;
    });
    write_png(sc.dir + "/map.png", 64, 36, [](int x, int y) -> Uint32 {
      const double d = std::hypot((x - 31.5) / 32, (y - 17.5) / 18);
      const auto v = static_cast<Uint32>(255 * std::clamp(1.2 - d * 0.6, 0.0, 1.0));
      return 0xFF000000u | (v << 16) | (v << 8) | v;
    });
    SpriteAsset g;
    g.name = "spr_grain", g.file = sc.dir + "/grain.png", g.frames = 1, g.width = g.height = 256;
    sc.grain = sc.assets.add_sprite(g);
    sc.map = sc.assets.add_picture({"bg_map", sc.dir + "/map.png", 64, 36});
    const std::string factor =
        "uniform sampler2D s_map;\n"
        "vec3 pass_factor(vec2 uv) { return texture(s_map, uv).rgb * vec3(0.9, 0.95, 1.0); }\n"
        "vec3 pass_color(vec3 c, vec2 uv) { return c * pass_factor(uv); }\n";
    std::string by_pixel = factor;
    for (size_t at; (at = by_pixel.find("pass_factor")) != std::string::npos;)
      by_pixel.replace(at, 11, "darkening");
    std::ofstream(sc.dir + "/factor.frag") << factor;
    std::ofstream(sc.dir + "/by_pixel.frag") << by_pixel;
    sc.factor_pass = sc.assets.add_shader({"factor", "", sc.dir + "/factor.frag"});
    sc.pixel_pass = sc.assets.add_shader({"by_pixel", "", sc.dir + "/by_pixel.frag"});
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

// Takes a copy, so the caller's samples keep their order. With an even count it returns the upper
// of the two middle values: 3 for {1, 2, 3, 4}.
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
    // The benchmarks are registered with UseManualTime, so this figure, in seconds, is what the
    // library counts; ms keeps the same figure in milliseconds for the median.
    state.SetIterationTime(dt.count());
    ms.push_back(dt.count() * 1000);
  }
  return ms;
}

void BM_EmptyFrame(benchmark::State& state) {
  if (!scene().gl->ok()) return state.SkipWithError("no OpenGL context");
  std::vector<double> ms = run_frames(state, [](GlRenderer&) {});
  // The library may call the function several times with growing iteration counts; each call
  // overwrites the value, so the last one stands.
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

double process_cpu_ms() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
          static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
}

// A still world (drawn once), then only the final pass into a 1920 × 1080 window, as the game
// shows it: the grain moving every frame, and the pass of the case.
void BM_FinalPass(benchmark::State& state) {
  Scene& sc = scene();
  if (!sc.gl->ok()) return state.SkipWithError("no OpenGL context");
  GlRenderer& r = sc.gl->renderer();
  r.keep_frames(false);
  r.set_output_size(VIEW_W, VIEW_H);
  const int pass = state.range(0) == 1 ? sc.factor_pass : state.range(0) == 2 ? sc.pixel_pass : -1;
  long n = 0;
  const double cpu0 = process_cpu_ms();
  std::vector<double> ms = run_frames(state, [&](GlRenderer& rr) {
    rr.picture_tiled(sc.picture, 0, 0, 0xFFFFFF, 1);
    rr.grain(sc.grain, 0, static_cast<double>((n * 37) % 256), static_cast<double>((n * 91) % 256),
             0.6);
    ++n;
    if (pass >= 0) rr.shader_pass(pass, {}, "s_map", sc.map);
  });
  r.keep_frames(true);
  // The CPU of every thread (software GL's too) per frame: less bent by a busy machine than the
  // wall time.
  state.counters["cpu_ms"] = (process_cpu_ms() - cpu0) / std::max<size_t>(1, ms.size());
  state.counters["median_ms"] = median(ms);
  state.counters["final_draws"] = r.frame_draw_calls();
  state.SetLabel(state.range(0) == 0   ? "grain"
                 : state.range(0) == 1 ? "grain, darkening pass as a factor"
                                       : "grain, darkening pass by the pixel");
}

BENCHMARK(BM_EmptyFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Frame500SpritesMoving)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Frame500SpritesStill)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FinalPass)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
}  // namespace gloam::platform
