// Ctrl+C (SIGINT) and SIGTERM stop a replay cleanly: the step under way finishes, the game is
// shut down with its destroy handlers, what was printed stays whole, and the program ends with
// 128 + the signal's number, as a shell expects of a program stopped by a signal.
#pragma once

namespace gloam::replay {

// Catches the two signals (and keeps SDL from catching them for its own quit event, which the
// replay never reads). Call before anything starts SDL.
void catch_interrupts();
// The signal that asked the run to stop, 0 while none has.
int interrupted();
// The exit status for a run stopped by that signal.
inline int interrupted_status(int signal_number) {
  return 128 + signal_number;
}

}  // namespace gloam::replay
