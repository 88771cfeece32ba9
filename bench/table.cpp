// The performance table: each of gloam's figures measured side by side with its floor in one run,
// printed as medians and ratios. The floors are a bare SDL2 + GL window that only clears and swaps
// at 60 Hz, a fill-rate program that draws N full-screen blended textured quads per frame, and a
// bare hex decode of the content's bytes. The game is run as a program (exec → first frame, CPU,
// peak RSS) and in process through the replay session with the real GL renderer (draw calls and
// RSS per room, headless steps per second, statements per second, the content reader).
//
// Runs under SDL_VIDEODRIVER=offscreen (set here when unset); LP_NUM_THREADS fixes llvmpipe's
// threads. Timings are noisy on a shared machine: every row is a median of three runs
// (`--rounds N` before the table's name: of N).
//
// The programs it starts keep their player folder (the game's settings, its GL program binary)
// and the GL driver's own shader cache in folders of the table's own, which the warm-up run
// fills: every measured start is a player's second start, whatever another build run on the same
// account left in the home folder.
#include <fcntl.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/replay/commands.h"
#include "app/replay/session.h"
#include "content/reader.h"
#include "content/scramble.h"
#include "content/tree.h"
#include "controller/state.h"
#include "platform/log.h"
#include "hex_floor.h"
#include "script/script.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

int RUNS = 3;

// Takes its samples by value, so sorting leaves the caller's order alone. Three samples {3, 1, 2}
// give index 1 of the sorted list, 2; an even count gives the upper of the two middle ones (index
// 60 of 120). An empty list gives 0.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// Resolved through the running executable, so the helpers beside it are found even after InProcess
// has changed the working directory.
fs::path bench_dir() {
  return fs::canonical("/proc/self/exe").parent_path();
}

// A fresh copy of the game's data folder (no settings, no saves).
fs::path fresh_data() {
  // The process id and this counter keep each copy's name apart from the others; remove_all below
  // clears a folder left under the same name by an earlier process.
  static int n = 0;
  fs::path d = fs::temp_directory_path() / ("gloam_bench_" + std::to_string(getpid()) + "_" +
                                            std::to_string(n++));
  fs::remove_all(d);
  fs::copy(GLOAM_DATA_DIR, d, fs::copy_options::recursive);
  fs::remove_all(d / "save");
  fs::remove(d / "config.ini");
  return d;
}

// The player folder and the driver's caches of the programs this table starts: one set for each
// program (`slot`; several builds of the game compared in one run must not overwrite each other's
// program binary), shared by its runs, removed at the table's end.
fs::path private_home(int slot) {
  static const fs::path root = [] {
    fs::path r = fs::temp_directory_path() / ("gloam_bench_home_" + std::to_string(getpid()));
    fs::remove_all(r);
    std::atexit([] {
      fs::remove_all(fs::temp_directory_path() / ("gloam_bench_home_" + std::to_string(getpid())));
    });
    return r;
  }();
  const fs::path home = root / std::to_string(slot);
  fs::create_directories(home / "data");
  fs::create_directories(home / "cache");
  return home;
}

// Matches `field` at the start of a line, so callers pass it with its colon ("VmRSS:"). The `n +
// 1` steps over the separator after the colon, and atol stops at the unit. Gives 0 when the
// process or the field is not there.
long proc_field_kib(pid_t pid, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
  return 0;
}

double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The second field is the program's name in parentheses and may itself hold spaces or
  // parentheses, so counting starts after the last ')'. Skipping two characters lands on field 3,
  // which is why the loop below begins at 3.
  const size_t close = s.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(s.substr(close + 2));
  std::string f;
  double utime = 0, stime = 0;
  for (int i = 3; rest >> f; ++i) {  // fields numbered from 1; 14 utime, 15 stime
    if (i == 14) utime = std::atof(f.c_str());
    if (i == 15) {
      stime = std::atof(f.c_str());
      break;
    }
  }
  // Both fields are in clock ticks: at 100 ticks a second, 200 + 50 ticks make 2.5 seconds.
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One run of a program: the time from exec to its first frame, then its CPU share over `idle`
// seconds of running on, and its peak RSS.
struct ProgramRun {
  double first_frame_ms = -1, cpu_percent = -1, peak_rss_mib = -1;
  double steady_rss_mib = -1;  // the resident set at the end of the idle seconds
  double fps = -1;             // frames shown per second while idle
  // The game's start-up marks ("@@startup <ms> <what>" on its standard error, with the
  // milliseconds counted from the fork): each step's name and when it ended.
  std::vector<std::pair<std::string, double>> marks;
};

// The start-up marks among a program's first lines of standard error.
std::vector<std::pair<std::string, double>> startup_marks(const std::string& seen) {
  std::vector<std::pair<std::string, double>> marks;
  std::istringstream lines(seen);
  std::string line;
  const std::string tag = "@@startup ";
  while (std::getline(lines, line)) {
    if (line.compare(0, tag.size(), tag) != 0) continue;
    char* end = nullptr;
    const double ms = std::strtod(line.c_str() + tag.size(), &end);
    if (end == line.c_str() + tag.size()) continue;
    std::string what(end);
    what.erase(0, what.find_first_not_of(' '));
    marks.emplace_back(what, ms);
  }
  return marks;
}

// The frames a program has shown, as its swap probe keeps them.
long frames_shown(const fs::path& count_file) {
  std::ifstream in(count_file);
  long n = 0;
  in >> n;
  return n;
}

// `traced`: the game prints its start-up marks, each step of its first frame waiting for the GL
// (which changes that frame's time a little: the first-frame figure comes from untraced runs).
ProgramRun run_program(const std::vector<std::string>& argv, const fs::path& cwd, double idle,
                       bool traced = false, int slot = 0) {
  ProgramRun out;
  int pipefd[2];
  if (pipe(pipefd) != 0) return out;
  const std::string probe = (bench_dir() / "libswap_probe.so").string();
  const fs::path count_file =
      fs::temp_directory_path() / ("gloam_bench_swaps_" + std::to_string(getpid()));
  fs::remove(count_file);
  const fs::path home = private_home(slot);
  const Clock::time_point start = Clock::now();
  const std::string origin = std::to_string(
      std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count());
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 2);
    close(pipefd[0]);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    setenv("LD_PRELOAD", probe.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("GLOAM_SWAP_COUNT", count_file.c_str(), 1);
    // The steady clock is CLOCK_MONOTONIC, which the game's start-up marks count from.
    if (traced) setenv("GLOAM_STARTUP_TRACE", origin.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(pipefd[1]);
  std::string seen;
  char buf[4096];
  while (seen.find("@@first-frame") == std::string::npos) {
    ssize_t n = read(pipefd[0], buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
  }
  if (seen.find("@@first-frame") != std::string::npos) {
    out.first_frame_ms = seconds_since(start) * 1000;
    out.marks = startup_marks(seen);
    fcntl(pipefd[0], F_SETFL, O_NONBLOCK);  // its later output is not read
    // Settle into its idle loop: past the title's splash picture, which covers the whole frame
    // for its first three seconds.
    usleep(4000000);
    const double c0 = cpu_seconds(pid);
    const long f0 = frames_shown(count_file);
    const Clock::time_point t0 = Clock::now();
    usleep(static_cast<useconds_t>(idle * 1e6));
    const double dt = seconds_since(t0);
    out.cpu_percent = (cpu_seconds(pid) - c0) / dt * 100;
    out.fps = static_cast<double>(frames_shown(count_file) - f0) / dt;
    out.peak_rss_mib = static_cast<double>(proc_field_kib(pid, "VmHWM:")) / 1024;
    out.steady_rss_mib = static_cast<double>(proc_field_kib(pid, "VmRSS:")) / 1024;
  }
  kill(pid, SIGTERM);
  usleep(200000);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(pipefd[0]);
  fs::remove(count_file);
  return out;
}

struct Medians {
  double first_frame_ms, cpu_percent, peak_rss_mib;
  double fps, cpu_ms_per_frame;
  double steady_rss_mib = -1;
};

Medians program_medians(const std::vector<std::string>& argv, bool fresh_each) {
  std::vector<double> ff, cpu, rss, fps, per_frame, steady;
  fs::path cwd = fresh_data();
  run_program(argv, cwd, 1);  // warm-up: caches, the driver's shader cache
  for (int i = 0; i < RUNS; ++i) {
    if (fresh_each) cwd = fresh_data();
    ProgramRun r = run_program(argv, cwd, 3);
    ff.push_back(r.first_frame_ms), cpu.push_back(r.cpu_percent), rss.push_back(r.peak_rss_mib);
    fps.push_back(r.fps);
    per_frame.push_back(r.fps > 0 ? r.cpu_percent * 10 / r.fps : -1);
    steady.push_back(r.steady_rss_mib);
  }
  return {median(ff), median(cpu), median(rss), median(fps), median(per_frame), median(steady)};
}

// The start-up row: the bare window and each game started in turn, round after round, so that
// the machine's load falls on all alike, then traced runs of each game for the breakdown of its
// start-up.
struct Startup {
  Medians floor{};
  struct Game {
    Medians runs{};
    // Each step of the game's start-up with the median of its milliseconds, in the order of the
    // first traced run; the first step is exec -> main (loading the libraries).
    std::vector<std::pair<std::string, double>> steps;
    double traced_ms = 0;  // the traced runs' median exec -> first frame shown
  };
  std::vector<Game> games;
};

Medians medians_of(const std::vector<ProgramRun>& runs) {
  std::vector<double> ff, cpu, rss, fps, per_frame;
  for (const ProgramRun& r : runs) {
    ff.push_back(r.first_frame_ms), cpu.push_back(r.cpu_percent), rss.push_back(r.peak_rss_mib);
    fps.push_back(r.fps);
    per_frame.push_back(r.fps > 0 ? r.cpu_percent * 10 / r.fps : -1);
  }
  return {median(ff), median(cpu), median(rss), median(fps), median(per_frame)};
}

// Each game keeps its own player folder and caches (slots 1, 2, ...; the bare window's is 0).
Startup startup_side_by_side(const std::vector<std::string>& floor,
                             const std::vector<std::string>& games) {
  Startup out;
  const int n = static_cast<int>(games.size());
  // Warm-ups: the player folder's program binary, the driver's shader cache.
  run_program(floor, fresh_data(), 1);
  for (int g = 0; g < n; ++g) run_program({games[g]}, fresh_data(), 1, false, g + 1);
  std::vector<ProgramRun> floors;
  std::vector<std::vector<ProgramRun>> runs(games.size());
  for (int i = 0; i < RUNS; ++i) {
    floors.push_back(run_program(floor, fresh_data(), 3));
    for (int g = 0; g < n; ++g)
      runs[g].push_back(run_program({games[g]}, fresh_data(), 3, false, g + 1));
  }
  out.floor = medians_of(floors);
  for (int g = 0; g < n; ++g) {
    Startup::Game game;
    game.runs = medians_of(runs[g]);
    std::vector<ProgramRun> traced;
    for (int i = 0; i < RUNS; ++i)
      traced.push_back(run_program({games[g]}, fresh_data(), 0.2, true, g + 1));
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> took;
    std::vector<double> totals;
    for (const ProgramRun& r : traced) {
      double before = 0;
      std::map<std::string, int> seen;
      for (const auto& [what, at] : r.marks) {
        // A step met twice in a run is told apart by its count.
        const int k = seen[what]++;
        std::string name = what == "main" ? "exec -> main (libraries)" : what;
        if (k > 0) name += " #" + std::to_string(k + 1);
        if (!took.count(name)) order.push_back(name);
        took[name].push_back(at - before);
        before = at;
      }
      totals.push_back(before);
    }
    for (const std::string& name : order) game.steps.emplace_back(name, median(took[name]));
    game.traced_ms = median(totals);
    out.games.push_back(std::move(game));
  }
  return out;
}

// Runs floor_gl in its fill mode and reads the first number it prints. Output without a number
// counts as a sample of -1; a failed popen gives up at once with -1.
double fill_floor_ms(int layers) {
  std::vector<double> ms;
  const std::string cmd = (bench_dir() / "floor_gl").string() + " fill " +
                          std::to_string(layers) + " 60 2>/dev/null";
  for (int i = 0; i < RUNS; ++i) {
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    double v = -1;
    if (std::fscanf(p, "%lf", &v) != 1) v = -1;
    pclose(p);
    ms.push_back(v);
  }
  return median(ms);
}

// The current resident size, not the peak, and of this whole process: what the earlier benchmarks
// still hold is included.
long self_rss_kib() {
  return proc_field_kib(getpid(), "VmRSS:");
}

// The game in process, through the replay session.
struct InProcess {
  // Moves the whole process into `data`, so main() goes back to its starting folder afterwards.
  // Callers must check `ok` before they play anything.
  explicit InProcess(bool gl, const fs::path& data) {
    options.data = data.string();
    options.assets = GLOAM_ASSETS_DIR;
    options.render_gl = gl;
    fs::current_path(data);
    session = std::make_unique<gloam::replay::Session>(options);
    session->recorder().set_recording(false);
    ok = session->start();
  }
  // Plays newline-separated script lines and is true only when the script ran to its end. Pending
  // output is cleared after every script so it does not pile up over the many short ones.
  bool run(const std::string& script) {
    std::istringstream in(script);
    const int code = gloam::replay::run_script(*session, in);
    session->clear_pending();
    return code == gloam::replay::EXIT_SCRIPT_DONE;
  }
  gloam::replay::Options options;
  std::unique_ptr<gloam::replay::Session> session;
  bool ok = false;
};

// Visited in this order within one session, so moving a room changes its RSS figure.
const char* const ROOMS[] = {"corridor", "ward",   "washroom", "office", "stairwell",
                             "cellar",   "boiler", "chapel",   "reliquary", "crypt",
                             "gate",     "reality", "info"};

struct RoomFigures {
  std::string room;
  int draw_calls = 0;   // the most in any frame of two seconds in the room
  double frame_ms = 0;  // median wall time of a step drawn through GL
  double cpu_ms = 0;    // the process's CPU time per step (every thread: llvmpipe's too)
  double rss_mib = 0;   // after the room, every room before it visited in turn
};

double process_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Two seconds of steps in the room as it is: the most draw calls of a frame, the median wall
// time and the mean CPU time of a step.
void measure_room(InProcess& game, RoomFigures& f) {
  std::vector<double> ms;
  const double cpu0 = process_cpu_seconds();
  for (int i = 0; i < 120; ++i) {
    const Clock::time_point t = Clock::now();
    game.run("step\n");
    ms.push_back(seconds_since(t) * 1000);
    f.draw_calls = std::max(f.draw_calls, game.session->gl_frame_draw_calls());
  }
  f.cpu_ms = (process_cpu_seconds() - cpu0) * 1000 / 120;
  f.frame_ms = median(ms);
  f.rss_mib = static_cast<double>(self_rss_kib()) / 1024;
}

std::vector<RoomFigures> rooms_through_gl() {
  std::vector<RoomFigures> out;
  InProcess game(true, fresh_data());
  if (!game.ok || game.session->gl_frame_draw_calls() < 0) return out;
  game.run("until room==\"room_title\" 2000\nstep 30\n");
  RoomFigures title{"title"};
  measure_room(game, title);
  out.push_back(title);
  for (const char* room : ROOMS) {
    RoomFigures f{room};
    const std::string light =
        std::string(room) == "washroom" || std::string(room) == "crypt"
            ? "run item=global.add,1001\nkey tap F\nstep 5\n"
            : "";
    game.run(std::string("run room=") + room +
             "\nuntil controller.ROOM_LOADED==1 900\nuntil controller.FX==\"\" 900\n" + light +
             "mouse 1300 400\nstep 200\n");
    measure_room(game, f);
    out.push_back(f);
  }
  return out;
}

// A room of 200 hotspots (each with a sprite, a name and a command), headless.
double headless_steps_per_second() {
  const fs::path data = fresh_data();
  std::ofstream room(data / "rooms" / "bench200.r", std::ios::binary);
  // Each line is scrambled by itself and the line break stays plain, the form the reader takes its
  // lines in.
  auto line = [&](const std::string& text) {
    room << gloam::encrypt(text, gloam::CONTENT_KEY) << "\n";
  };
  line("{\"type\": \"ROOM\", \"name\": \"Bench Room\", \"command\": \"light=1\", \"objs\": [");
  line("{\"type\": \"oBackground\", \"x\": 0, \"y\": 0, \"z\": 1000, \"background\": \"office\"},");
  // The multipliers spread the objects over the view: i = 20 lands at x 180, y 260, z 80. The last
  // object goes without a comma, as JSON allows none before the closing bracket.
  for (int i = 0; i < 200; ++i) {
    line("{\"x\": " + std::to_string(40 + (i * 97) % 1800) + ", \"y\": " +
         std::to_string(40 + (i * 61) % 1000) + ", \"z\": " + std::to_string(100 - i % 50) +
         ", \"sprite\": \"hotspot\", \"scale.x\": 0.5, \"scale.y\": 0.5, \"id\": \"h" +
         std::to_string(i) + "\", \"name\": \"thing " + std::to_string(i) +
         "\", \"command\": \"dialog=info,12\"}" + (i < 199 ? "," : ""));
  }
  line("]}");
  // Flushes the file to disk before the session starts and reads it.
  room.close();
  InProcess game(false, data);
  if (!game.ok) return -1;
  game.run(
      "until room==\"room_title\" 2000\nrun room=bench200\nuntil controller.ROOM_LOADED==1 900\n"
      "until controller.FX==\"\" 900\nmouse 700 500\nstep 60\n");
  std::vector<double> rates;
  for (int r = 0; r < RUNS; ++r) {
    const int steps = 20000;
    const Clock::time_point t = Clock::now();
    // Steps the session directly, so no script reading is timed. 20000 steps in 0.2 seconds would
    // give 100000 a second. The pending output is cleared only after the rate is taken.
    for (int i = 0; i < steps; ++i) game.session->step();
    rates.push_back(steps / seconds_since(t));
    game.session->clear_pending();
  }
  return median(rates);
}

double statements_per_second() {
  InProcess game(false, fresh_data());
  if (!game.ok) return -1;
  gloam::platform::log_quiet(true);
  const std::string command = "fase=5,1;var=3,2;if=fase@5:var=4,1;light=1;fase=5,0";
  // The number of parts between semicolons in `command`, the `if` with its own statement counting
  // as one. Change it together with the string, or the rate will be wrong.
  const int statements = 5;
  std::vector<double> rates;
  for (int r = 0; r < RUNS; ++r) {
    const int n = 20000;
    const Clock::time_point t = Clock::now();
    for (int i = 0; i < n; ++i) gloam::COMMAND(gloam::controller(), command);
    rates.push_back(n * statements / seconds_since(t));
  }
  gloam::platform::log_quiet(false);
  return median(rates);
}

// The database-like file of the reader benchmark, scrambled: about 1 MB.
std::string scrambled_file() {
  std::string out;
  auto add = [&](const std::string& line) {
    out += gloam::encrypt(line, gloam::CONTENT_KEY) + "\n";
  };
  add("{\"items\": [");
  // The limit of 1048576 bytes applies to the scrambled text and is checked once per item, so the
  // file ends slightly above it. The closing item has no trailing comma, which keeps the JSON
  // valid.
  for (int id = 1; out.size() < (1u << 20); ++id) {
    add("{\"id\": " + std::to_string(id) + ", \"name\": \"Item number " + std::to_string(id) +
        "\",");
    add("\"look\": \"A worn object that was left here long ago, cold to the touch.\",");
    add("\"command\": \"dialog=info,12;FASE=3,1;sound=play,door_creak\", \"bound\": true},");
  }
  add("{\"id\": 0}]}");
  return out;
}

// Hex digit values by character, as a plain decoder would keep them.
// Bytes per second of a plain hex decode and of the reader (decode + parse) on the same bytes.
std::pair<double, double> reader_throughput() {
  const std::string in = scrambled_file();
  gloam::platform::log_quiet(true);
  std::vector<double> hex, reader;
  for (int r = 0; r < RUNS * 3; ++r) {
    Clock::time_point t = Clock::now();
    const std::string bytes = bench::bare_hex_decode(in);
    hex.push_back(static_cast<double>(in.size()) / seconds_since(t));
    if (bytes.empty()) std::puts("");
    t = Clock::now();
    gloam::Tree tree;
    if (!gloam::JSON_from_bytes(in, tree)) return {-1, -1};
    reader.push_back(static_cast<double>(in.size()) / seconds_since(t));
  }
  gloam::platform::log_quiet(false);
  return {median(hex), median(reader)};
}

// The game started in the boiler room with Hollis talking, as the player first meets him: the
// vignette the corridor turned on, and his first words, which the room opens on its first visit.
// A bench build's game runs the command on the title's first shown step; the settling time of a
// run covers the room's fade in and the dialog's opening.
std::vector<std::string> boiler_argv(const std::string& game) {
  return {game, "--bench-start", "shader=vignette,1;room=boiler"};
}

void row(const char* figure, const std::string& gloam, const std::string& floor,
         const std::string& ratio, const char* goal) {
  // The widths match the dashed line printed in main(); longer text widens its cell instead of
  // being cut.
  std::printf("| %-44s | %-22s | %-12s | %-13s | %-22s |\n", figure, gloam.c_str(), floor.c_str(),
              ratio.c_str(), goal);
}

// `f` must hold exactly one conversion for a double; text beyond 63 characters is cut.
std::string fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

}  // namespace

// `bench_table` prints the whole table; `bench_table rooms` only the per-room figures.
int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--rounds") {
    RUNS = std::max(1, std::atoi(argv[2]));
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  const bool only_rooms = argc > 1 && std::string(argv[1]) == "rooms";
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  setenv("SDL_VIDEODRIVER", getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!getenv("LP_NUM_THREADS")) setenv("LP_NUM_THREADS", "4", 1);
  const fs::path start_dir = fs::current_path();
  const std::string game = (fs::path(GLOAM_REPLAY_BIN).parent_path() / "gloam").string();
  const std::string floor = (bench_dir() / "floor_gl").string();

  std::printf("gloam's figures beside their floors (medians of %d runs, LP_NUM_THREADS=%s)\n\n",
              RUNS, getenv("LP_NUM_THREADS"));
  // `bench_table idle [GAME]`: only the CPU while idle on the title and in the boiler room with
  // Hollis talking, beside the bare window's, of this build's game or of the one given (which
  // must be a bench build's for the boiler room).
  if (argc > 1 && std::string(argv[1]) == "idle") {
    const std::string which = argc > 2 ? argv[2] : game;
    const Medians f = program_medians({floor, "window", "60"}, false);
    const Medians g = program_medians({which}, true);
    const Medians b = program_medians(boiler_argv(which), true);
    auto line = [&](const char* where, const Medians& m) {
      std::printf("CPU while idle %s: %.0f %% of a core at %.0f frames/s (%.2f ms a frame); "
                  "bare window %.0f %% at %.0f frames/s (%.2f ms a frame); %.2fx, %.2fx a frame\n",
                  where, m.cpu_percent, m.fps, m.cpu_ms_per_frame, f.cpu_percent, f.fps,
                  f.cpu_ms_per_frame, m.cpu_percent / std::max(1.0, f.cpu_percent),
                  f.cpu_ms_per_frame > 0 ? m.cpu_ms_per_frame / f.cpu_ms_per_frame : 0);
    };
    line("on the title", g);
    line("in the boiler room, Hollis talking", b);
    // The fill-rate floor paced like the bare window: what full-screen layers alone cost a frame
    // here, the first one copied with blending off (as a frame surface is shown) or all blended.
    std::printf("\nFill-rate floor at 60 frames/s, beside the bare window (%.2f ms a frame):\n",
                f.cpu_ms_per_frame);
    const std::pair<const char*, std::vector<std::string>> floors[] = {
        {"1 layer, blending off", {floor, "layers", "60", "1", "plain"}},
        {"1 layer, blended", {floor, "layers", "60", "1"}},
        {"2 layers, the first plain", {floor, "layers", "60", "2", "plain"}},
        {"3 layers, the first plain", {floor, "layers", "60", "3", "plain"}},
    };
    for (const auto& [what, args] : floors) {
      const Medians m = program_medians(args, false);
      std::printf("  %-28s %6.2f ms a frame, %.2fx the bare window\n", what, m.cpu_ms_per_frame,
                  f.cpu_ms_per_frame > 0 ? m.cpu_ms_per_frame / f.cpu_ms_per_frame : 0);
    }
    return 0;
  }
  // `bench_table startup [GAME...]`: only exec -> first title frame and the peak RSS on the
  // title, beside the bare window's, of this build's game or of each one given (several builds
  // in one run, all started in turn with the bare window in every round). The breakdown comes from
  // traced runs of the game (a game older than its start-up marks has none); the medians of its
  // steps need not add up to the median of the total.
  if (argc > 1 && std::string(argv[1]) == "startup") {
    std::vector<std::string> games(argv + 2, argv + argc);
    if (games.empty()) games.push_back(game);
    std::printf(
        "A player's second start: the warm-up run filled the player folder's program "
        "binary and the driver's shader cache.\n\n");
    const Startup s = startup_side_by_side({floor, "window", "60"}, games);
    const Medians& f = s.floor;
    for (size_t i = 0; i < games.size(); ++i) {
      const Medians& g = s.games[i].runs;
      if (games.size() > 1) std::printf("%s\n", games[i].c_str());
      std::printf("exec -> first frame: %.0f ms, bare window %.0f ms, %.2fx\n", g.first_frame_ms,
                  f.first_frame_ms, g.first_frame_ms / f.first_frame_ms);
      std::printf("peak RSS on the title: %.0f MiB, bare window %.0f MiB, %.2fx\n",
                  g.peak_rss_mib, f.peak_rss_mib, g.peak_rss_mib / f.peak_rss_mib);
      const std::vector<std::pair<std::string, double>>& steps = s.games[i].steps;
      if (steps.empty()) continue;
      std::printf("\nThe game's start-up, traced (medians of %d runs, %.0f ms in all):\n", RUNS,
                  s.games[i].traced_ms);
      std::printf("| %-48s | %8s |\n", "step (ends when)", "ms");
      std::printf("|%s|%s|\n", std::string(50, '-').c_str(), std::string(10, '-').c_str());
      for (const auto& [what, ms] : steps) std::printf("| %-48s | %8.1f |\n", what.c_str(), ms);
      std::printf("\n");
    }
    return 0;
  }
  // `bench_table memory [GAME]`: only the peak and steady resident memory on the title and in the
  // boiler room with Hollis talking (past the splash, 7 s after the first frame), beside the bare
  // window's, of this build's game or of the one given (a bench build's, for the boiler room).
  if (argc > 1 && std::string(argv[1]) == "memory") {
    const std::string which = argc > 2 ? argv[2] : game;
    const Medians f = program_medians({floor, "window", "60"}, false);
    const Medians g = program_medians({which}, true);
    const Medians b = program_medians(boiler_argv(which), true);
    std::printf("bare window: peak %.0f MiB, steady %.0f MiB\n", f.peak_rss_mib, f.steady_rss_mib);
    auto line = [&](const char* where, const Medians& m) {
      std::printf("%s: peak %.0f MiB (%.2fx), steady %.0f MiB (%.2fx)\n", where, m.peak_rss_mib,
                  m.peak_rss_mib / f.peak_rss_mib, m.steady_rss_mib,
                  m.steady_rss_mib / f.steady_rss_mib);
    };
    line("title", g);
    line("boiler room, Hollis talking", b);
    return 0;
  }
  // `bench_table steps` and `bench_table reader`: one row each, for work on that figure.
  if (argc > 1 && std::string(argv[1]) == "steps") {
    std::printf("headless steps/s, 200-object room: %.0f\n", headless_steps_per_second());
    return 0;
  }
  if (argc > 1 && std::string(argv[1]) == "reader") {
    const std::pair<double, double> reader = reader_throughput();
    std::printf("content reader %.0f MB/s, bare hex decode %.0f MB/s, ratio %.3f\n",
                reader.second / 1e6, reader.first / 1e6, reader.second / reader.first);
    return 0;
  }
  // In process the replay session records and keeps every frame: its CPU per step is the
  // session's, not the game's at 60 frames a second, and is no figure to set beside the floor.
  if (only_rooms) {
    for (const RoomFigures& r : rooms_through_gl())
      std::printf("%-10s draw calls %3d   frame %7.2f ms   CPU %6.2f ms/step   RSS %4.0f MiB\n",
                  r.room.c_str(), r.draw_calls, r.frame_ms, r.cpu_ms, r.rss_mib);
    return 0;
  }
  const Medians floor_run = program_medians({floor, "window", "60"}, false);
  const Medians game_run = program_medians({game}, true);
  const Medians boiler_run = program_medians(boiler_argv(game), true);
  const std::pair<double, double> reader = reader_throughput();
  const std::vector<RoomFigures> rooms = rooms_through_gl();
  fs::current_path(start_dir);
  const double steps = headless_steps_per_second();
  const double statements = statements_per_second();
  fs::current_path(start_dir);
  const double fill1 = fill_floor_ms(1), fill2 = fill_floor_ms(2), fill5 = fill_floor_ms(5);

  row("Figure", "gloam", "floor", "ratio", "goal");
  std::puts("|----------------------------------------------|------------------------|--------------|---------------|------------------------|");
  // A figure of gloam beside its floor and their ratio; `least` keeps a floor near zero from
  // making the ratio blow up.
  auto beside = [&](const char* figure, const char* number, double game, double floor,
                    const char* goal, double least = 0) {
    row(figure, fmt(number, game), fmt(number, floor),
        fmt("%.2fx", game / std::max(least, floor)), goal);
  };
  beside("exec -> first frame (ms)", "%.0f", game_run.first_frame_ms, floor_run.first_frame_ms,
         "<= 2x");
  beside("CPU while idle on the title (% of a core)", "%.0f", game_run.cpu_percent,
         floor_run.cpu_percent, "<= 2x", 1.0);
  beside("CPU per frame, title (ms)", "%.2f", game_run.cpu_ms_per_frame,
         floor_run.cpu_ms_per_frame, "<= 2x");
  beside("CPU while idle, boiler, Hollis talking (%)", "%.0f", boiler_run.cpu_percent,
         floor_run.cpu_percent, "<= 2x", 1.0);
  beside("CPU per frame, boiler, Hollis talking (ms)", "%.2f", boiler_run.cpu_ms_per_frame,
         floor_run.cpu_ms_per_frame, "<= 2x");
  beside("peak RSS on the title (MiB)", "%.0f", game_run.peak_rss_mib, floor_run.peak_rss_mib,
         "<= 1.5x, flat");
  int most = 0;
  for (const RoomFigures& r : rooms) most = std::max(most, r.draw_calls);
  row("GL draw calls per frame (most in any room)", std::to_string(most), "-", "-", "<= 10");
  row("headless steps/s, 200-object room", fmt("%.0f", steps), "-", "-", ">= 100 k");
  row("COMMAND statements/s", fmt("%.2f M", statements / 1e6), "-", "-", ">= 5 M");
  row("content reader vs bare hex decode (MB/s)",
      fmt("%.0f", reader.second / 1e6), fmt("%.0f", reader.first / 1e6),
      fmt("%.2f", reader.second / reader.first), ">= 1/3");

  std::printf("\nFill-rate floor: %.2f ms for 1 full-screen layer, %.2f for 2, %.2f for 5.\n",
              fill1, fill2, fill5);
  std::printf("\nPer room, in process through the GL renderer (each room entered in turn):\n");
  std::printf("| %-10s | %-10s | %-14s | %-16s | %-12s | %-9s |\n", "room", "draw calls",
              "frame ms (med)", "vs fill layers", "CPU ms/step", "RSS MiB");
  for (const RoomFigures& r : rooms)
    std::printf("| %-10s | %-10d | %-14.2f | %-16.2f | %-12.2f | %-9.0f |\n", r.room.c_str(),
                r.draw_calls, r.frame_ms, fill1 > 0 ? r.frame_ms / fill1 : 0, r.cpu_ms, r.rss_mib);
  return 0;
}
