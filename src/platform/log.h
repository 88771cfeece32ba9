// The debug log: plain lines on stderr, also collected for replay dumps.
#pragma once

#include <string>
#include <vector>

namespace gloam::platform {

void log_line(const std::string& line);
// Lines written since the last call, for dumps; collecting is off until first enabled.
void log_collect(bool on);
std::vector<std::string> log_take();
// Quiet: lines still go to the collector but not to stderr (replay runs and tests).
void log_quiet(bool on);

}  // namespace gloam::platform
