// Entering a room of N objects (file read, population, the room left destroyed), and saving and
// restoring its state, with the real game on the headless backends. N = 100, 1,000, 10,000.
#include "rooms/rooms.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/system/game.h"
#include "content/encrypt_all.h"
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

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace gloam;

void write_file(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A room of n hotspots, each with a sprite, a command and a condition, at distinct places.
json bench_room(int n) {
  json objs = json::array();
  for (int i = 0; i < n; ++i) {
    std::string id = "o";
    id += std::to_string(i);
    objs.push_back({{"x", i % 1900},
                    {"y", i / 1900 * 10},
                    {"sprite", "box"},
                    {"z", i % 7},
                    {"id", id},
                    {"command", "fase=1,1"},
                    {"trigger", "fase=2"},
                    {"title", "Open"},
                    {"var", i % 3}});
  }
  return {{"type", "ROOM"}, {"name", "Bench Room"}, {"command", "fase=3,1"}, {"objs", objs}};
}

// The game in a scratch data folder with the rooms "bench" (n objects) and "empty".
class BenchGame {
 public:
  explicit BenchGame(int n) {
    char tmpl[] = "/tmp/gloam_bench_rooms_XXXXXX";
    dir_ = mkdtemp(tmpl);
    write_file(dir_ / "assets" / "s.png", "");
    json manifest = {
        {"sprites",
         {{"spr_box",
           {{"file", "s.png"}, {"frames", 1}, {"size", {100, 100}}, {"bbox", {0, 0, 99, 99}}}}}}};
    write_file(dir_ / "assets" / "manifest.json", manifest.dump());
    write_file(dir_ / "data" / "rooms" / "bench.json", bench_room(n).dump(1));
    write_file(dir_ / "data" / "rooms" / "empty.json", json{{"type", "ROOM"}}.dump());
    encrypt_all((dir_ / "data" / "rooms").string(), "json", "r");
    platform::log_quiet(true);
    hb_.assets.load((dir_ / "assets").string());
    fs::current_path(dir_ / "data");
    rt::Services s{&hb_.renderer, &hb_.audio, &hb_.input, &hb_.window, &hb_.adverts, &hb_.assets};
    world_ = std::make_unique<rt::World>(s);
    install_game(*world_, GameOptions{});
    world_->start();
    world_->draw_enabled = false;
    step(5);
  }
  ~BenchGame() {
    world_.reset();
    std::error_code ec;
    fs::current_path("/tmp", ec);
    fs::remove_all(dir_, ec);
  }
  void step(int n) {
    for (int i = 0; i < n; ++i) world_->step();
  }
  // Enters the room and steps until its objects are placed.
  void enter(const std::string& room) {
    COMMAND(controller(), "room=" + room);
    for (int i = 0; i < 4 && controller()->ROOM_LOADED == 0; ++i) world_->step();
  }

 private:
  fs::path dir_;
  platform::HeadlessBackends hb_{rt::R};
  std::unique_ptr<rt::World> world_;
};

// Each iteration enters the room of N objects for the first time: the file is read and decoded,
// N objects are created and their keys applied. Leaving it again is not timed.
void BM_RoomLoadAndPopulate(benchmark::State& state) {
  BenchGame game(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    game.enter("bench");
    state.PauseTiming();
    game.enter("empty");
    std::error_code ec;
    fs::remove("save/bench.ini", ec);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Saving the room's N hotspots and restoring them onto the same N hotspots.
void BM_RoomSaveRestore(benchmark::State& state) {
  BenchGame game(static_cast<int>(state.range(0)));
  game.enter("bench");
  for (auto _ : state) {
    Game_room_save();
    benchmark::DoNotOptimize(Game_room_load("bench"));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Loading and saving are measured on the same room sizes, so their figures stand side by side.
void room_sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100)
      ->Arg(1000)
      ->Arg(10000)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_RoomLoadAndPopulate)->Apply(room_sizes);
BENCHMARK(BM_RoomSaveRestore)->Apply(room_sizes);

}  // namespace
