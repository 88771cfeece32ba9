// One whole step of the runtime with 1,000 instances: each has a sprite, animates, runs an alarm
// that re-arms itself, and draws through the default sprite draw into a renderer that does
// nothing. Reports the median time per step.
#include <benchmark/benchmark.h>

#include "platform/assets.h"
#include "runtime/world.h"

namespace {

using namespace gloam;

class NullRenderer : public platform::Renderer {
 public:
  long long sprites = 0;
  void begin_frame() override {}
  void end_frame() override {}
  void set_blend(platform::Blend) override {}
  void set_origin(double, double) override {}
  void sprite(int, double, double, double, double, double, double, int, double) override {
    ++sprites;
  }
  void sprite_part(int, double, double, double, double, double, double, double, double, double, int,
                   double) override {}
  void sprite_stretched(int, double, double, double, double, double, int, double) override {}
  void picture(int, double, double, double, double, int, double) override {}
  void picture_stretched(int, double, double, double, double, int, double) override {}
  void picture_tiled(int, double, double, int, double) override {}
  void text(double, double, std::string_view, const platform::TextStyle&) override {}
  double text_width(std::string_view, const platform::TextStyle&) override { return 0; }
  double text_height(std::string_view, const platform::TextStyle&) override { return 0; }
  void rect(double, double, double, double, int, double, bool) override {}
  void line(double, double, double, double, double, int, double) override {}
  void disc(double, double, double, int, int, double, bool) override {}
  void triangle(double, double, double, double, double, double, int, double, bool) override {}
  void bar(double, double, double, double, double, int, int, int, bool, bool) override {}
  void shader_pass(int, const std::vector<std::pair<std::string, float>>&, std::string_view,
                   int) override {}
  void set_output_size(int, int) override {}
};

// Moves a little every time its alarm fires.
class Busy : public rt::Instance {
 public:
  void on_alarm(int) override {
    x += 1;
    alarm[0] = 5;
  }
};

void BM_RuntimeStep(benchmark::State& state) {
  platform::Assets assets;
  int spr = assets.add_sprite({"spr_bench", "bench.png", 8, 64, 64, 32, 32, {0, 0, 63, 63}});
  NullRenderer renderer;
  rt::World w{rt::Services{&renderer, nullptr, nullptr, nullptr, nullptr, &assets}};
  const rt::Kind* k = rt::register_kind_of<Busy>("bench_Busy", "");
  for (int i = 0; i < state.range(0); ++i) {
    rt::Instance* b = w.create(k, (i * 37) % 1920, (i * 53) % 1080);
    b->sprite_index = spr;
    b->image_speed = 0.25;
    b->depth = i % 17;
    b->alarm[0] = 1 + i % 5;
  }
  for (auto _ : state) w.step();
  state.counters["sprites/step"] =
      benchmark::Counter(static_cast<double>(renderer.sprites) / state.iterations());
}

BENCHMARK(BM_RuntimeStep)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
