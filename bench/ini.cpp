// Reading and writing an INI file whose one section holds N keys (N = 1,000, 10,000, 100,000):
// writing the keys, the text, parsing it back. The cost should grow with N, not with N squared.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/files.h"

namespace {

using gloam::platform::Ini;

Ini filled(int n) {
  Ini ini;
  for (int i = 0; i < n; ++i) ini.write("ROOM", "k" + std::to_string(i), std::to_string(i));
  return ini;
}

void BM_IniWriteKeys(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(filled(n));
  state.SetComplexityN(n);
}
BENCHMARK(BM_IniWriteKeys)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

void BM_IniParseText(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string text = filled(n).text();
  for (auto _ : state) {
    Ini ini;
    ini.parse(text);
    benchmark::DoNotOptimize(ini.read("ROOM", "k" + std::to_string(n - 1)));
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_IniParseText)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

void BM_IniText(benchmark::State& state) {
  const Ini ini = filled(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ini.text());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IniText)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

}  // namespace
