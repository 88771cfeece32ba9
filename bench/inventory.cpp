// One step of the play room (step and draw on the recording renderer) with the inventory's
// heaviest states: the gun HUD with its 200 rounds, the open inventory with a full grid, and many
// waiting worms feeding the radar.
#include "inventory/inventory.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/system/game.h"
#include "controller/state.h"
#include "platform/assets.h"
#include "platform/headless/backends.h"
#include "platform/headless/recording_audio.h"
#include "platform/headless/recording_renderer.h"
#include "platform/headless/recording_window.h"
#include "platform/headless/scripted_input.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "script/script.h"

namespace {

using namespace gloam;

// The origin is the middle of the frame and bbox ends at the last pixel: 96 × 96 gives an origin
// of 48, 48 and a box from 0, 0 to 95, 95.
void add_sprite(platform::Assets& a, const char* name, int frames, int w, int h) {
  platform::SpriteAsset s;
  s.name = name;
  s.file = name;
  s.frames = frames;
  s.width = w;
  s.height = h;
  s.xorigin = w / 2.0;
  s.yorigin = h / 2.0;
  s.bbox = {0, 0, w - 1.0, h - 1.0};
  a.add_sprite(s);
}

// The game in the play room, as the room loader leaves it once populated.
class Bench {
 public:
  // The order matters: the sprites are registered before the world gets its pointer to the assets,
  // and the game and the inventory are installed before start. The database and ROOM_LOADED are
  // then filled in by hand, after the steps that start the game and change the room, instead of
  // being read from content files here.
  Bench() {
    platform::log_quiet(true);
    for (const char* n : {"spr_cursor", "spr_IconSet", "spr_mira", "spr_bullet", "spr_radar",
                          "spr_button", "spr_worm_out", "spr_gun_spark"})
      add_sprite(hb_.assets, n, 8, 96, 96);
    world_ = std::make_unique<rt::World>(rt::Services{&hb_.renderer, &hb_.audio, &hb_.input,
                                                      &hb_.window, &hb_.adverts, &hb_.assets});
    world_->deterministic = true;
    install_game(*world_, GameOptions{});
    install_inventory();
    world_->start();
    for (int i = 0; i < 5; ++i) world_->step();
    world_->room_goto("room_default");
    world_->step();
    Tree items = Tree::array();
    // The entries cover ids 2 to 20, the ones the benchmarks add; none has id 1.
    for (int id = 1; id <= 20; ++id)
      items.push_back(
          {{"id", id == 1 ? 11 : id}, {"name", "item"}, {"look", "a thing"}, {"image.index", id}});
    G().DATABASE = {{"items", items}};
    G().DATABASE_loaded = true;
    controller()->ROOM_LOADED = 1;
  }
  rt::World& world() { return *world_; }
  // Runs a command string on the controller at once, outside any step, so benchmarks can use it to
  // set up state before their timed loop.
  void run(const std::string& c) { COMMAND(controller(), c); }

 private:
  // Declared before world_ so that it is destroyed after it: the world holds pointers to these
  // backends.
  platform::HeadlessBackends hb_{rt::R};
  std::unique_ptr<rt::World> world_;
};

// The item is added and item_hold set before the loop, so only steps are timed. They all run on
// one world, each continuing from the state the last one left.
void BM_StepGunHud(benchmark::State& state) {
  Bench b;
  b.run("item=add,11");
  G().item_hold = 0;
  for (auto _ : state) b.world().step();
}
BENCHMARK(BM_StepGunHud);

void BM_StepInventoryOpenFullGrid(benchmark::State& state) {
  Bench b;
  for (int id = 2; id <= 20; ++id) b.run("item=add," + std::to_string(id));
  b.run("item=add,11;menu=close");
  // Set after the commands, so nothing they do to the controller while running can replace it.
  controller()->item = 3;
  for (auto _ : state) b.world().step();
}
BENCHMARK(BM_StepInventoryOpenFullGrid);

// A new Bench for each call keeps worms from piling up between runs. They stand 3 apart in x, so
// with 1000 the last is at 100 + 999 * 3 = 3097. The count is also the N against which Complexity
// fits the step's time.
void BM_StepWaitingWorms(benchmark::State& state) {
  Bench b;
  for (int i = 0; i < state.range(0); ++i) b.world().create("oEnemy", 100 + i * 3, 500);
  for (auto _ : state) b.world().step();
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StepWaitingWorms)->Arg(1)->Arg(100)->Arg(1000)->Complexity();

}  // namespace
