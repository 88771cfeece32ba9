#include "app/replay/interrupt.h"

#include <SDL.h>

#include <csignal>

namespace gloam::replay {
namespace {

volatile std::sig_atomic_t g_signal = 0;

void on_signal(int number) {
  g_signal = number;
}

}  // namespace

// Without SA_RESTART, a script read from a terminal or a pipe returns from its blocked read at
// once, so a run waiting for its next line stops too.
void catch_interrupts() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action = {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int interrupted() {
  return g_signal;
}

}  // namespace gloam::replay
