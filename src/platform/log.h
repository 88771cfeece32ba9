// The debug log: plain lines on stderr, also collected for replay dumps and, when one is open,
// written to a log file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gloam::platform {

// Longer lines are cut there with a marker telling how much was left out.
inline constexpr size_t LOG_LINE_MAX = 2000;

// A debug line. Lines that begin with "ERROR" are errors and are treated as warnings.
void log_line(const std::string& line);
// A warning or an error: something a player or an author should know about.
void log_warning(const std::string& line);
// A value to quote in a log line: itself, or its first `max` bytes (never splitting a UTF-8
// character) followed by "...[+<n> bytes]".
std::string log_clip(std::string_view value, size_t max = 200);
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
