// gloam-lint over whole games: the shipped game as the build checks it (sources and assets), and
// a synthetic game of the size a finished story reaches (R rooms of 40 objects with commands and
// conditions, each with a dialog of 30 nodes), R = 12 and 48.
#include "tools/lint/lint.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Makes the parent folders first, so callers can name a file in a folder that does not exist yet.
// The stream is a temporary, closed at the end of the statement, so the text is flushed before the
// function returns.
void write_file(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// The room files, the dialog files and the links between rooms all take their names from here, so
// a change keeps them in agreement.
std::string room_name(int i) {
  return i == 0 ? "corridor" : "room" + std::to_string(i);
}

// Builds 40 objects: one background, 38 hotspots and one exit. The background goes first and the
// exit last; rooms must be above 0, since the exit's target is taken modulo it.
json bench_room(int i, int rooms) {
  json objs = json::array();
  objs.push_back(
      {{"type", "oBackground"}, {"x", 0}, {"y", 0}, {"z", 100}, {"background", "cellar"}});
  for (int k = 0; k < 38; ++k) {
    // Each hotspot hides itself by its own id. For k = 5 the id is h5, the trigger begins with
    // fase=5, and the command begins with obj=h5,visible,0 and later sets fase=5,1.
    objs.push_back({{"x", 10 * k},
                    {"y", 20},
                    {"sprite", "hotspot"},
                    {"id", "h" + std::to_string(k)},
                    {"trigger", "fase=" + std::to_string(k % 100) + ";var=3,1;item.hold=20"},
                    {"command", "obj=h" + std::to_string(k) + ",visible,0;sound=play,beep;fase=" +
                                    std::to_string(k % 100) + ",1;timer=3,fase@2+1;item=add,20"},
                    {"else", "dialog=show,1;if=fase@4;FX=flash,0.2,#FF0000"}});
  }
  // The exits join the rooms in a ring: of 12 rooms, room 3 leads to room4, and room 11 to (11 +
  // 1) % 12 = 0, the corridor.
  objs.push_back({{"type", "oNav"},
                  {"x", 1900},
                  {"y", 540},
                  {"sprite", "nav"},
                  {"command", "view=goto,0,0;room=" + room_name((i + 1) % rooms)}});
  return {{"type", "ROOM"},
          {"name", "Room " + std::to_string(i)},
          {"objs", objs},
          {"command", "sound=loop,amb_corridor;dialog=show,1"},
          {"hints", json::array({{{"ads", "reelnet"}, {"command", "dialog=info,Look closer"}}})}};
}

// The nodes form one chain: choice.1 of node 1 leads to 2, and so on up to node 30, which gets 0.
// No node has id 0, as the ids start at 1.
json bench_dialog() {
  json nodes = json::array();
  for (int n = 1; n <= 30; ++n)
    nodes.push_back({{"id", n},
                     {"text", "Line " + std::to_string(n)},
                     {"char.0", "Hollis"},
                     {"char.1", "Hollis,side"},
                     {"char.active", 1},
                     {"sound", "hollis_hello"},
                     {"choice.1", n < 30 ? n + 1 : 0},
                     {"choice.1.name", "On."},
                     {"choice.2", 0},
                     {"choice.2.name", "Stop."},
                     {"choice.2.command", "fase=2,1"}});
  return {{"nodes", nodes}};
}

// Defines what the generated rooms and dialogs refer to: item 20, which the hotspots test and add,
// and Hollis with the side sprite that char.1 asks for. Renaming one here means changing
// bench_room or bench_dialog too.
json bench_db() {
  return {{"items", json::array({{{"id", 11}},
                                 {{"id", 12}, {"combine", 11}, {"combine.result", 11}},
                                 {{"id", 20}, {"name", "Fuse"}}})},
          {"characters", json::array({{{"name", "Hollis"},
                                       {"sprite.default", "Hollis_portrait"},
                                       {"sprite.side", "Hollis_side"}}})},
          {"nodes", json::array({{{"id", 1}, {"text", "Enough light."}}})}};
}

// A synthetic game of n rooms in a folder that lives as long as the process.
const std::string& synthetic_game(int rooms) {
  // The library can call a benchmark several times and two benchmarks use the same sizes, so each
  // game is written once and its folder remembered by room count.
  static std::map<int, std::string> made;
  auto it = made.find(rooms);
  if (it != made.end()) return it->second;
  // The process id keeps two runs at the same time apart, and the room count keeps the 12-room and
  // 48-room games apart.
  const fs::path dir =
      fs::temp_directory_path() /
      ("gloam-bench-lint-" + std::to_string(::getpid()) + "-" + std::to_string(rooms));
  write_file(dir / "db.json", bench_db().dump(1));
  for (int i = 0; i < rooms; ++i) {
    write_file(dir / "rooms" / (room_name(i) + ".json"), bench_room(i, rooms).dump(1));
    write_file(dir / "dialogs" / (room_name(i) + ".json"), bench_dialog().dump(1));
  }
  // Recorded only after all the files are written. The reference returned stays valid when other
  // sizes are added, since a std::map does not move its elements.
  return made[rooms] = dir.string();
}

// The options are filled in before the loop, so only linting is timed. findings keeps the count
// from the last pass and is reported beside the time, which shows whether two runs linted to the
// same result.
void lint_once(benchmark::State& state, const std::string& dir, const std::string& assets) {
  gloam::lint::Options o;
  o.content_dir = dir;
  o.assets_dir = assets;
  size_t findings = 0;
  for (auto _ : state) {
    gloam::lint::Report r = gloam::lint::lint_content(o);
    findings = r.findings.size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["findings"] = static_cast<double>(findings);
}

void BM_ShippedGame(benchmark::State& state) {
  // The path is joined by literal concatenation, so GLOAM_SOURCE_DIR has to be defined as a quoted
  // string.
  lint_once(state, GLOAM_SOURCE_DIR "/game", GLOAM_ASSETS_DIR);
}
BENCHMARK(BM_ShippedGame)->Unit(benchmark::kMillisecond);

void BM_SyntheticGame(benchmark::State& state) {
  // The game is generated while the arguments are evaluated, before lint_once starts its loop, so
  // writing the files is not timed.
  lint_once(state, synthetic_game(static_cast<int>(state.range(0))), GLOAM_ASSETS_DIR);
}
// 48 rooms are four times 12, that is 1920 objects against 480, so a time much above four times
// the smaller one means the cost grows faster than the game.
BENCHMARK(BM_SyntheticGame)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);

// Lints the same folders as BM_SyntheticGame, through the cache in synthetic_game, so the two
// differ only in the assets_dir they pass.
void BM_SyntheticGameWithoutAssets(benchmark::State& state) {
  lint_once(state, synthetic_game(static_cast<int>(state.range(0))), "");
}
BENCHMARK(BM_SyntheticGameWithoutAssets)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);

}  // namespace
