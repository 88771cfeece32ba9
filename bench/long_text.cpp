// One step of the shipped game, drawn on the headless backends (text measured with the real
// fonts), while an info text or a title shows: 60 characters of it, or a megabyte. What can
// show of a text is what is laid out and drawn, so both cost about the same.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/system/game.h"
#include "controller/state.h"
#include "platform/headless/backends.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "script/script.h"

namespace {

using namespace gloam;

std::string words(size_t bytes) {
  std::string out;
  for (int i = 0; out.size() < bytes; ++i) out += "word" + std::to_string(i % 10) + " ";
  out.pop_back();
  return out;
}

class ShippedGame {
 public:
  ShippedGame() {
    platform::log_quiet(true);
    hb_.assets.load(GLOAM_ASSETS_DIR);
    std::filesystem::current_path(GLOAM_DATA_DIR);
    rt::Services s{&hb_.renderer, &hb_.audio, &hb_.input, &hb_.window, &hb_.adverts, &hb_.assets};
    world_ = std::make_unique<rt::World>(s);
    world_->deterministic = true;
    install_game(*world_, GameOptions{});
    world_->start();
    step(5);
  }
  // The bytes of text the last frame drew.
  double text_drawn() const {
    double n = 0;
    for (const auto& c : hb_.renderer.last_frame()) n += static_cast<double>(c.text.size());
    return n;
  }
  void step(int n) {
    for (int i = 0; i < n; ++i) {
      world_->step();
      hb_.window.frame_done();
    }
  }

 private:
  platform::HeadlessBackends hb_{rt::R};
  std::unique_ptr<rt::World> world_;
};

// range(0): 0 the info text, 1 the title; range(1): the text's length in bytes.
void BM_StepShowingText(benchmark::State& state) {
  ShippedGame game;
  const std::string text = words(static_cast<size_t>(state.range(1)));
  const std::string show =
      state.range(0) == 0 ? "dialog=info," + text : "FX=text," + text + ",100000";
  const rt::Kind* dialog = rt::find_kind("oDialog");
  COMMAND(controller(), show);
  game.step(3);
  for (auto _ : state) {
    // An info text closes a second after it is shown; the benchmark keeps it open (alarm 1 is
    // its closing), so every step measured shows it.
    for (rt::Instance* d : rt::world().instances(dialog)) d->alarm[1] = -1;
    game.step(1);
  }
  state.counters["text_bytes_drawn"] = game.text_drawn();
  state.counters["dialogs"] = rt::world().count(dialog);
}

BENCHMARK(BM_StepShowingText)
    ->ArgNames({"title", "bytes"})
    ->Args({0, 60})
    ->Args({0, 1 << 20})
    ->Args({1, 60})
    ->Args({1, 1 << 20})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
