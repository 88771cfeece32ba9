// The breadth-first search over forked snapshots of the running game, and what it found.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/explore/explore.h"

namespace gloam::explore {

struct Edge {
  int to = -1;
  std::string label;
};

struct State {
  int id = 0, parent = -1, depth = 0;
  // Forks between this state's snapshot and the start snapshot that played its way again: a
  // fork copies every written mapping's chain of ancestors, so deep chains fork slowly.
  int chain = 0;
  std::string action;               // the action that first led here
  std::vector<std::string> script;  // its script lines, from the parent
  std::string key;
  nlohmann::json summary;
  Observation seen;  // what the action that first led here saw
  std::vector<Edge> edges;
  std::vector<std::string> actions;  // the actions offered here (once expanded)
  bool expanded = false;             // every action of it has been run
  bool parked = false;  // no live snapshot: revived from its script when its turn comes
};

// A path the game could not finish: it crashed, ended with an error, or never became idle.
struct Problem {
  int state = -1;  // the state the action started from
  std::string action, kind, message, room;
  std::vector<std::string> script;  // the action's own lines, as far as they got
};

struct SearchResult {
  std::vector<State> states;
  std::vector<Problem> problems;
  Observation seen;  // everything every action saw
  double seconds = 0;
  long long actions_run = 0, steps_run = 0;
  long long continued = 0;  // actions played on in a child whose last action changed nothing
  std::map<std::string, std::pair<long long, long long>> cost_by_action;  // runs, steps
  double play_ms = 0;     // time the children spent playing their actions
  bool complete = false;  // every reachable state was expanded within the budget
  std::string stopped;    // why it stopped early
  int peak_holders = 0;
  int mappings_left_out = 0;   // mappings of libraries never called, left out of every fork
  long long revived = 0;       // states played again from the start snapshot instead of kept
  long long replay_steps = 0;  // steps those replays took (and the start's own)
  double replay_ms = 0;
  double fork_ms = 0;  // mean time from asking for an action to its child saying hello
  // Mean time of a fork, from the snapshot's call to the child's first step, by the depth of
  // the state forked: the kernel copies every mapping's chain of ancestors, so deeper costs more.
  std::map<int, double> fork_ms_by_depth;
  double peak_memory_mb = 0;  // the most the snapshots used together (proportional set size)
  std::string start_error;
  // Scripts of ending states played again without the actions that changed nothing on the way,
  // kept where they led to the same state and the same ending.
  std::map<int, std::vector<std::string>> clean_scripts;
};

// Runs the search from a new game (or the saved game in options.from) in the data folder.
SearchResult search(const Options& options, const ContentFacts& facts);

// The script of a state from the start: every action on the way, in order.
std::vector<std::string> path_script(const SearchResult& r, int state);
// The script to show for a state: its clean script where one was checked, else path_script.
std::vector<std::string> best_script(const SearchResult& r, int state);
// A script without the actions that changed nothing ("# ... (changes nothing)" up to "# then").
std::vector<std::string> without_idle_actions(const std::vector<std::string>& lines);

}  // namespace gloam::explore
