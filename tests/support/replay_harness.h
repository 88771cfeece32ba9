// Runs the built gloam-replay as a player would be scripted: write a script (and, when needed, a
// data folder of fixture content), run the program, get its dumps as parsed JSON and its exit
// status.
//
//   test::ReplayResult r = test::run_replay("step 5\ndump\n", {.seed = 1});
//   EXPECT_EQ(r.exit_code, 0);
//   EXPECT_EQ(r.dumps[0]["controller"]["FX"], "");
//
// Every run gets its own copy of the data folder (the built game's data unless `data` names
// another), so saves and settings written by one test never reach another.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

// Options are meant to be given by name, leaving the rest at their defaults:
// run_replay(script, {.data = dir, .seed = 7}). GCC 12 warns about every field left out.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace gloam::test {

struct ReplayOptions {
  std::string data;    // data folder to copy for the run ("" = the built game's data)
  std::string assets;  // "" = the built game's assets
  unsigned seed = 1;
  std::string platform;  // "" = desktop
  bool render_gl = false;
  bool copy_data = true;  // false: run in `data` itself (to look at the files it wrote)
  std::vector<std::string> extra_args;  // put before the script path
  int timeout_seconds = 300;  // a hung run is killed and reported, never waited on forever
};

struct ReplayResult {
  int exit_code = -1;  // the program's exit status; -1 when it died of a signal or timed out
  bool timed_out = false;
  std::vector<nlohmann::json> dumps;  // stdout lines that parsed as JSON, in order
  std::vector<std::string> lines;     // every stdout line as printed
  std::string err;                    // standard error
  std::string data_dir;  // the folder the run used (kept until the result is destroyed)

  const nlohmann::json& last() const { return dumps.back(); }
  // For failure messages: the exit status, the error output and the last line printed.
  std::string describe() const {
    return "exit " + std::to_string(exit_code) + (timed_out ? " (timed out)" : "") +
           "\nstderr: " + err + "\nlast line: " + (lines.empty() ? "" : lines.back());
  }

  std::shared_ptr<TempDir> scratch;
};

// A data folder for a test: plain JSON content files go in scrambled, as the build does it.
class FixtureData {
 public:
  FixtureData() = default;
  const std::string& path() const { return dir_.path(); }
  // Writes plain JSON as the content file `rel` ("db.json" → "db.r", "rooms/x.json" → "rooms/x.r").
  bool content(const std::string& rel, const std::string& json_text) const;
  // Any other file (config.ini, save/game.ini …) as it stands.
  std::string file(const std::string& rel, const std::string& text) const {
    return dir_.write(rel, text);
  }
  std::string read(const std::string& rel) const { return dir_.read(rel); }

 private:
  TempDir dir_;
};

namespace detail {

inline int spawn_and_wait(const std::vector<std::string>& args, const std::string& out,
                          const std::string& err, int timeout_seconds, bool& timed_out) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      timed_out = true;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

inline std::string read_text(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace detail

inline bool FixtureData::content(const std::string& rel, const std::string& json_text) const {
  namespace fs = std::filesystem;
  TempDir stage;
  fs::path plain(rel);
  stage.write(plain.filename().string(), json_text);
  bool timed_out = false;
  int rc = detail::spawn_and_wait({GLOAM_ENCRYPT_ALL_BIN, stage.path(), "json", "r"},
                                  stage / "out.log", stage / "err.log", 60, timed_out);
  fs::path scrambled = fs::path(stage.path()) / plain.filename().replace_extension(".r");
  if (rc != 0 || !fs::exists(scrambled)) return false;
  fs::path dest = fs::path(path()) / fs::path(rel).replace_extension(".r");
  fs::create_directories(dest.parent_path());
  std::error_code ec;
  fs::copy_file(scrambled, dest, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

// Script lines written `n` times over, for a run of the same input.
inline std::string repeat(const std::string& lines, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += lines;
  return out;
}

// Runs `script` (the text of a script file) and collects what the program printed.
inline ReplayResult run_replay(const std::string& script, const ReplayOptions& o = {}) {
  namespace fs = std::filesystem;
  ReplayResult r;
  r.scratch = std::make_shared<TempDir>();
  const TempDir& tmp = *r.scratch;
  std::string source = o.data.empty() ? std::string(GLOAM_DATA_DIR) : o.data;
  r.data_dir = source;
  if (o.copy_data) {
    r.data_dir = tmp / "data";
    std::error_code ec;
    fs::create_directories(r.data_dir);
    if (fs::is_directory(source)) fs::copy(source, r.data_dir, fs::copy_options::recursive, ec);
  }
  std::vector<std::string> args = {GLOAM_REPLAY_BIN,
                                   "--data",
                                   r.data_dir,
                                   "--assets",
                                   o.assets.empty() ? std::string(GLOAM_ASSETS_DIR) : o.assets,
                                   "--seed",
                                   std::to_string(o.seed)};
  if (!o.platform.empty()) args.insert(args.end(), {"--platform", o.platform});
  if (o.render_gl) args.insert(args.end(), {"--render", "gl"});
  args.insert(args.end(), o.extra_args.begin(), o.extra_args.end());
  args.push_back(tmp.write("script.txt", script));
  r.exit_code = detail::spawn_and_wait(args, tmp / "stdout.txt", tmp / "stderr.txt",
                                       o.timeout_seconds, r.timed_out);
  r.lines = detail::read_lines(tmp / "stdout.txt");
  r.err = detail::read_text(tmp / "stderr.txt");
  for (const auto& l : r.lines) {
    auto j = nlohmann::json::parse(l, nullptr, false);
    if (!j.is_discarded()) r.dumps.push_back(std::move(j));
  }
  return r;
}

}  // namespace gloam::test
