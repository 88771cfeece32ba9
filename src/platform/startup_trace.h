// Where the time goes between starting the game and its first frame on the screen. Off unless
// GLOAM_STARTUP_TRACE is set: then each mark prints one line "@@startup <ms> <what>" to stderr,
// the milliseconds counted from the value of the variable (a CLOCK_MONOTONIC time in
// nanoseconds, as the benchmark table gives it when it starts the game) or, when it holds no such
// time, from the first mark. Marks after the first frame is shown print nothing.
#pragma once

namespace gloam::platform {

void startup_mark(const char* what);
// True while marks print: a caller may then wait for work it queued (the GL's) before a mark,
// so the time is told to the step that caused it.
bool startup_tracing();
// The first frame is on the screen: the last mark, and tracing ends.
void startup_shown();

}  // namespace gloam::platform
