// gloam-explore: the real game plays itself. It searches the player's actions breadth-first from
// a start state, merges states by what matters to the story, and reports the endings it reaches
// (with the shortest gloam-replay script to each), the dead ends, and the content nothing reached.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace gloam::replay {
class Session;
}

namespace gloam::explore {

struct Options {
  std::string data;    // the scrambled data folder the game runs in
  std::string source;  // or the plain JSON folder, scrambled into a temporary data folder
  std::string assets;
  std::string from;  // a saved game folder (game.ini and <room>.ini files) to start from
  int jobs = 1;
  double budget = 600;       // seconds
  std::string out;           // folder for report.json and the scripts; "" for none
  std::string accepted;      // a list of accepted dead ends ("" for none)
  int settle_steps = 20000;  // steps an action may take before the game counts as never idle
  int max_holders = 4096;    // live snapshot processes at most; more states wait as scripts
  // A new state this many forks below the start snapshot that played its way is played again
  // from a start snapshot instead of kept (0: never; -1: by its depth, see search.cpp).
  int reroot = -1;
  int max_depth = 0;  // ways of at most this many actions (0: no bound)
};

// What one action run saw: the rooms, dialog nodes, commands and items of the way.
struct Observation {
  std::set<std::string> rooms;
  std::set<std::pair<std::string, std::string>> nodes;     // (dialog file, node id)
  std::set<std::pair<std::string, std::string>> commands;  // (room, command string run)
  std::set<int> items;                                     // item and tool ids carried
  std::set<int> fase_set;                                  // FASE slots that were non-zero
  std::set<std::string> endings;                           // ending ids reached
  nlohmann::json to_json() const;
  static Observation from_json(const nlohmann::json& j);
  void merge(const Observation& o);
};

// One thing a player does, as gloam-replay script lines it writes while it runs.
struct Action {
  std::string label;
  // Plays the action on the driver; false when it turned out not to apply.
  std::function<bool(class Driver&)> run;
};

// What the search knows of the content without running it.
struct ContentFacts {
  struct Hotspot {
    std::string room, id, kind, command, else1, label;
  };
  struct Ending {
    std::string id, room, node;  // "gate:500", the ending room, the first node of its narration
  };
  std::vector<std::string> rooms;                         // every room file
  std::map<std::string, std::vector<std::string>> nodes;  // dialog file -> node ids
  std::vector<Hotspot> hotspots;                          // hotspots with a command or else
  std::map<int, std::string> items;                       // item id -> name
  std::map<int, int> combines;                            // item -> item it combines with
  std::set<int> fase_tested, fase_set;                    // FASE slots conditions test / set
  std::vector<Ending> endings;
  std::set<std::string> var_tested_ids;    // hotspot ids whose VAR a condition tests
  std::set<std::string> frame_tested_ids;  // hotspot ids whose frame a condition tests
  // Each hotspot of a room file as it starts, by "<kind>,<x>,<y>," (saved sections are found by
  // it): a saved room counts only where it differs from its file.
  struct Start {
    std::string id, kind;
    bool visible = true;
    double var = 0, frame = 0;
  };
  std::map<std::string, std::map<std::string, Start>> starts;
  std::set<std::string> visited_tested;  // rooms whose content asks whether they were visited
  // A hotspot that its room's own entry command shows or hides while a FASE slot is set, that
  // nothing else shows or hides, with a slot that is only ever set (never cleared): once the
  // slot is set, the next entry into the room makes it so before anything can look at it.
  struct EntryShown {
    int fase = 0;
    bool visible = true;
  };
  std::map<std::string, std::map<std::string, EntryShown>> entry_shown;  // room -> place -> rule
  // Keepsakes: items that no condition asks for, no command takes, uses or combines, and that
  // nothing but their pick-up adds. Carried or not, the story goes the same way.
  std::set<int> keepsakes;
  // Hotspots that only hand over a keepsake (with a sound or an info text) and go: there or
  // gone, the story goes the same way. Room -> "<kind>,<x>,<y>," of each.
  std::map<std::string, std::set<std::string>> keepsake_pickups;
  std::map<std::string, std::vector<std::string>> ending_nodes_of_room;
  bool load(const std::string& dir, bool scrambled, std::string& error);
};

// Every action the player has in the session's current state.
std::vector<Action> actions_of(replay::Session& s, const ContentFacts& facts);

// Runs the search and writes the report; returns the exit status of the program.
int run(const Options& options);

}  // namespace gloam::explore
