#include "controller/fatal.h"

#include "platform/log.h"
#include "runtime/world.h"

namespace gloam {
namespace {

// The world's exit code of a game ended by a content error (0 is a player's exit).
constexpr int FATAL_EXIT_CODE = 3;

}  // namespace

void fatal_error(const std::string& message) {
  platform::log_line(message);
  rt::world().end_game(FATAL_EXIT_CODE, message);
}

}  // namespace gloam
