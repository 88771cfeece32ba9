// The cost of the unshown steps of a frame: at 30 frames a second the main loop runs two steps
// per frame and the first draws into the discarding renderer (so that draw-time hit tests see
// its presses). One step of the real game in the ward as first entered, with the three kinds of
// draw phase: none, discarded, recorded (the recording is roughly what a shown frame costs on
// the processor before the GPU).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/system/game.h"
#include "controller/state.h"
#include "platform/discarding_renderer.h"
#include "platform/headless/backends.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "script/script.h"

namespace {

namespace fs = std::filesystem;
using namespace gloam;

enum class Draw { None, Discarded, Recorded };

void BM_WardStep(benchmark::State& state) {
  const auto mode = static_cast<Draw>(state.range(0));
  platform::log_quiet(true);
  platform::HeadlessBackends hb(rt::R);
  hb.assets.load(GLOAM_ASSETS_DIR);
  const fs::path old_cwd = fs::current_path();
  fs::current_path(GLOAM_DATA_DIR);
  platform::DiscardingRenderer discard(hb.renderer);
  {
    rt::World world({&hb.renderer, &hb.audio, &hb.input, &hb.window, &hb.adverts, &hb.assets});
    world.deterministic = true;
    install_game(world, GameOptions{});
    world.start();
    for (int i = 0; i < 300; ++i) world.step();
    COMMAND(controller(), std::string("room=ward"));
    for (int i = 0; i < 400; ++i) world.step();
    world.draw_enabled = mode != Draw::None;
    world.services().renderer =
        mode == Draw::Discarded ? static_cast<platform::Renderer*>(&discard) : &hb.renderer;
    for (auto _ : state) world.step();
    state.SetLabel(controller()->ROOM.text() +
                   (rt::world().instances("oDialog").empty() ? "" : ", its dialog open"));
    world.services().renderer = &hb.renderer;
    world.shutdown();
  }
  fs::current_path(old_cwd);
}

BENCHMARK(BM_WardStep)
    ->ArgName("draw")
    ->Arg(static_cast<int>(Draw::None))
    ->Arg(static_cast<int>(Draw::Discarded))
    ->Arg(static_cast<int>(Draw::Recorded))
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
