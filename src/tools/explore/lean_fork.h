// Leaving the libraries the headless game never calls out of the snapshots it forks.
#pragma once

#include <set>
#include <string>

namespace gloam::explore {

// The real paths of the loaded libraries that only SDL2's sound and window systems or the GL
// loader need; empty when the program's own file cannot be read.
std::set<std::string> libraries_headless_never_calls();
// Marks the mappings of those libraries (all but each file's first) to be left out of every
// fork from this process on; returns how many were marked.
int leave_out_of_forks(const std::set<std::string>& libraries);

}  // namespace gloam::explore
