// Throughput of COMMAND and TRIGGER on strings like the game's content: statements (or condition
// statements) per second, with the debug log collected the way a replay run collects it. Strings
// are cut up once and kept, so all but BM_COMMAND_fresh measure runs of strings already cut.
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/script/fixture.h"

namespace {

using gloam::test::ScriptWorld;

ScriptWorld& bench_world() {
  static ScriptWorld* w = [] {
    auto* world = new ScriptWorld();
    world->object("lamp", "OBJECT,5,5,0,spr_lamp");
    world->object("door", "OBJECT,900,300,0,spr_door");
    return world;
  }();
  return *w;
}

int statements_in(const std::string& s) {
  int n = 1;
  for (char c : s) n += c == ';';
  return n;
}

// A hotspot's command: flags, variables, object changes through the stand-ins, a passing if.
const std::string HOTSPOT =
    "fase=12,1;var=3,2;if=fase@12;probe=obj,lamp,visible,0;probe=sound,play,door_open;"
    "fase=13,1;var=4,7;probe=obj,door,image.index,2";
// A room command with a timer and a nested escaped text.
const std::string ROOM =
    "probe=sound,loop,rain;timer=90,fase@40+1:probe@alarm;if=fase@2;var=1,1;room.loaded=true";
// A condition as doors and menu entries write them.
const std::string CONDITION = "fase=12;var=3,2;obj=lamp,visible,1;item.hold=11;nosuch=1";
const std::string VISITED = "ROOM.visited=0;fase=1;fase=2;var=1,0";

void run_commands(benchmark::State& state, const std::string& command) {
  ScriptWorld& w = bench_world();
  gloam::G().FASE[12] = 1;
  gloam::G().FASE[2] = 1;
  for (auto _ : state) {
    gloam::COMMAND(w.ctl, command);
    gloam::test::probes().clear();
    w.log();
  }
  state.SetItemsProcessed(state.iterations() * statements_in(command));
}

void run_conditions(benchmark::State& state, const std::string& condition) {
  ScriptWorld& w = bench_world();
  gloam::G().FASE[12] = 1;
  gloam::G().VARIABLE[3] = 2;
  int held = 0;
  for (auto _ : state) held += gloam::TRIGGER(w.ctl, condition);
  benchmark::DoNotOptimize(held);
  state.SetItemsProcessed(state.iterations() * statements_in(condition));
}

void BM_COMMAND_hotspot(benchmark::State& s) {
  run_commands(s, HOTSPOT);
}
void BM_COMMAND_room(benchmark::State& s) {
  run_commands(s, ROOM);
}
void BM_TRIGGER_condition(benchmark::State& s) {
  run_conditions(s, CONDITION);
}
void BM_TRIGGER_visited(benchmark::State& s) {
  run_conditions(s, VISITED);
}

// Strings content builds as it runs (a timer's text, a view=goto): every run is of a string the
// cache has not seen, so this is the cost of cutting it up as well as running it.
void BM_COMMAND_fresh(benchmark::State& s) {
  ScriptWorld& w = bench_world();
  long n = 0;
  for (auto _ : s) {
    gloam::COMMAND(w.ctl, HOTSPOT + ";var=5," + std::to_string(n++));
    gloam::test::probes().clear();
    w.log();
  }
  s.SetItemsProcessed(s.iterations() * (statements_in(HOTSPOT) + 1));
}

// A long string: the cost per statement must not grow with the length.
void BM_COMMAND_long(benchmark::State& s) {
  std::string text;
  for (int i = 0; i < s.range(0); ++i) text += "var=3,2;";
  run_commands(s, text);
}

BENCHMARK(BM_COMMAND_hotspot);
BENCHMARK(BM_COMMAND_room);
BENCHMARK(BM_COMMAND_fresh);
BENCHMARK(BM_TRIGGER_condition);
BENCHMARK(BM_TRIGGER_visited);
BENCHMARK(BM_COMMAND_long)->Arg(10)->Arg(1000)->Arg(100000);

}  // namespace
