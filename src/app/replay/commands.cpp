// The script commands of gloam-replay. Input given by a line takes effect in the next step that
// runs; `click` and `key tap` run their own two steps (press, step, release, step).
#include "app/replay/commands.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "app/replay/dump.h"
#include "app/replay/interrupt.h"
#include "app/replay/json_path.h"
#include "app/replay/script_line.h"
#include "controller/state.h"
#include "script/script.h"

namespace gloam::replay {
namespace {

using json = nlohmann::json;

// How a command left the run, read by run_script: Next goes on to the following line, Ended prints
// the game's last state through report_end, Bad stops with the message and the line's number, and
// Interrupted leaves the loop for report_interrupted.
enum class Flow { Next, Ended, Bad, Interrupted };
struct Result {
  Flow flow = Flow::Next;
  std::string message;  // for Bad
};
Result next() {
  return {};
}
Result bad(std::string m) {
  return {Flow::Bad, std::move(m)};
}

// Every command that steps a given number of times comes through here. The signal is looked at
// before each step, so a long "step 100000" can be stopped midway; n = 0 runs nothing and gives
// Next. A game that ends in the very last step still gives Ended.
Result steps(Session& s, long long n) {
  for (long long i = 0; i < n; ++i) {
    if (interrupted()) return {Flow::Interrupted, ""};
    if (!s.step()) return {Flow::Ended, ""};
  }
  return next();
}

// Writes b only when the name is found: "right" sets 1 and returns true, an unknown name returns
// false and leaves b alone. The comma expression does the assignment and then yields true.
bool button_of(const std::string& name, int& b) {
  static const std::map<std::string, int> names = {{"left", 0}, {"right", 1}, {"middle", 2}};
  auto it = names.find(name);
  return it != names.end() && (b = it->second, true);
}

// Like button_of: k is written only on a match, so callers that declare it without a value must
// not read it after false. Names are matched with their exact case.
bool key_of(const std::string& name, platform::Key& k) {
  using platform::Key;
  static const std::map<std::string, Key> names = {
      {"Escape", Key::Escape}, {"Backspace", Key::Backspace},
      {"Space", Key::Space},   {"F", Key::F},
      {"F5", Key::F5},         {"F11", Key::F11},
      {"Up", Key::Up},         {"Down", Key::Down},
      {"Alt", Key::Alt},       {"Enter", Key::Enter}};
  auto it = names.find(name);
  return it != names.end() && (k = it->second, true);
}

// Reads the first two words without checking that they exist; the table's minimum of 2 words for
// both mouse commands guarantees it. On false, x or y may be unset.
bool point_of(const ScriptLine& l, double& x, double& y) {
  return parse_double(l.words[0], x) && parse_double(l.words[1], y);
}

// One dump is one line of output (indent -1). Bytes that are not valid UTF-8 are replaced, as the
// library would otherwise throw on them, and the flush lets a program reading through a pipe have
// the dump before the next command runs.
void print(const json& dump) {
  std::fputs((dump.dump(-1, ' ', false, json::error_handler_t::replace) + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// --- one function per command ---

Result cmd_step(Session& s, const ScriptLine& l) {
  long long n = 1;
  if (!l.words.empty() && (!parse_int(l.words[0], n) || n < 0))
    return bad("step takes a whole number of steps");
  return steps(s, n);
}

// Tests the condition before each step and once more after the last, so one that already holds
// costs no step. With a limit of 3 it is tested at done = 0, 1, 2 and 3, with three steps between.
Result cmd_until(Session& s, const ScriptLine& l) {
  UntilCondition c;
  std::string error;
  if (!parse_until(l.rest, c, error)) return bad(error);
  const std::string head = path_head(c.path);
  for (long long done = 0;; ++done) {
    // Only the section the path starts with is dumped, since this runs again for each step; it is
    // wrapped under its own name so that the whole path can be followed from the top.
    json found = find_path(json{{head, dump_section(s, head)}}, c.path);
    if (until_holds(c, found)) return next();
    if (done == c.max_steps)
      return bad("until " + l.rest + ": did not hold within " + std::to_string(c.max_steps) +
                 " steps (" + c.path + " is " +
                 found.dump(-1, ' ', false, json::error_handler_t::replace) + ")");
    if (interrupted()) return {Flow::Interrupted, ""};
    if (!s.step()) return {Flow::Ended, ""};
  }
}

Result cmd_mouse(Session& s, const ScriptLine& l) {
  double x, y;
  if (!point_of(l, x, y)) return bad("mouse takes two numbers");
  s.input().pointer(x, y);
  return next();
}

Result cmd_mouse_room(Session& s, const ScriptLine& l) {
  double x, y;
  if (!point_of(l, x, y)) return bad("mouse-room takes two numbers");
  // Room to view coordinates: with view_x at 200, room x 350 puts the pointer at 150. The view's
  // position is read now, so a view that moves in a later step does not take the pointer along.
  s.input().pointer(x - s.world().view_x, y - s.world().view_y);
  return next();
}

Result cmd_press(Session& s, const ScriptLine& l) {
  int b;
  if (!button_of(l.words[0], b)) return bad("unknown button \"" + l.words[0] + "\"");
  s.input().press(b);
  return next();
}

Result cmd_release(Session& s, const ScriptLine& l) {
  int b;
  if (!button_of(l.words[0], b)) return bad("unknown button \"" + l.words[0] + "\"");
  s.input().release(b);
  return next();
}

// A click or a key tap: down for one step, up the next; a game that ends in the first step ends
// the tap there.
template <class Down, class Up>
Result tap(Session& s, Down down, Up up) {
  down();
  // When the first step ends the game or is interrupted, up() is not called and that result is
  // passed on.
  if (Result r = steps(s, 1); r.flow != Flow::Next) return r;
  up();
  return steps(s, 1);
}

Result cmd_click(Session& s, const ScriptLine& l) {
  // Left is the default, kept when the line has no word after "click".
  int b = 0;
  if (!l.words.empty() && !button_of(l.words[0], b))
    return bad("unknown button \"" + l.words[0] + "\"");
  return tap(s, [&] { s.input().press(b); }, [&] { s.input().release(b); });
}

Result cmd_wheel(Session& s, const ScriptLine& l) {
  const std::string& d = l.words[0];
  if (d != "up" && d != "down") return bad("wheel is up or down");
  s.input().wheel(d == "up" ? 1 : -1);
  return next();
}

Result cmd_key(Session& s, const ScriptLine& l) {
  platform::Key k;
  const std::string& how = l.words[0];
  if (!key_of(l.words[1], k)) return bad("unknown key \"" + l.words[1] + "\"");
  if (how == "press") return s.input().key_press(k), next();
  if (how == "release") return s.input().key_release(k), next();
  if (how != "tap") return bad("key takes press, release or tap");
  return tap(s, [&] { s.input().key_press(k); }, [&] { s.input().key_release(k); });
}

Result cmd_answer(Session& s, const ScriptLine& l) {
  const std::string& a = l.words[0];
  if (a != "yes" && a != "no") return bad("answer is yes or no");
  if (!s.world().questions().open()) return bad("answer: no question is open");
  s.world().questions().answer(a == "yes");
  return next();
}

// The command runs at once, between steps, rather than in the next one. It can end the game
// itself, so ended() is asked afterwards.
Result cmd_run(Session& s, const ScriptLine& l) {
  if (l.rest.empty()) return bad("run needs a command string");
  if (!controller()) return bad("run: there is no controller now");
  s.guarded([&] { COMMAND(controller(), l.rest); });
  s.collect();
  return s.ended() ? Result{Flow::Ended, ""} : next();
}

Result cmd_dump(Session& s, const ScriptLine& l) {
  if (!l.words.empty() && l.words[0] != "draws") return bad("dump takes only \"draws\"");
  print(dump_all(s, !l.words.empty()));
  // Cleared after the dump is taken, never before, or the dump would lose what was pending.
  s.clear_pending();
  return next();
}

Result cmd_screenshot(Session& s, const ScriptLine& l) {
  if (l.rest.empty()) return bad("screenshot needs a file name");
  std::filesystem::path p(l.rest);
  // A relative name is taken from start_dir, not from the process's working directory. The name is
  // the whole rest of the line, so it may hold spaces.
  if (p.is_relative()) p = std::filesystem::path(s.options().start_dir) / p;
  std::string error;
  if (!s.save_screenshot(p.string(), error)) return bad(error);
  return next();
}

struct Command {
  Result (*run)(Session&, const ScriptLine&);
  size_t min_words, max_words;  // words after the keyword; `until` and `run` take the rest
};

const std::map<std::string, Command>& commands() {
  // Stands for no practical limit on the number of words.
  static const size_t ANY = 1u << 20;
  static const std::map<std::string, Command> table = {
      {"step", {cmd_step, 0, 1}},              // step [N]: run N steps
      {"until", {cmd_until, 1, ANY}},          // until PATH==VALUE [MAX]
      {"mouse", {cmd_mouse, 2, 2}},            // pointer in view coordinates
      {"mouse-room", {cmd_mouse_room, 2, 2}},  // pointer in room coordinates
      {"press", {cmd_press, 1, 1}},
      {"release", {cmd_release, 1, 1}},
      {"click", {cmd_click, 0, 1}},    // press, step, release, step
      {"wheel", {cmd_wheel, 1, 1}},    // one notch up or down
      {"key", {cmd_key, 2, 2}},        // key press|release|tap NAME
      {"answer", {cmd_answer, 1, 1}},  // answers the open question box
      {"run", {cmd_run, 1, ANY}},      // a command string as the controller
      {"dump", {cmd_dump, 0, 1}},      // dump [draws]
      {"screenshot", {cmd_screenshot, 1, ANY}},
  };
  return table;
}

Result run_line(Session& s, const ScriptLine& l) {
  auto it = commands().find(l.keyword);
  if (it == commands().end()) return bad("unknown command \"" + l.keyword + "\"");
  const Command& c = it->second;
  // Handlers index l.words without looking at its size, so this check is what keeps them in
  // bounds: lowering a min_words in the table needs a check in its handler.
  if (l.words.size() < c.min_words || l.words.size() > c.max_words)
    return bad("wrong number of words for \"" + l.keyword + "\"");
  return c.run(s, l);
}

// A run stopped by a signal ends like any other: the game is shut down and the output flushed.
int report_interrupted(Session& s) {
  s.shutdown();
  std::fflush(stdout);
  // interrupted() holds the signal's number, and anything but SIGINT is reported as SIGTERM.
  std::cerr << "gloam-replay: stopped by " << (interrupted() == SIGINT ? "SIGINT" : "SIGTERM")
            << "\n";
  return interrupted_status(interrupted());
}

}  // namespace

// Looks for the text "draws" anywhere in a line that is not a comment, without parsing the
// command: "dump draws" gives true, "# dump draws" false, and a "run" line that merely contains
// the word gives true as well.
bool script_reads_draws(std::string_view script) {
  size_t start = 0;
  while (start < script.size()) {
    size_t end = script.find('\n', start);
    if (end == std::string_view::npos) end = script.size();
    std::string_view line = script.substr(start, end - start);
    const size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string_view::npos && line[first] != '#' &&
        line.find("draws") != std::string_view::npos)
      return true;
    start = end + 1;
  }
  return false;
}

int run_script(Session& s, std::istream& script) {
  std::string text;
  // The number goes up for skipped lines too, so messages match the line as an editor counts it.
  for (int number = 1; !interrupted() && std::getline(script, text); ++number) {
    auto line = split_line(text, number);
    if (!line) continue;
    Result r = run_line(s, *line);
    if (r.flow == Flow::Interrupted) break;
    if (r.flow == Flow::Ended) return report_end(s);
    if (r.flow == Flow::Bad) {
      std::cerr << "gloam-replay: line " << number << ": " << r.message << "\n";
      return EXIT_BAD_SCRIPT;
    }
  }
  // Reached by the break above, by a signal that came between lines and by the script's end, so a
  // signal during the last command is still reported.
  if (interrupted()) return report_interrupted(s);
  return EXIT_SCRIPT_DONE;
}

// The game's last state, marked with how it ended. The instances are destroyed after the state
// is taken, and what their destroy handlers log ("DESTROY.SYSTEM") ends the dump's log.
int report_end(Session& s) {
  json dump = dump_all(s, false);
  s.shutdown();
  dump["log"] = s.pending_log();
  // A fatal error takes precedence: the dump gets "fatal" or "ended", not both, and the exit
  // status follows the same choice.
  if (s.fatal()) {
    dump["fatal"] = s.fatal_message();
    print(dump);
    return EXIT_FATAL;
  }
  dump["ended"] = s.world().exit_code();
  print(dump);
  return EXIT_GAME_ENDED;
}

}  // namespace gloam::replay
