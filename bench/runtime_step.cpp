// One whole step of the runtime with 1,000 instances: each has a sprite, animates, runs an alarm
// that re-arms itself, and draws through the default sprite draw into a renderer that does
// nothing. Reports the median time per step.
#include <benchmark/benchmark.h>

#include "platform/assets.h"
#include "runtime/world.h"
#include "../tests/support/world_doubles.h"

namespace {

using namespace gloam;

// Counts the sprites drawn; everything else draws nothing.
class SpriteCounter : public test::NullRenderer {
 public:
  long long sprites = 0;
  void sprite(int, double, double, double, double, double, double, int, double) override {
    ++sprites;
  }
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
  SpriteCounter renderer;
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
