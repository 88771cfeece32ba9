// Snapshots are forked processes. Each state of the search is a sleeping copy of the headless
// game (copy-on-write: a fork costs a few milliseconds and shares every page the game does not
// touch), with a working folder of its own for the saves. To expand a state, its process forks
// one child per action; the child plays the action, lets the game run until it is idle, and
// reports its state key to the coordinator (this process) over a Unix socket. A new key keeps
// the child as the snapshot of the new state; a known one ends it. The search goes layer by
// layer, so the first path to a state is a shortest one, and its script is exactly what the
// children played, one action after another. Most actions change nothing of the story (a look,
// a hint, a locked door): the child that played one is then as good a copy of the state as its
// snapshot, and plays the state's next action itself instead of a fresh fork; the script of what
// it finds keeps the actions it played before, so that it stays exactly what was played.
// Forks are most of the cost (the kernel copies each mapping with its chain of ancestors), so
// the actions that usually change nothing go first, and the jobs go to different states: one
// snapshot forks its children one after another. A child that crashes, ends with an error or never
// becomes idle is reported with its path, and the rest goes on; the budget ends everything.
// The kernel's copy of a mapping grows with its chain of forked ancestors: a snapshot forked 24
// times below the start forks about ten times slower than the start itself, and every fork and
// exit of the whole tree waits on the same chains. So a new state found too many forks below a
// start snapshot is not kept: it waits as its script and is played again from one of the start
// snapshots (one a job) when its turn comes, as are new states beyond the cap on live snapshots.
// The played-again state must come out with its key, or the replay is reported as a fault.
#include "tools/explore/search.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>

#include "content/value.h"
#include "tools/explore/snapshot.h"

namespace gloam::explore {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// --- the coordinator ---

struct Job {
  int from = -1;  // the state the action starts from (-1: the start)
  int action = -1;
  int revive = -1;  // the parked state this job plays again
  pid_t pid = -1;
  Clock::time_point asked, started;
  bool hello = false;
  // Played before this action by the same child, from the same state: actions that changed
  // nothing, kept so that the script of what this one finds is exactly what the child played.
  std::vector<std::string> prefix;
};

struct Conn {
  int fd = -1;
  int holder = -1;  // the state this process holds
  int job = -1;     // the job this child runs
};

// The proportional set size of every process of the group, in MB: shared pages count once.
double group_memory_mb(pid_t group) {
  double kb = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string pid = e.path().filename().string();
    if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0]))) continue;
    if (::getpgid(std::stoi(pid)) != group) continue;
    std::ifstream in(e.path() / "smaps_rollup");
    std::string word;
    while (in >> word)
      if (word == "Pss:") {
        double v = 0;
        in >> v;
        kb += v;
        break;
      }
  }
  return kb / 1024;
}

// How many forks below its start snapshot a new state may be before it is played again from a
// start snapshot instead. Each fork copies every written mapping with its chain of ancestors
// (about 170 mappings: the game's libraries), so a snapshot n forks deep forks about n times
// slower than a fresh one; playing a state again from the start costs about a millisecond per
// action of its way. Over the n layers below a re-rooted state the forks lose about n² against
// one replay of its depth: n = √(2·depth) balances the two.
int reroot_at(const Options& o, int depth) {
  if (o.reroot > 0) return o.reroot;
  return std::max(2, static_cast<int>(std::ceil(std::sqrt(2.0 * depth))));
}

}  // namespace

std::vector<std::string> path_script(const SearchResult& r, int state) {
  std::vector<int> chain;
  for (int s = state; s >= 0; s = r.states[s].parent) chain.push_back(s);
  std::vector<std::string> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const State& st = r.states[*it];
    out.push_back("# " + (st.parent < 0 ? std::string("the start") : st.action));
    out.insert(out.end(), st.script.begin(), st.script.end());
  }
  return out;
}

std::vector<std::string> without_idle_actions(const std::vector<std::string>& lines) {
  static const std::string idle = " (changes nothing)", then = "# then ";
  std::vector<std::string> out;
  bool skipping = false;
  for (const std::string& l : lines) {
    if (l.size() > idle.size() && l[0] == '#' &&
        l.compare(l.size() - idle.size(), idle.size(), idle) == 0) {
      skipping = true;
    } else if (l.rfind(then, 0) == 0) {
      skipping = false;
    } else if (!skipping) {
      out.push_back(l);
    }
  }
  return out;
}

// The script of a state as the start snapshot plays it: without the start's own lines, which
// that snapshot has played already.
std::vector<std::string> script_from_start_state(const SearchResult& r, int state) {
  std::vector<std::string> lines = path_script(r, state);
  const size_t own = 1 + (r.states.empty() ? 0 : r.states[0].script.size());
  lines.erase(lines.begin(), lines.begin() + static_cast<long>(std::min(own, lines.size())));
  return lines;
}

std::vector<std::string> best_script(const SearchResult& r, int state) {
  auto it = r.clean_scripts.find(state);
  return it != r.clean_scripts.end() ? it->second : path_script(r, state);
}

namespace {

// The coordinator's side of a search: the snapshots and the jobs they were asked for, the states
// found so far, and the layers being expanded. One search makes one and runs it once.
struct Coordinator {
  const Options& o;
  SearchResult res;
  const Clock::time_point t0 = Clock::now();
  Shared sh;
  int lfd = -1;  // the control socket every snapshot calls in on
  pid_t root_pid = -1;

  std::vector<Job> jobs;
  std::set<int> running;      // jobs asked for and not yet answered
  std::map<int, Conn> conns;  // by fd
  std::unordered_map<std::string, int> by_key;
  std::map<int, int> holder_fd;          // state -> fd of its snapshot
  std::map<int, std::vector<int>> todo;  // state being expanded -> actions not yet asked for
  std::map<int, int> open_jobs;          // state -> jobs asked and not yet answered
  std::deque<int> layer, next_layer;
  int in_flight = 0;
  // The start snapshots, one a job, kept to play parked states again side by side: the first
  // also holds the start state.
  std::vector<int> seeds;
  size_t next_seed = 0;
  double fork_ms_total = 0;
  int fork_count = 0;
  std::map<int, std::pair<int, double>> fork_by_depth;
  // By action label: how often it ran, and how often it left the state as it was.
  std::unordered_map<std::string, std::pair<int, int>> stay_rate;
  double last_progress = 0, last_memory = -1;

  // What a child played and saw, from its result.
  struct Played {
    std::vector<std::string> own;     // the lines it played for this job
    std::vector<std::string> script;  // with what the same child played before it
    Observation seen;
  };

  Coordinator(const Options& options, const ContentFacts& facts) : o(options) {
    sh.facts = &facts;
    sh.settle_steps = o.settle_steps;
    sh.data = o.data;
  }

  double elapsed() const { return std::chrono::duration<double>(Clock::now() - t0).count(); }
  bool is_seed(int fd) const { return std::find(seeds.begin(), seeds.end(), fd) != seeds.end(); }

  SearchResult run() {
    if (!open_control()) return std::move(res);
    start_snapshots();
    while (go_on()) {
      ask_for_work();
      wait_for_messages();
      while (::waitpid(-1, nullptr, WNOHANG) > 0) {
      }
      report_progress();
    }
    std::fprintf(stderr, "\n");
    for (auto& [d, v] : fork_by_depth) res.fork_ms_by_depth[d] = v.second / v.first;
    res.peak_memory_mb = std::max(res.peak_memory_mb, group_memory_mb(root_pid));
    clean_ending_scripts();
    shut_down();
    res.seconds = elapsed();
    res.fork_ms = fork_count ? fork_ms_total / fork_count : 0;
    return std::move(res);
  }

  // The snapshots' folders live in memory where the system has a memory file system: every
  // action makes one, and the saves the game writes there (with their syncs) never reach a disk.
  bool open_control() {
    for (const char* root : {"/dev/shm", "/tmp"}) {
      std::string tmpl = std::string(root) + "/gloam-explore-XXXXXX";
      if (::mkdtemp(tmpl.data())) {
        sh.base = tmpl;
        break;
      }
    }
    if (sh.base.empty()) {
      res.start_error = "cannot make a temporary folder";
      return false;
    }
    sh.socket_path = sh.base + "/ctl";
    lfd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, sh.socket_path.c_str(), sizeof(a.sun_path) - 1);
    if (lfd < 0 || ::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
        ::listen(lfd, 256) != 0) {
      res.start_error = "cannot open the control socket";
      return false;
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);  // snapshots whose parent ended are reaped here
    return true;
  }

  // The start snapshots, all in the first one's process group.
  void start_snapshots() {
    for (int n = 0; n < std::max(1, o.jobs); ++n) {
      const int job = new_job(-1, -1);
      std::fflush(stdout);
      std::fflush(stderr);
      const pid_t group = root_pid;
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::setpgid(0, group > 0 ? group : 0);
        ::close(lfd);
        root(o, sh, job);
      }
      if (pid < 0) break;
      ::setpgid(pid, root_pid > 0 ? root_pid : pid);
      jobs[job].pid = pid;
      if (root_pid < 0) root_pid = pid;
    }
  }

  int new_job(int from, int action) {
    Job j;
    j.from = from;
    j.action = action;
    j.asked = Clock::now();
    jobs.push_back(j);
    running.insert(static_cast<int>(jobs.size()) - 1);
    ++in_flight;
    if (from >= 0) ++open_jobs[from];
    return static_cast<int>(jobs.size()) - 1;
  }

  void finish_state(int s) {
    State& st = res.states[s];
    st.expanded = true;
    if (holder_fd.count(s)) {
      const int fd = holder_fd[s];
      if (!is_seed(fd)) {
        send_msg(fd, json{{"op", "quit"}});
        ::close(fd);
        conns.erase(fd);
      }
      holder_fd.erase(s);
    }
  }

  void job_done(int j) {
    running.erase(j);
    --in_flight;
    const int from = jobs[j].from;
    if (from >= 0 && --open_jobs[from] == 0 && todo[from].empty()) {
      todo.erase(from);
      finish_state(from);
    }
  }

  void add_problem(int j, const std::string& kind, const std::string& message,
                   const std::vector<std::string>& script) {
    Problem p;
    p.state = jobs[j].from;
    // The same fault from another state of the same room is the same finding: the first (and
    // so shortest) way to it is kept.
    const std::string room = p.state >= 0 ? res.states[p.state].summary.value("room", "") : "";
    const std::string action =
        p.state >= 0 && jobs[j].action >= 0 ? res.states[p.state].actions[jobs[j].action] : "";
    for (const Problem& q : res.problems)
      if (q.kind == kind && q.action == action && q.room == room) return;
    p.room = room;
    p.action = jobs[j].from >= 0 && jobs[j].action >= 0
                   ? res.states[jobs[j].from].actions[jobs[j].action]
               : jobs[j].revive >= 0 ? "replaying a waiting state"
                                     : "the start";
    p.kind = kind;
    p.message = message;
    p.script = script;
    res.problems.push_back(p);
  }

  // --- a child's result ---

  void on_result(Conn& c, const json& m) {
    const int j = c.job;
    const Job job = jobs[j];  // a copy: a job this one hands on to is added to the list
    Played p;
    p.script = job.prefix;
    p.own = m.value("script", std::vector<std::string>{});
    if (!job.prefix.empty() && job.from >= 0 && job.action >= 0)
      p.script.push_back("# then " + res.states[job.from].actions[job.action]);
    p.script.insert(p.script.end(), p.own.begin(), p.own.end());
    const std::string problem = m.value("problem", "");
    p.seen = Observation::from_json(m.value("seen", json::object()));
    res.seen.merge(p.seen);
    if (job.from < 0 && job.revive < 0) res.mappings_left_out = m.value("left_out", 0);
    count_play(job, m);
    bool keep = false;
    int cont = -1;  // the job this child goes on with, when its action changed nothing
    if (job.revive >= 0) {
      keep = on_revived(c, j, job, m, problem, p.script);
    } else if (!problem.empty() && problem != "not applicable") {
      add_problem(j, problem, m.value("message", ""), p.script);
    } else if (!problem.empty()) {
      // The action did not apply after all (its target was gone): nothing to record.
    } else {
      keep = on_state(c, j, job, m, p, cont);
    }
    answer(c, j, keep, cont);
  }

  void count_play(const Job& job, const json& m) {
    if (job.revive >= 0 || job.from < 0) {
      // A way played again from the start: no action of the search.
      res.replay_steps += m.value("steps", 0LL);
      res.replay_ms += m.value("ms", 0.0);
      return;
    }
    ++res.actions_run;
    res.steps_run += m.value("steps", 0LL);
    if (job.action >= 0) {
      auto& cost = res.cost_by_action[res.states[job.from].actions[job.action]];
      cost.first += 1;
      cost.second += m.value("steps", 0LL);
    }
    res.play_ms += m.value("ms", 0.0);
  }

  // A parked state played again from a start snapshot: kept when it came out as the same state.
  bool on_revived(Conn& c, int j, const Job& job, const json& m, const std::string& problem,
                  const std::vector<std::string>& script) {
    if (!problem.empty()) {
      add_problem(j, problem, m.value("message", ""), script);
      return false;
    }
    if (m.value("key", "") != res.states[job.revive].key) {
      add_problem(j, "replay differs",
                  "played again from the start, its way leads to another state", script);
      return false;
    }
    res.states[job.revive].chain = 1;
    ++res.revived;
    holder_fd[job.revive] = c.fd;
    c.holder = job.revive;
    res.states[job.revive].parked = false;
    layer.push_front(job.revive);
    return true;
  }

  // The state an action led to: a start snapshot's, one found before, or a new one. True when
  // the child stays on as a snapshot.
  bool on_state(Conn& c, int j, const Job& job, const json& m, const Played& p, int& cont) {
    const std::string key = m.value("key", "");
    auto it = by_key.find(key);
    if (job.from < 0 && !res.states.empty() && it == by_key.end()) {
      add_problem(j, "replay differs", "a start snapshot began in another state", p.script);
      return false;
    }
    if (job.from < 0 && it != by_key.end()) {
      seeds.push_back(c.fd);  // one more start snapshot
      return true;
    }
    if (it != by_key.end()) {
      cont = on_known_state(j, job, m, p, it->second);
      return false;
    }
    return on_new_state(c, job, m, p, key);
  }

  // Records the edge to a state found before. Where the action left the state as it was, the
  // child plays the state's next action itself: the job it goes on with, or -1.
  int on_known_state(int j, const Job& job, const json& m, const Played& p, int to) {
    if (job.from >= 0) {
      res.states[job.from].edges.push_back({to, res.states[job.from].actions[job.action]});
      auto& rate = stay_rate[res.states[job.from].actions[job.action]];
      ++rate.first;
      if (to == job.from) ++rate.second;
    }
    auto left = todo.find(job.from);
    if (job.from < 0 || to != job.from || !m.value("same", false) || left == todo.end() ||
        left->second.empty())
      return -1;
    const int action = left->second.front();
    left->second.erase(left->second.begin());
    const int cont = new_job(job.from, action);
    Job& next = jobs[cont];
    next.pid = jobs[j].pid;
    next.hello = true;
    next.started = Clock::now();
    next.prefix = job.prefix;
    next.prefix.push_back("# " + res.states[job.from].actions[job.action] + " (changes nothing)");
    next.prefix.insert(next.prefix.end(), p.own.begin(), p.own.end());
    ++res.continued;
    return cont;
  }

  // A state not seen before joins the next layer; its child stays as its snapshot unless there
  // are snapshots enough or it is too many forks deep, and then it waits as its script.
  bool on_new_state(Conn& c, const Job& job, const json& m, const Played& p,
                    const std::string& key) {
    State st;
    st.id = static_cast<int>(res.states.size());
    st.parent = job.from;
    st.depth = job.from >= 0 ? res.states[job.from].depth + 1 : 0;
    st.action = job.from >= 0 ? res.states[job.from].actions[job.action] : "the start";
    st.script = p.script;
    st.key = key;
    st.summary = m.value("summary", json::object());
    st.seen = p.seen;
    by_key[key] = st.id;
    if (job.from >= 0) {
      res.states[job.from].edges.push_back({st.id, st.action});
      ++stay_rate[st.action].first;
    }
    res.states.push_back(st);
    const int live = static_cast<int>(holder_fd.size());
    res.states.back().chain = job.from >= 0 ? res.states[job.from].chain + 1 : 0;
    const bool deep = o.reroot != 0 && res.states.back().chain >= reroot_at(o, st.depth);
    bool keep = false;
    if (job.from < 0 || (live < o.max_holders && !deep)) {
      keep = true;
      holder_fd[st.id] = c.fd;
      c.holder = st.id;
      res.peak_holders = std::max(res.peak_holders, live + 1);
    } else {
      res.states.back().parked = true;
    }
    next_layer.push_back(st.id);
    if (job.from < 0) {
      // The start snapshot stays alive to play parked states again.
      seeds.insert(seeds.begin(), c.fd);
    }
    return keep;
  }

  // Tells the child what comes next: the next action of its state, to stay as a snapshot, or to
  // end.
  void answer(Conn& c, int j, bool keep, int cont) {
    if (cont >= 0) {
      send_msg(c.fd, json{{"op", "continue"}, {"action", jobs[cont].action}, {"job", cont}});
      c.job = cont;
      job_done(j);
      return;
    }
    send_msg(c.fd, json{{"op", keep ? "keep" : "drop"}});
    if (!keep) {
      ::close(c.fd);
      conns.erase(c.fd);
    } else {
      c.job = -1;
    }
    job_done(j);
  }

  // --- the rounds of the search ---

  // False once the search is over: the budget ran out, every state was expanded, or the bound
  // in actions was reached.
  bool go_on() {
    const double now = elapsed();
    // Once an ending is reached, the last seconds of the budget are kept for playing the ways
    // to the endings again without what changed nothing (clean_ending_scripts).
    const double reserve = res.seen.endings.empty() ? 0 : std::min(15.0, 0.05 * o.budget);
    if (now > o.budget - reserve) {
      res.stopped = "the budget of " + number_to_text(o.budget) + " seconds ran out";
      return false;
    }
    kill_hung_jobs();
    // Next layer once this one is done.
    if (layer.empty() && todo.empty() && in_flight == 0) {
      if (next_layer.empty()) {
        res.complete = true;
        return false;
      }
      // A bound in actions makes the work the same on any machine: the states of the last
      // layer are reached but left open.
      if (o.max_depth > 0 && res.states[next_layer.front()].depth >= o.max_depth) {
        res.stopped = "every way of " + std::to_string(o.max_depth) + " actions was played";
        return false;
      }
      layer.swap(next_layer);
    }
    return true;
  }

  // Kill children that take far too long: the game hangs on that path. Only a job still
  // running has a process of its own: a finished one's number may belong to anything by now.
  void kill_hung_jobs() {
    for (const int j : running) {
      Job& job = jobs[j];
      if (job.pid > 0 && job.hello && job.started.time_since_epoch().count() != 0 &&
          std::chrono::duration<double>(Clock::now() - job.started).count() > 300) {
        ::kill(job.pid, SIGKILL);
        job.pid = -job.pid;
      }
    }
  }

  // Ask for work up to the number of jobs. A snapshot forks its children one after another,
  // so the jobs go to different states while the layer has any: a state with actions left and
  // no job running first, then the next state of the layer, and only then a busy state.
  void ask_for_work() {
    while (in_flight < o.jobs) {
      const int from = state_with_actions_left();
      if (from >= 0) {
        run_next_action(from);
        continue;
      }
      if (layer.empty()) break;
      const int s = layer.front();
      layer.pop_front();
      if (res.states[s].parked) {
        if (seeds.empty())
          res.states[s].expanded = false;
        else
          revive(s);
        continue;
      }
      if (holder_fd.count(s)) expand(s);
    }
  }

  // A state with actions not yet asked for: one with no job running, else (once the layer is
  // used up) a busy one; -1 when there is none to take.
  int state_with_actions_left() {
    int busy = -1;
    for (auto& [s, acts] : todo) {
      if (acts.empty()) continue;
      if (open_jobs[s] == 0) return s;
      if (busy < 0) busy = s;
    }
    return layer.empty() ? busy : -1;
  }

  void run_next_action(int from) {
    const int action = todo[from].front();
    todo[from].erase(todo[from].begin());
    const int j = new_job(from, action);
    jobs[j].pid = 0;
    send_msg(holder_fd[from], json{{"op", "run"}, {"action", action}, {"job", j}});
  }

  // A parked state is played again from its script by the next start snapshot.
  void revive(int s) {
    const int j = new_job(-1, -1);
    jobs[j].revive = s;
    json m{{"op", "revive"}, {"job", j}, {"script", script_from_start_state(res, s)}};
    send_msg(seeds[next_seed++ % seeds.size()], m);
  }

  // Asks a state's snapshot for its actions and queues them.
  void expand(int s) {
    json labels;
    if (!send_msg(holder_fd[s], json{{"op", "expand"}}) || !recv_msg(holder_fd[s], labels)) {
      res.states[s].expanded = true;
      return;
    }
    res.states[s].actions = labels.value("labels", std::vector<std::string>{});
    std::vector<int> acts;
    for (int i = 0; i < static_cast<int>(res.states[s].actions.size()); ++i) acts.push_back(i);
    // Actions that usually change nothing first: a child goes on from one to the next without
    // a fork until one of them leads somewhere.
    std::vector<double> stays(acts.size());
    for (size_t i = 0; i < acts.size(); ++i) {
      auto it = stay_rate.find(res.states[s].actions[i]);
      stays[i] = it == stay_rate.end() ? 0.5 : (it->second.second + 0.5) / (it->second.first + 1.0);
    }
    std::stable_sort(acts.begin(), acts.end(), [&](int a, int b) { return stays[a] > stays[b]; });
    if (acts.empty()) {
      finish_state(s);
      return;
    }
    todo[s] = acts;
    open_jobs[s] = 0;
  }

  void wait_for_messages() {
    std::vector<pollfd> fds;
    fds.push_back({lfd, POLLIN, 0});
    for (auto& [fd, c] : conns)
      if (c.job >= 0) fds.push_back({fd, POLLIN, 0});
    ::poll(fds.data(), fds.size(), 100);
    std::set<int> fresh;  // connections opened in this round: their old fd numbers mean nothing
    for (const pollfd& p : fds) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      if (fresh.count(p.fd)) continue;
      if (p.fd == lfd) {
        const int cfd = accept_child();
        if (cfd >= 0) fresh.insert(cfd);
        continue;
      }
      read_message(p.fd);
    }
  }

  // A new child calls in with its job: its connection, or -1 when the call is not one.
  int accept_child() {
    const int cfd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC);
    json hello;
    if (cfd < 0 || !recv_msg(cfd, hello)) {
      if (cfd >= 0) ::close(cfd);
      return -1;
    }
    const int j = hello.value("job", -1);
    if (j < 0 || j >= static_cast<int>(jobs.size())) {
      ::close(cfd);
      return -1;
    }
    Job& job = jobs[j];
    job.pid = hello.value("pid", -1);
    job.hello = true;
    job.started = Clock::now();
    fork_ms_total += std::chrono::duration<double, std::milli>(job.started - job.asked).count();
    ++fork_count;
    conns[cfd] = Conn{cfd, -1, j};
    if (job.from >= 0) {
      auto& [n, ms] = fork_by_depth[res.states[job.from].depth];
      ++n;
      ms += hello.value("fork_ms", 0.0);
    }
    return cfd;
  }

  // A child's message; a child that went away without one crashed or was killed as hung.
  void read_message(int fd) {
    auto it = conns.find(fd);
    if (it == conns.end()) return;
    Conn& c = it->second;
    json m;
    if (!recv_msg(fd, m)) {
      const int j = c.job;
      const bool killed = jobs[j].pid < 0;
      add_problem(j, killed ? "hang" : "crash",
                  killed ? "the action ran for more than 300 seconds" : "the game process died",
                  jobs[j].prefix);
      ::close(fd);
      conns.erase(it);
      job_done(j);
      return;
    }
    if (m.value("op", "") == "result") on_result(c, m);
  }

  void report_progress() {
    if (elapsed() - last_progress < 1) return;
    last_progress = elapsed();
    // Reading every snapshot's memory walks its page tables: a few times a minute is enough.
    if (elapsed() - last_memory >= 5 || last_memory < 0) {
      last_memory = elapsed();
      res.peak_memory_mb = std::max(res.peak_memory_mb, group_memory_mb(root_pid));
    }
    std::fprintf(stderr,
                 "\rgloam-explore: %zu states, %zu frontier, %lld actions, %.0f states/s   ",
                 res.states.size(), layer.size() + next_layer.size() + todo.size(), res.actions_run,
                 res.states.size() / std::max(elapsed(), 1e-9));
    std::fflush(stderr);
  }

  // --- after the search ---

  // The shortest way to each ending may hold actions that changed nothing, played by a child on
  // its way: the start snapshot plays it again without them, and where that leads to the same
  // state with the same ending on screen, the clean script is the one reported.
  void clean_ending_scripts() {
    if (seeds.empty()) return;
    std::map<std::string, int> shortest;  // ending -> state
    for (const State& st : res.states)
      for (const std::string& e : st.seen.endings) {
        auto it = shortest.find(e);
        if (it == shortest.end() || st.depth < res.states[it->second].depth) shortest[e] = st.id;
      }
    std::set<int> targets;
    for (const auto& [e, s] : shortest) targets.insert(s);
    for (const int s : targets) {
      const std::vector<std::string> full = script_from_start_state(res, s);
      const std::vector<std::string> clean = without_idle_actions(full);
      if (clean.size() == full.size()) continue;
      if (!play_clean(seeds.front(), s, clean)) break;
    }
  }

  // Plays a clean script on the start snapshot and keeps it where it leads to the same state;
  // false when the budget or the snapshot gives out.
  bool play_clean(int seed_fd, int s, const std::vector<std::string>& clean) {
    const double left = o.budget - elapsed();
    if (left < 1) return false;
    const int j = new_job(-1, -1);
    jobs[j].revive = s;
    if (!send_msg(seed_fd, json{{"op", "revive"}, {"job", j}, {"script", clean}})) return false;
    // Children of actions still running when the budget ran out may call in first: they are
    // sent away (a closed connection ends them).
    const int wait_ms = static_cast<int>(std::min(left, 120.0) * 1000);
    int cfd = -1;
    json hello, m;
    for (;;) {
      pollfd p{lfd, POLLIN, 0};
      if (o.budget - elapsed() <= 0 || ::poll(&p, 1, wait_ms) <= 0) break;
      cfd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC);
      if (cfd >= 0 && recv_msg(cfd, hello) && hello.value("job", -1) == j) break;
      if (cfd >= 0) ::close(cfd);
      cfd = -1;
    }
    pollfd q{cfd, POLLIN, 0};
    const int rest_ms = static_cast<int>(std::max(0.0, o.budget - elapsed()) * 1000);
    const bool answered = cfd >= 0 && ::poll(&q, 1, rest_ms) > 0 && recv_msg(cfd, m);
    if (answered) {
      send_msg(cfd, json{{"op", "drop"}});
      const Observation seen = Observation::from_json(m.value("seen", json::object()));
      bool same = !m.contains("problem") && m.value("key", "") == res.states[s].key;
      for (const std::string& e : res.states[s].seen.endings) same = same && seen.endings.count(e);
      if (same) {
        // As reported: from the very start, the start's own lines first.
        std::vector<std::string> whole = path_script(res, 0);
        whole.insert(whole.end(), clean.begin(), clean.end());
        res.clean_scripts[s] = whole;
      }
    }
    if (cfd >= 0) ::close(cfd);
    running.erase(j);
    --in_flight;
    return answered;
  }

  // Everything still alive ends now.
  void shut_down() {
    for (auto& [fd, c] : conns) {
      send_msg(fd, json{{"op", "quit"}});
      ::close(fd);
    }
    // Every snapshot is in the start snapshot's process group, and nothing else is.
    if (root_pid > 0) ::killpg(root_pid, SIGKILL);
    ::close(lfd);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
      const pid_t r = ::waitpid(-1, nullptr, WNOHANG);
      if (r < 0) break;
      if (r == 0) ::usleep(20000);
    }
    std::error_code ec;
    fs::remove_all(sh.base, ec);
  }
};

}  // namespace

SearchResult search(const Options& o, const ContentFacts& facts) {
  return Coordinator(o, facts).run();
}

}  // namespace gloam::explore
