#include "platform/log.h"

#include <cstdio>

namespace gloam::platform {
namespace {
bool g_collect = false;
bool g_quiet = false;
std::vector<std::string> g_lines;
}  // namespace

void log_line(const std::string& line) {
  if (!g_quiet) std::fprintf(stderr, "%s\n", line.c_str());
  if (g_collect) g_lines.push_back(line);
}

void log_collect(bool on) {
  g_collect = on;
  if (!on) g_lines.clear();
}

std::vector<std::string> log_take() {
  std::vector<std::string> out;
  out.swap(g_lines);
  return out;
}

void log_quiet(bool on) { g_quiet = on; }

}  // namespace gloam::platform
