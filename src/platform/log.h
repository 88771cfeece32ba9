// The debug log: plain lines on stderr, also collected for replay dumps and, when one is open,
// written to a log file.
#pragma once

#include <string>
#include <vector>

namespace gloam::platform {

// A debug line. Lines that begin with "ERROR" are errors and are treated as warnings.
void log_line(const std::string& line);
// A warning or an error: something a player or an author should know about.
void log_warning(const std::string& line);
// Lines written since the last call, for dumps; collecting is off until first enabled.
void log_collect(bool on);
std::vector<std::string> log_take();
// Quiet: lines still go to the collector and the file but not to stderr (replay runs and tests).
void log_quiet(bool on);
// False: only warnings and errors reach stderr (the game while it is played); every line still
// goes to the collector and the file. True by default.
void log_debug_to_terminal(bool on);
// Every line also goes to this file, which is started afresh; "" closes it. False when it can't
// be opened.
bool log_to_file(const std::string& path);

}  // namespace gloam::platform
