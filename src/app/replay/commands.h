// Running a replay script: one table row per script command.
#pragma once

#include <string_view>

#include <istream>

#include "app/replay/session.h"

namespace gloam::replay {

// Exit statuses of gloam-replay.
constexpr int EXIT_SCRIPT_DONE = 0;
constexpr int EXIT_BAD_SCRIPT = 2;
constexpr int EXIT_FATAL = 3;
constexpr int EXIT_GAME_ENDED = 4;

// Runs the script's lines against a started session, printing dumps on standard output and a
// bad line's message on standard error; returns the exit status.
// True when some line of the script reads the recorded draw calls (`dump draws`, a path into
// "draws"): only then does a file-driven replay record them.
bool script_reads_draws(std::string_view script);

int run_script(Session& s, std::istream& script);
// Prints the last dump of a game that ended and gives its exit status: a fatal end adds
// "fatal" (the message) and exits 3, an end by the game itself adds "ended" (its code), exits 4.
int report_end(Session& s);

}  // namespace gloam::replay
