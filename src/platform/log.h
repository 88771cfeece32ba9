// The debug log: plain lines on stderr, also collected for replay dumps.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gloam::platform {

// Longer lines are cut there with a marker telling how much was left out.
inline constexpr size_t LOG_LINE_MAX = 2000;

void log_line(const std::string& line);
// A value to quote in a log line: itself, or its first `max` bytes (never splitting a UTF-8
// character) followed by "...[+<n> bytes]".
std::string log_clip(std::string_view value, size_t max = 200);
// Lines written since the last call, for dumps; collecting is off until first enabled.
void log_collect(bool on);
std::vector<std::string> log_take();
// Quiet: lines still go to the collector but not to stderr (replay runs and tests).
void log_quiet(bool on);

}  // namespace gloam::platform
