// What the targets that run the whole game share: a private copy of the shipped data folder that
// every input starts from, a headless session on it, files written into it as content or saves,
// and the check that the game never ends on an internal error.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "app/common/launch.h"
#include "app/replay/commands.h"
#include "app/replay/options.h"
#include "app/replay/session.h"
#include "content/reader.h"
#include "content/scramble.h"

namespace gloam::fuzz {

namespace fs = std::filesystem;

struct GameData {
  std::string dir;                // the copy of the shipped data the game runs in
  std::set<std::string> shipped;  // its files before any input ran
  std::ostringstream sink;        // what the game writes on standard error
};

inline GameData& game_data() {
  static GameData* s = [] {
    auto* out = new GameData();
    std::error_code ec;
    fs::path dir = fs::temp_directory_path() / ("gloam_fuzz." + std::to_string(getpid()));
    fs::remove_all(dir, ec);
    fs::copy(gloam::app::built_data_dir(), dir, fs::copy_options::recursive, ec);
    if (ec) {
      std::fprintf(stderr, "fuzz: cannot copy the data folder: %s\n", ec.message().c_str());
      std::abort();
    }
    out->dir = dir.string();
    for (const auto& e : fs::recursive_directory_iterator(dir)) out->shipped.insert(e.path());
    // The copy goes when the fuzzer ends by itself (a crash leaves it, beside its input).
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(game_data().dir, ignored);
    });
    // Dumps go nowhere; bad-line messages are kept out of the fuzzer's own output.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    std::cerr.rdbuf(out->sink.rdbuf());
    return out;
  }();
  return *s;
}

inline void write_file(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                               static_cast<long>(bytes.size()));
}

// Plain JSON text as a content file: scrambled line by line when every line can be held, else
// the bytes as they are (which the reader must then refuse or read as it can).
inline std::string as_content_file(std::string_view plain) {
  std::string scrambled, line_out;
  bool holdable = true;
  gloam::for_each_line(plain, [&](std::string_view line) {
    if (!holdable || !gloam::encrypt_line(line, gloam::CONTENT_KEY, line_out)) {
      holdable = false;
      return;
    }
    scrambled += line_out + "\n";
  });
  return holdable ? scrambled : std::string(plain);
}

// Saves, settings and content an input wrote go before the next input: every input starts from
// the shipped data, so a finding replays from its input alone.
inline void forget_written_files(const GameData& s) {
  std::vector<fs::path> extra;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(s.dir, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!s.shipped.count(it->path())) extra.push_back(it->path());
  }
  for (const fs::path& p : extra) fs::remove_all(p, ec);
}

// The game runs in its data folder, as gloam-replay runs it; the fuzzer's own paths (the corpus,
// the inputs named on its command line) are relative to where it was started, so the folder is
// left again after every input.
class InDataFolder {
 public:
  explicit InDataFolder(const GameData& s) {
    std::error_code ec;
    start_ = fs::current_path(ec);
    fs::current_path(s.dir, ec);
  }
  ~InDataFolder() {
    std::error_code ec;
    fs::current_path(start_, ec);
  }
  InDataFolder(const InDataFolder&) = delete;
  InDataFolder& operator=(const InDataFolder&) = delete;

 private:
  fs::path start_;
};

inline gloam::replay::Options session_options(const GameData& s) {
  gloam::replay::Options options;
  options.data = s.dir;
  options.assets = gloam::app::built_assets_dir();
  options.start_dir = s.dir;
  return options;
}

// An exception out of the game ends it as "internal error: ...": a crash the player would see.
inline void check_not_internal(const gloam::replay::Session& session) {
  if (!session.fatal()) return;
  const std::string why = session.fatal_message();
  if (why.rfind("internal error", 0) == 0) {
    std::fprintf(stderr, "fuzz: the game ended on %s\n", why.c_str());
    std::abort();
  }
}

// Plays script lines; false when the game has ended.
inline bool play(gloam::replay::Session& session, const std::string& script_lines) {
  std::istringstream in(script_lines);
  const int code = gloam::replay::run_script(session, in);
  check_not_internal(session);
  return code != gloam::replay::EXIT_FATAL && code != gloam::replay::EXIT_GAME_ENDED;
}

inline uint8_t byte_at(std::string_view bytes, size_t i) {
  return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0;
}

}  // namespace gloam::fuzz
