// What the search means for the story: endings, dead ends, content nothing reached.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/explore/search.h"

namespace gloam::explore {

// A dead end the authors accept: "<room> | <sealing action> # reason", one a line.
struct Accepted {
  std::string room, action, reason;
};
bool read_accepted(const std::string& path, std::vector<Accepted>& out);

struct EndingResult {
  std::string id;
  bool reached = false;
  int state = -1;  // the state the shortest way ends in
};

struct DeadEnd {
  int state = -1;            // the first state on the way from which no ending can be reached
  std::string room, action;  // where, and the action that sealed it
  std::string accepted;      // the reason when it is listed as accepted
};

struct Findings {
  std::vector<EndingResult> endings;
  std::vector<DeadEnd> dead_ends;
  int dead_states = 0;
  std::vector<std::string> rooms_never, commands_never, nodes_never, items_never;
  std::vector<int> fase_never_set, fase_not_set_in_play;
  // Every ending reached and every dead end accepted.
  bool passes() const;
};

Findings analyse(const SearchResult& r, const ContentFacts& f, const std::vector<Accepted>& acc);
void write_report(const SearchResult& r, const ContentFacts& f, const Findings& fi,
                  const Options& o, FILE* text);

}  // namespace gloam::explore
