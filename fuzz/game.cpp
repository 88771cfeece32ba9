// Fuzzes the whole game: the real game boots headless on the shipped content (a fresh game for
// every input, as gloam-replay starts it) and the input becomes script lines played into it.
//
// Each line of the input is either a replay script line as it stands (`click`, `mouse 900 500`,
// `run item=add,30`, `key tap Escape` ..., so the walkthrough and content commands are seeds as
// they are), or bytes turned into one: the first byte picks what the line does, the next bytes
// pick a statement keyword or condition key of the languages (every one is reachable), a point
// on the screen, a key or a count, and what is left becomes the statement's fields. Steps are
// capped per line and per input so that every input stays quick.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "harness.h"
#include "script/script.h"

namespace fs = std::filesystem;

namespace {

constexpr long STEPS_PER_LINE = 240;
constexpr long STEPS_PER_INPUT = 600;
constexpr size_t LINES_PER_INPUT = 200;

struct Setup {
  gloam::fuzz::GameData& data = gloam::fuzz::game_data();
  std::vector<std::string> statements, conditions;
};

Setup& setup() {
  static Setup* s = new Setup();
  return *s;
}

uint8_t byte_at(const std::string& line, size_t i) {
  return i < line.size() ? static_cast<uint8_t>(line[i]) : 0;
}

std::string tail_from(const std::string& line, size_t i) {
  return i < line.size() ? line.substr(i) : "";
}

// A coordinate on the 1920 x 1080 view from one byte.
std::string coord(uint8_t b, int span) {
  return std::to_string(b * span / 255);
}

constexpr const char* KEYS[] = {"Escape", "Backspace", "Space", "F",   "F5",
                                "F11",    "Up",        "Down",  "Alt", "Enter"};
constexpr const char* BUTTONS[] = {"left", "right", "middle"};

// The script line a line of bytes stands for.
std::string line_of_bytes(const Setup& s, const std::string& line) {
  const uint8_t op = byte_at(line, 0) % 10;
  const uint8_t a = byte_at(line, 1), b = byte_at(line, 2), c = byte_at(line, 3);
  switch (op) {
    case 0:
    case 1:  // one statement of any keyword, the rest of the line its fields
      return "run " + s.statements[a % s.statements.size()] + "=" + tail_from(line, 2);
    case 2:  // a condition of any key, then a statement that only runs when it holds
      return "run if=" + s.conditions[a % s.conditions.size()] + "@" + tail_from(line, 3) + ";" +
             s.statements[b % s.statements.size()] + "=1";
    case 3:
      return "mouse " + coord(a, 1920) + " " + coord(b, 1080);
    case 4:
      return "mouse " + coord(a, 1920) + " " + coord(b, 1080) + "\nclick " + BUTTONS[c % 3];
    case 5:
      return "step " + std::to_string(a % 64);
    case 6:
      return std::string("key ") +
             (b % 3 == 0   ? "press "
              : b % 3 == 1 ? "release "
                           : "tap ") +
             KEYS[a % std::size(KEYS)];
    case 7:
      return std::string("answer ") + (a % 2 ? "yes" : "no");
    case 8:
      return std::string("wheel ") + (a % 2 ? "up" : "down");
    default:
      return a % 16 == 0 ? "dump" : std::string(a % 2 ? "press " : "release ") + BUTTONS[b % 3];
  }
}

bool starts_with_word(const std::string& line, const char* word) {
  const std::string w(word);
  return line.compare(0, w.size(), w) == 0 && (line.size() == w.size() || line[w.size()] == ' ');
}

// A script line taken as it stands; `step` and `until` are capped, `screenshot` is left out.
bool verbatim(const std::string& line, std::string& out, long& steps_left) {
  static constexpr const char* WORDS[] = {"click", "mouse", "mouse-room", "press", "release",
                                          "wheel", "key",   "answer",     "run",   "dump"};
  if (starts_with_word(line, "step")) {
    long n = 1;
    if (line.size() > 5) n = std::strtol(line.c_str() + 5, nullptr, 10);
    n = std::clamp(n, 0L, std::min(STEPS_PER_LINE, steps_left));
    steps_left -= n;
    out = "step " + std::to_string(n);
    return true;
  }
  if (starts_with_word(line, "until")) {
    // until EXPR [MAX]: MAX capped like a step (a condition that does not hold is a bad line,
    // which ends nothing).
    std::string expr = line.substr(5);
    long max = 10000;
    const size_t last = expr.find_last_of(' ');
    if (last != std::string::npos && last + 1 < expr.size() &&
        expr.find_first_not_of("0123456789", last + 1) == std::string::npos) {
      max = std::strtol(expr.c_str() + last + 1, nullptr, 10);
      expr.resize(last);
    }
    // Each of its steps also makes a dump to look the path up in: it counts four times.
    max = std::clamp(max, 0L, std::min(STEPS_PER_LINE, steps_left / 4));
    steps_left -= 4 * max;
    out = "until" + expr + " " + std::to_string(max);
    return true;
  }
  for (const char* w : WORDS) {
    if (starts_with_word(line, w)) {
      out = line;
      return true;
    }
  }
  return false;
}

// Plays one script line; false when the game has ended.
bool play(gloam::replay::Session& session, const std::string& script_line) {
  return gloam::fuzz::play(session, script_line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup& s = setup();
  {
    gloam::fuzz::InDataFolder in_data(s.data);
    gloam::replay::Session session(gloam::fuzz::session_options(s.data));
    if (session.start()) {
      // The keywords are the rows the game's subsystems registered as the session installed them.
      if (s.statements.empty()) {
        s.statements = gloam::statement_keywords();
        s.conditions = gloam::condition_keys();
      }
      std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
      long steps_left = STEPS_PER_INPUT;
      size_t lines = 0;
      for (std::string line; std::getline(input, line) && lines < LINES_PER_INPUT; ++lines) {
        std::string script_line;
        if (!verbatim(line, script_line, steps_left))
          verbatim(line_of_bytes(s, line), script_line, steps_left);
        if (!play(session, script_line)) break;
        // Lines that step on their own (click, key tap, step) count against the input's steps.
        if (steps_left <= 0) break;
        steps_left -= 2;
      }
    }
  }
  gloam::fuzz::forget_written_files(s.data);
  s.data.sink.str("");
  return 0;
}
