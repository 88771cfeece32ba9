// The snapshot processes of a search: sleeping forks of the headless game that play the actions
// the coordinator asks for, and the framed JSON messages they exchange with it over a Unix socket.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "tools/explore/explore.h"

namespace gloam::explore {

// What every snapshot knows of its search.
struct Shared {
  std::string socket_path, base, data;
  const ContentFacts* facts = nullptr;
  int settle_steps = 0;
};

// A message framed by its length; false when the other end closes or fails first.
bool send_msg(int fd, const nlohmann::json& j);
bool recv_msg(int fd, nlohmann::json& out);

// The start snapshot, in a freshly forked process: a new game (or the saved game of --from)
// played to its start and reported as job `job`; then it serves as a snapshot until it is told
// to quit.
[[noreturn]] void root(const Options& o, const Shared& sh, int job);

}  // namespace gloam::explore
