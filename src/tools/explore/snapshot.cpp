// The snapshot processes of a search and the messages they exchange with the coordinator. The
// start snapshot plays a fresh game to its start and then sleeps; a snapshot forks a child for
// each action it is asked to play, and the child reports the state it finds (see search.cpp).
#include "tools/explore/snapshot.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "app/replay/session.h"
#include "runtime/kinds.h"
#include "runtime/world.h"
#include "scene/scene.h"
#include "tools/explore/driver.h"
#include "tools/explore/lean_fork.h"

namespace gloam::explore {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// --- framed JSON messages over a stream socket ---

// Moves all `n` bytes through `io` (::read or ::write), going on after an interrupted call;
// false when the other end closes or fails first.
template <class Bytes, class Io>
bool all_bytes(Io io, int fd, Bytes* p, size_t n) {
  while (n > 0) {
    ssize_t done = io(fd, p, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    p += done;
    n -= static_cast<size_t>(done);
  }
  return true;
}

bool write_all(int fd, const char* p, size_t n) {
  return all_bytes(::write, fd, p, n);
}
bool read_all(int fd, char* p, size_t n) {
  return all_bytes(::read, fd, p, n);
}

}  // namespace

bool send_msg(int fd, const json& j) {
  const std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
  const uint32_t n = static_cast<uint32_t>(s.size());
  return write_all(fd, reinterpret_cast<const char*>(&n), 4) && write_all(fd, s.data(), n);
}

bool recv_msg(int fd, json& out) {
  uint32_t n = 0;
  if (!read_all(fd, reinterpret_cast<char*>(&n), 4)) return false;
  std::string s(n, '\0');
  if (!read_all(fd, s.data(), n)) return false;
  out = json::parse(s, nullptr, false);
  return !out.is_discarded();
}

namespace {

int connect_to(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof(a.sun_path) - 1);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) return -1;
  return fd;
}

// A folder of the process's own: the content linked from the data folder, the saves and the
// settings of the folder the process was forked in as hard links. The game writes those files
// only as a temporary renamed over the old name, which replaces this folder's link and leaves
// the other snapshots' files as they were.
bool enter_own_folder(const Shared& sh) {
  const fs::path own = fs::path(sh.base) / ("p" + std::to_string(::getpid()));
  std::error_code ec;
  fs::create_directories(own, ec);
  if (ec) return false;
  for (const auto& e : fs::directory_iterator(sh.data, ec)) {
    const std::string name = e.path().filename().string();
    if (name == "save" || name == "config.ini") continue;
    fs::create_symlink(e.path(), own / name, ec);
  }
  if (fs::exists("save"))
    fs::copy("save", own / "save",
             fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
  if (fs::exists("config.ini")) fs::create_hard_link("config.ini", own / "config.ini", ec);
  fs::current_path(own, ec);
  return !ec;
}

void leave_own_folder() {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  fs::current_path("/", ec);
  fs::remove_all(here, ec);
}

json result_of(Driver& d, const Shared& sh, bool ok) {
  json r;
  r["op"] = "result";
  r["script"] = d.take_script();
  r["seen"] = d.observation().to_json();
  replay::Session& s = d.session();
  if (d.ended()) {
    r["problem"] = s.fatal() || d.exit_status() == 3 ? "fatal"
                   : d.exit_status() == 2            ? "refused"
                                                     : "ended";
    r["message"] = d.end_message();
  } else if (d.never_idle()) {
    r["problem"] = "never idle";
    r["message"] = "still busy after " + std::to_string(sh.settle_steps) + " steps";
  } else if (!ok) {
    r["problem"] = "not applicable";
  }
  r["key"] = state_key(s, *sh.facts);
  r["summary"] = state_summary(s);
  return r;
}

[[noreturn]] void holder_loop(Driver& d, const Shared& sh, int fd);

// The key of the state this process holds (or, in a child, the state it was forked from).
std::string held_key;

std::vector<std::string> labels_of(const std::vector<Action>& actions) {
  std::vector<std::string> out;
  out.reserve(actions.size());
  for (const Action& a : actions) out.push_back(a.label);
  return out;
}

// In a freshly forked child: play the action (or a whole script), report, and become the
// snapshot of a new state or end. An action that left the story as it was (the same key, the
// same actions on offer) leaves this child as good a copy of its state as the snapshot itself:
// the coordinator may then hand it the state's next action to play here, without a fork.
[[noreturn]] void child(Driver& d, const Shared& sh, const json& hello,
                        std::function<bool(Driver&)> play,
                        const std::vector<std::string>* holder_labels) {
  if (!enter_own_folder(sh)) ::_exit(1);
  int fd = connect_to(sh.socket_path);
  if (fd < 0 || !send_msg(fd, hello)) ::_exit(1);
  std::vector<Action> own;
  for (;;) {
    d.take_script();
    d.clear_observation();
    bool ok = false;
    const long long steps0 = d.steps_run();
    const auto t0 = Clock::now();
    d.session().guarded([&] { ok = play(d); });
    json result = result_of(d, sh, ok);
    result["steps"] = d.steps_run() - steps0;
    bool same = false;
    if (holder_labels && !result.contains("problem") && result["key"] == held_key) {
      own.clear();
      d.session().guarded([&] { own = actions_of(d.session(), *sh.facts); });
      same = !d.session().ended() && labels_of(own) == *holder_labels;
    }
    result["same"] = same;
    result["ms"] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    json reply;
    if (!send_msg(fd, result) || !recv_msg(fd, reply)) break;
    const std::string op = reply.value("op", "");
    if (op == "keep") {
      held_key = result["key"];
      d.take_script();
      d.clear_observation();
      holder_loop(d, sh, fd);
    }
    const int next = reply.value("action", -1);
    if (op != "continue" || !same || next < 0 || next >= static_cast<int>(own.size())) break;
    play = own[next].run;
  }
  leave_own_folder();
  ::_exit(0);
}

// A parked state's script played again as written: "step N" lines as steps, the others as
// script lines; false at the first that fails.
std::function<bool(Driver&)> play_script(const std::vector<std::string>& lines) {
  return [lines](Driver& d) {
    for (const std::string& l : lines) {
      if (l.rfind("step ", 0) == 0) {
        if (!d.step(std::stoll(l.substr(5)))) return false;
      } else if (!d.line(l)) {
        return false;
      }
    }
    return true;
  };
}

// Forks the child that plays one job; the snapshot itself goes on waiting. A child of a "run"
// knows the snapshot's actions, so that it may go on with the next one itself.
void fork_child(Driver& d, const Shared& sh, int fd, int job, std::function<bool(Driver&)> play,
                const std::vector<Action>& actions, bool run) {
  std::fflush(stdout);
  const auto before_fork = Clock::now();
  const pid_t pid = ::fork();
  if (pid != 0) return;
  const double fork_ms =
      std::chrono::duration<double, std::milli>(Clock::now() - before_fork).count();
  ::close(fd);
  json hello{{"op", "hello"}, {"pid", ::getpid()}, {"job", job}, {"fork_ms", fork_ms}};
  const std::vector<std::string> labels = labels_of(actions);
  child(d, sh, hello, std::move(play), run ? &labels : nullptr);
}

void holder_loop(Driver& d, const Shared& sh, int fd) {
  std::vector<Action> actions;
  for (;;) {
    json m;
    if (!recv_msg(fd, m)) break;
    const std::string op = m.value("op", "");
    if (op == "expand") {
      actions.clear();
      d.session().guarded([&] { actions = actions_of(d.session(), *sh.facts); });
      json labels = json::array();
      for (const Action& a : actions) labels.push_back(a.label);
      if (!send_msg(fd, json{{"op", "actions"}, {"labels", labels}})) break;
    } else if (op == "run" || op == "revive") {
      const int i = m.value("action", -1);
      std::function<bool(Driver&)> play;
      if (op == "run" && i >= 0 && i < static_cast<int>(actions.size())) play = actions[i].run;
      if (op == "revive") play = play_script(m["script"]);
      if (play) fork_child(d, sh, fd, m.value("job", -1), play, actions, op == "run");
    } else {
      break;
    }
  }
  leave_own_folder();
  ::_exit(0);
}

// The start: the title screen, then New Game (or Continue, with the saves of --from copied in).
bool play_start(Driver& d, const Options& o) {
  const bool cont = !o.from.empty();
  if (!d.step_while(
          [&] { return d.session().world().room() != "room_title" || !game_idle(d.session()); },
          3000))
    return false;
  for (rt::Instance* i : d.session().world().instances(rt::find_kind("oMenuButton"))) {
    auto* b = dynamic_cast<oMenuButton*>(i);
    if (!b || b->command.find(cont ? "game=continue" : "game=new") == std::string::npos) continue;
    if (!d.point_at(*b, {}) || !d.line("click")) return false;
    if (d.session().world().questions().open() && !d.line("answer yes")) return false;
    return d.settle();
  }
  return false;
}

}  // namespace

[[noreturn]] void root(const Options& o, const Shared& sh, int job) {
  ::signal(SIGCHLD, SIG_IGN);  // snapshots never wait for their children
  if (!enter_own_folder(sh)) ::_exit(1);
  std::error_code ec;
  fs::remove_all("save", ec);
  fs::remove("config.ini", ec);
  if (!o.from.empty()) fs::copy(o.from, "save", fs::copy_options::recursive, ec);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(1);
  replay::Options ro;
  ro.data = ".";
  ro.assets = o.assets;
  ro.start_dir = ".";
  static replay::Session session(ro);
  static Driver driver(session, *sh.facts, sh.settle_steps);
  const bool started = session.start();
  // Nothing here looks at a frame, and drawing changes nothing of the story: the draw phase is
  // a third of a step's time and most of the pages a snapshot's child would write.
  session.world().draw_enabled = false;
  int fd = connect_to(sh.socket_path);
  if (fd < 0 || !send_msg(fd, json{{"op", "hello"}, {"pid", ::getpid()}, {"job", job}})) ::_exit(1);
  bool ok = false;
  if (started) session.guarded([&] { ok = play_start(driver, o); });
  json reply;
  json result = result_of(driver, sh, ok);
  // From here on this process only forks snapshots: the libraries it never calls stay behind.
  result["left_out"] = leave_out_of_forks(libraries_headless_never_calls());
  if (!send_msg(fd, result) || !recv_msg(fd, reply) || reply.value("op", "") != "keep") ::_exit(0);
  held_key = result.value("key", "");
  driver.take_script();
  driver.clear_observation();
  holder_loop(driver, sh, fd);
}

}  // namespace gloam::explore
