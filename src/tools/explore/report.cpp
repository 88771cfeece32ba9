// The report: the endings (reached or not, with the shortest script), the dead ends (with the
// script into them and the action that sealed them), what nothing reached, the problems found on
// the way and the figures. Text on stdout, JSON and scripts in the --out folder.
#include "tools/explore/report.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>

#include "content/value.h"
#include "platform/files.h"

namespace gloam::explore {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// The inner json::array keeps a pair a plain two-element list, so {"hall", "open"} becomes
// ["hall","open"], which from_json takes apart again as p[0] and p[1].
json pairs_json(const std::set<std::pair<std::string, std::string>>& s) {
  json a = json::array();
  for (const auto& [x, y] : s) a.push_back(json::array({x, y}));
  return a;
}

}  // namespace

// The keys here have to match those from_json looks up; note that fase_set travels under the
// shorter key "fase".
json Observation::to_json() const {
  return json{{"rooms", rooms}, {"nodes", pairs_json(nodes)}, {"commands", pairs_json(commands)},
              {"items", items}, {"fase", fase_set},           {"endings", endings}};
}

// Rebuilds what to_json wrote. A key that is absent gives an empty set, but j itself has to be a
// JSON object, since value() throws on anything else.
Observation Observation::from_json(const json& j) {
  Observation o;
  o.rooms = j.value("rooms", std::set<std::string>{});
  for (const auto& p : j.value("nodes", json::array()))
    o.nodes.insert({p[0].get<std::string>(), p[1].get<std::string>()});
  for (const auto& p : j.value("commands", json::array()))
    o.commands.insert({p[0].get<std::string>(), p[1].get<std::string>()});
  o.items = j.value("items", std::set<int>{});
  o.fase_set = j.value("fase", std::set<int>{});
  o.endings = j.value("endings", std::set<std::string>{});
  return o;
}

// A plain union, set by set: what this observation already holds stays, and merging the same one
// twice changes nothing.
void Observation::merge(const Observation& o) {
  rooms.insert(o.rooms.begin(), o.rooms.end());
  nodes.insert(o.nodes.begin(), o.nodes.end());
  commands.insert(o.commands.begin(), o.commands.end());
  items.insert(o.items.begin(), o.items.end());
  fase_set.insert(o.fase_set.begin(), o.fase_set.end());
  endings.insert(o.endings.begin(), o.endings.end());
}

// Appends to out without clearing it. Returns false when the file cannot be read; blank lines,
// lines starting with '#' and lines without " | " are passed over and do not make it fail.
bool read_accepted(const std::string& path, std::vector<Accepted>& out) {
  std::vector<std::string> lines;
  if (!platform::read_lines(path, lines)) return false;
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == '#') continue;
    Accepted a;
    // The reason is cut off before the bar is looked for, so a reason may itself contain " | ".
    // For "hall | use key # meant so" the room is "hall", the action "use key" and the reason
    // "meant so".
    const auto hash = line.find(" # ");
    a.reason = hash == std::string::npos ? "" : line.substr(hash + 3);
    std::string head = hash == std::string::npos ? line : line.substr(0, hash);
    const auto bar = head.find(" | ");
    if (bar == std::string::npos) continue;
    a.room = head.substr(0, bar);
    // The separator is three characters long, hence the 3. Trailing blanks go because
    // find_dead_ends compares the action for exact equality, and padding before the '#' would
    // spoil the match.
    a.action = head.substr(bar + 3);
    while (!a.action.empty() && a.action.back() == ' ') a.action.pop_back();
    out.push_back(a);
  }
  return true;
}

namespace {

// Marks every state that the marked ones lead to through `next` (each state's neighbours).
void spread(std::vector<char>& marked, const std::vector<std::vector<int>>& next) {
  // A breadth-first walk in which marked doubles as the visited list: a state is marked the moment
  // it is queued, so none is queued twice and cycles in the graph come to an end.
  std::deque<int> q;
  for (int s = 0; s < static_cast<int>(marked.size()); ++s)
    if (marked[s]) q.push_back(s);
  while (!q.empty()) {
    const int s = q.front();
    q.pop_front();
    for (int t : next[s])
      if (!marked[t]) marked[t] = 1, q.push_back(t);
  }
}

// The ways into states from which no ending can be reached, shortest first: a state is dead when
// no ending lies ahead of it, none lies behind it (the story is over there), and every state
// ahead of it has been expanded.
void find_dead_ends(const SearchResult& r, const std::vector<Accepted>& acc, Findings& out) {
  // The tables below are indexed by state id, so an id has to equal the state's position in
  // r.states, and each edge must point to a position in 0 to n-1.
  const int n = static_cast<int>(r.states.size());
  std::vector<std::vector<int>> ahead(n), back(n);
  for (const State& s : r.states)
    for (const Edge& e : s.edges) {
      ahead[s.id].push_back(e.to);
      back[e.to].push_back(s.id);
    }
  // The seeds: winning starts with the states that saw an ending themselves, open with those not
  // yet expanded.
  std::vector<char> winning(n, 0), open(n, 0);
  for (const State& s : r.states) {
    winning[s.id] = !s.seen.endings.empty();
    open[s.id] = !s.expanded;
  }
  // The copy has to be taken before winning is spread, while it still holds just the seeds.
  // Afterwards after means "at or past an ending", winning "an ending can still be reached", and
  // open "something unexplored can still be reached".
  std::vector<char> after = winning;
  spread(after, ahead);
  spread(winning, back);
  spread(open, back);
  for (int s = 0; s < n; ++s) {
    // Example with everything expanded: 0 leads to 1 and 3, 1 leads to 2, 3 leads to 4, and 2 saw
    // an ending. Then winning is {0, 1, 2} and after is {2}, so 3 and 4 are dead. Both count in
    // dead_states, but just 3 is listed, because its parent 0 is winning while the parent of 4 is
    // not. A dead start state, having no parent, is listed itself.
    if (winning[s] || after[s] || open[s]) continue;
    ++out.dead_states;
    const State& st = r.states[s];
    // The entry into the dead region: its parent could still finish the game.
    if (st.parent >= 0 && !winning[st.parent]) continue;
    DeadEnd d;
    d.state = s;
    // This is the room of the dead state, so after the sealing action. An accepted entry has to
    // name that room, not the one the player acted in if the action led elsewhere.
    d.room = st.summary.value("room", "");
    d.action = st.action;
    // An entry without a reason still has to leave a non-empty text, since an empty accepted is
    // how passes() recognises a dead end nobody accepted. If several entries match, the last one
    // counts.
    for (const Accepted& a : acc)
      if (a.room == d.room && a.action == d.action)
        d.accepted = a.reason.empty() ? "accepted" : a.reason;
    out.dead_ends.push_back(d);
  }
  // write_report numbers the scripts in this order and prints the head of the list, so the
  // shallowest dead ends come first there.
  std::sort(out.dead_ends.begin(), out.dead_ends.end(), [&](const DeadEnd& a, const DeadEnd& b) {
    return r.states[a.state].depth < r.states[b.state].depth;
  });
}

// The endings and where each was first reached; then what the content has that no way of the
// search ever saw.
void find_unseen(const SearchResult& r, const ContentFacts& f, Findings& out) {
  // The strict comparison on depth keeps the earliest state in the list when several reach the
  // ending equally fast.
  for (const ContentFacts::Ending& e : f.endings) {
    EndingResult er;
    er.id = e.id;
    for (const State& s : r.states)
      if (s.seen.endings.count(e.id) && (er.state < 0 || s.depth < r.states[er.state].depth))
        er.state = s.id;
    // An ending may be in the overall observation though no listed state saw it. It then counts as
    // reached with state left at -1, and write_report gives no script for it.
    er.reached = er.state >= 0 || r.seen.endings.count(e.id);
    out.endings.push_back(er);
  }
  for (const std::string& room : f.rooms)
    if (!r.seen.rooms.count(room)) out.rooms_never.push_back(room);
  // Commands are looked up by room and exact text, so two hotspots of one room that share a
  // command are both covered once it has run.
  for (const ContentFacts::Hotspot& h : f.hotspots) {
    const std::string where = h.room + ": " + h.label + " (" + h.kind + ")";
    if (!h.command.empty() && !r.seen.commands.count({h.room, h.command}))
      out.commands_never.push_back(where + " command \"" + h.command + "\"");
    if (!h.else1.empty() && !r.seen.commands.count({h.room, h.else1}))
      out.commands_never.push_back(where + " else \"" + h.else1 + "\"");
  }
  for (const auto& [file, ids] : f.nodes)
    for (const std::string& id : ids)
      if (!r.seen.nodes.count({file, id})) out.nodes_never.push_back(file + ":" + id);
  for (const auto& [id, name] : f.items)
    if (!r.seen.items.count(id)) out.items_never.push_back(number_to_text(id) + " " + name);
  // A tested slot lands in one list at most: fase_never_set when the content has nothing that sets
  // it, otherwise fase_not_set_in_play when the search never saw it set. The first case is a
  // matter of content, the second of the ways played.
  for (int i : f.fase_tested) {
    if (!f.fase_set.count(i))
      out.fase_never_set.push_back(i);
    else if (!r.seen.fase_set.count(i))
      out.fase_not_set_in_play.push_back(i);
  }
}

}  // namespace

// The two passes fill separate fields of the result and do not depend on each other; the accepted
// list matters to the dead ends alone.
Findings analyse(const SearchResult& r, const ContentFacts& f, const std::vector<Accepted>& acc) {
  Findings out;
  find_dead_ends(r, acc, out);
  find_unseen(r, f, out);
  return out;
}

// Unseen rooms, commands, nodes or items and recorded problems do not count against the result.
// With no endings and no dead ends listed it is true.
bool Findings::passes() const {
  for (const EndingResult& e : endings)
    if (!e.reached) return false;
  for (const DeadEnd& d : dead_ends)
    if (d.accepted.empty()) return false;
  return true;
}

namespace {

// Builds the whole file as one string: two '#' lines saying what the script shows and which saved
// game it needs, then the script lines, each ended by a line break.
std::string script_text(const std::vector<std::string>& lines, const std::string& title,
                        const Options& o) {
  std::string s = "# " + title + "\n# Written by gloam-explore; plays through gloam-replay";
  s += o.from.empty() ? " from a fresh data folder (no save/).\n"
                      : " with the saved game of " + o.from + " in the data folder's save/.\n";
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// A state's depth serves as its number of actions. The state has to be a valid index, so callers
// must rule out -1 first.
int actions_in(const SearchResult& r, int state) {
  return r.states[state].depth;
}

}  // namespace

// Fills the JSON object and prints the text side by side, section by section. The text is printed
// with or without an output folder, and it names script files relative to that folder.
void write_report(const SearchResult& r, const ContentFacts& /*facts*/, const Findings& fi,
                  const Options& o, FILE* text) {
  json j;
  // A run that took no measurable time reports a rate of 0 instead of dividing by zero; the
  // averages per action are guarded the same way.
  const double rate = r.seconds > 0 ? r.states.size() / r.seconds : 0;
  j["states"] = r.states.size();
  j["actions_run"] = r.actions_run;
  j["seconds"] = r.seconds;
  j["states_per_second"] = rate;
  j["complete"] = r.complete;
  j["stopped"] = r.stopped;
  j["jobs"] = o.jobs;
  j["peak_snapshots"] = r.peak_holders;
  j["peak_memory_mb"] = r.peak_memory_mb;
  j["fork_ms"] = r.fork_ms;
  j["mappings_left_out"] = r.mappings_left_out;
  // Set to an empty object first so that a run without figures writes {} and not null. The depths
  // become text because JSON keys are strings.
  j["fork_ms_by_depth"] = json::object();
  for (const auto& [d, ms] : r.fork_ms_by_depth) j["fork_ms_by_depth"][std::to_string(d)] = ms;
  j["steps_run"] = r.steps_run;
  j["steps_by_action"] = json::object();
  for (const auto& [label, cost] : r.cost_by_action)
    j["steps_by_action"][label] = {cost.first, cost.second};
  j["play_ms_per_action"] = r.actions_run ? r.play_ms / r.actions_run : 0;
  j["actions_without_fork"] = r.continued;
  j["states_played_again"] = r.revived;
  j["replay_steps"] = r.replay_steps;
  j["replay_ms"] = r.replay_ms;
  if (!r.start_error.empty()) j["error"] = r.start_error;
  // The joined "stopped: " text is a temporary that lives until the end of this whole call, so its
  // c_str() may be passed here but not kept in a variable beforehand.
  std::fprintf(text, "gloam-explore: %zu states in %.1f s (%.1f states/s), %lld actions, %s\n",
               r.states.size(), r.seconds, rate, r.actions_run,
               r.complete ? "every reachable state explored" : ("stopped: " + r.stopped).c_str());
  std::fprintf(
      text,
      "  snapshots alive at most: %d, peak memory %.0f MB, fork to hello %.1f ms, %d library "
      "mappings left out of forks\n",
      r.peak_holders, r.peak_memory_mb, r.fork_ms, r.mappings_left_out);
  std::fprintf(text, "  %lld game steps, %.1f steps and %.1f ms of play per action\n", r.steps_run,
               r.actions_run ? double(r.steps_run) / r.actions_run : 0.0,
               r.actions_run ? r.play_ms / r.actions_run : 0.0);
  std::fprintf(text, "  %lld actions played on in a child whose last action changed nothing\n",
               r.continued);
  std::fprintf(text,
               "  %lld states played again from the start instead of forked deeper (%lld steps, "
               "%.1f s of play)\n",
               r.revived, r.replay_steps, r.replay_ms / 1000);
  if (!r.start_error.empty()) std::fprintf(text, "  could not start: %s\n", r.start_error.c_str());
  // Passing ec makes a failure to create a folder come back as a code instead of an exception. The
  // folders have to come before the first save, as opening an ofstream does not create them.
  std::error_code ec;
  if (!o.out.empty()) {
    fs::create_directories(fs::path(o.out) / "endings", ec);
    fs::create_directories(fs::path(o.out) / "dead_ends", ec);
    fs::create_directories(fs::path(o.out) / "problems", ec);
  }
  // Does nothing without an output folder, so the sections below can call it unconditionally. The
  // stream is a temporary and is closed when the statement ends.
  auto save = [&](const std::string& rel, const std::string& body) {
    if (o.out.empty()) return;
    std::ofstream(fs::path(o.out) / rel) << body;
  };

  std::fprintf(text, "endings:\n");
  j["endings"] = json::array();
  for (const EndingResult& e : fi.endings) {
    json je{{"id", e.id}, {"reached", e.reached}};
    if (e.state >= 0) {
      const auto lines = best_script(r, e.state);
      // Turns the colon into an underscore: "gate:500" gives "endings/gate_500.replay". An id
      // without a colon is used twice, because npos + 1 wraps to 0: "end" gives "end_end".
      const std::string file = "endings/" + e.id.substr(0, e.id.find(':')) + "_" +
                               e.id.substr(e.id.find(':') + 1) + ".replay";
      save(file, script_text(lines, "The shortest way to the ending " + e.id, o));
      je["actions"] = actions_in(r, e.state);
      je["script"] = file;
      je["path"] = json::array();
      // Follows the parents back and inserts at the front, which leaves the actions in playing
      // order. The walk stops at state 0 without adding its action: for 7 with parent 3 and 3 with
      // parent 0, the path holds the actions of 3 and 7.
      for (int s = e.state; s > 0; s = r.states[s].parent)
        je["path"].insert(je["path"].begin(), r.states[s].action);
      std::fprintf(text, "  %-12s reached in %d actions (%s)\n", e.id.c_str(),
                   actions_in(r, e.state), file.c_str());
    } else {
      std::fprintf(text, "  %-12s %s\n", e.id.c_str(), e.reached ? "reached" : "NOT REACHED");
    }
    j["endings"].push_back(je);
  }
  std::fprintf(text, "dead ends: %zu ways in (%d states from which no ending can be reached)\n",
               fi.dead_ends.size(), fi.dead_states);
  j["dead_states"] = fi.dead_states;
  j["dead_ends"] = json::array();
  // Counted up before use, so the files start at 1.replay.
  int n = 0;
  for (const DeadEnd& d : fi.dead_ends) {
    const std::string file = "dead_ends/" + std::to_string(++n) + ".replay";
    save(file, script_text(best_script(r, d.state), "A dead end, sealed by: " + d.action, o));
    j["dead_ends"].push_back({{"room", d.room},
                              {"sealed_by", d.action},
                              {"actions", actions_in(r, d.state)},
                              {"state", r.states[d.state].summary},
                              {"script", file},
                              {"accepted", d.accepted}});
    // The limit of 40 holds for the printed text; the JSON and the scripts cover the rest as well.
    if (n <= 40)
      std::fprintf(text, "  %s | %s  (%d actions, %s)%s\n", d.room.c_str(), d.action.c_str(),
                   actions_in(r, d.state), file.c_str(),
                   d.accepted.empty() ? "" : ("  accepted: " + d.accepted).c_str());
  }
  // Writes one list to both outputs, so that the printed count and the JSON array come from the
  // same data.
  auto list = [&](const char* title, const char* key, const std::vector<std::string>& items) {
    j[key] = items;
    std::fprintf(text, "%s: %zu\n", title, items.size());
    for (const std::string& s : items) std::fprintf(text, "  %s\n", s.c_str());
  };
  list("rooms never entered", "rooms_never_entered", fi.rooms_never);
  list("hotspot commands that never ran", "commands_never_ran", fi.commands_never);
  list("dialog nodes never shown", "nodes_never_shown", fi.nodes_never);
  list("items never carried", "items_never_carried", fi.items_never);
  j["fase_tested_never_set"] = fi.fase_never_set;
  j["fase_never_set_in_play"] = fi.fase_not_set_in_play;
  // The slot numbers follow on the same line; the line break that ends it stands at the start of
  // the next section's text, so these prints have to stay in order.
  std::fprintf(text, "FASE slots tested that nothing sets: %zu", fi.fase_never_set.size());
  for (int i : fi.fase_never_set) std::fprintf(text, " %d", i);
  std::fprintf(text, "\nFASE slots tested that no path set: %zu", fi.fase_not_set_in_play.size());
  for (int i : fi.fase_not_set_in_play) std::fprintf(text, " %d", i);
  std::fprintf(text, "\nproblems: %zu\n", r.problems.size());
  j["problems"] = json::array();
  // Started again from 0, since problems are numbered in a folder of their own.
  n = 0;
  for (const Problem& p : r.problems) {
    // The script is the way to the state the problem is tied to, a '#' line naming the action,
    // then the problem's own lines. With a negative state there is no way to put in front, and it
    // begins with the '#' line.
    std::vector<std::string> lines =
        p.state >= 0 ? path_script(r, p.state) : std::vector<std::string>{};
    lines.push_back("# " + p.action + " (" + p.kind + ")");
    lines.insert(lines.end(), p.script.begin(), p.script.end());
    const std::string file = "problems/" + std::to_string(++n) + ".replay";
    save(file, script_text(lines, p.kind + ": " + p.message, o));
    j["problems"].push_back(
        {{"kind", p.kind}, {"message", p.message}, {"action", p.action}, {"script", file}});
    std::fprintf(text, "  %s after \"%s\": %s (%s)\n", p.kind.c_str(), p.action.c_str(),
                 p.message.c_str(), file.c_str());
  }
  // Every state, for a closer look: the way into it and what it holds.
  j["state_list"] = json::array();
  // Ids and parents together let a reader rebuild the search tree; of a state's actions just the
  // number is written.
  for (const State& s : r.states)
    j["state_list"].push_back({{"id", s.id},
                               {"parent", s.parent},
                               {"depth", s.depth},
                               {"action", s.action},
                               {"state", s.summary},
                               {"expanded", s.expanded},
                               {"actions", s.actions.size()},
                               {"key", s.key}});
  // Has to come last, when all sections have been added to j. dump throws on text that is not
  // valid UTF-8, so the strings gathered above must be.
  if (!o.out.empty()) std::ofstream(fs::path(o.out) / "report.json") << j.dump(1) << "\n";
}

}  // namespace gloam::explore
