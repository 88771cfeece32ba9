/*
 * Calls share one Trace, built on first use, which reads the environment once and holds the switch
 * and origin.
 */
#include "platform/startup_trace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace gloam::platform {
namespace {

long long now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Trace {
  bool on = false;
  long long origin = 0;  // the moment the milliseconds count from
  Trace() {
    const char* v = std::getenv("GLOAM_STARTUP_TRACE");
    if (v == nullptr || *v == '\0') return;
    on = true;
    char* end = nullptr;
    const long long given = std::strtoll(v, &end, 10);
    const long long now = now_ns();
    // Only a past time under 60 seconds old counts as the origin; with the clock at 100 s, a value
    // of 1 is too old, so counting starts from now.
    const bool a_time = end != v && given > 0 && given <= now && now - given < 60000000000LL;
    origin = a_time ? given : now;
  }
};

Trace& trace() {
  static Trace t;
  return t;
}

}  // namespace

void startup_mark(const char* what) {
  Trace& t = trace();
  if (!t.on) return;
  std::fprintf(stderr, "@@startup %.2f %s\n", static_cast<double>(now_ns() - t.origin) / 1e6, what);
}

bool startup_tracing() {
  return trace().on;
}

void startup_shown() {
  // This mark must precede clearing the flag, which would silence it.
  startup_mark("first frame shown");
  trace().on = false;
}

}  // namespace gloam::platform
