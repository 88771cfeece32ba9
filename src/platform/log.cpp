#include "platform/log.h"

#include <cstdio>

namespace gloam::platform {
namespace {
bool g_collect = false;
bool g_quiet = false;
std::vector<std::string> g_lines;
}  // namespace

std::string log_clip(std::string_view value, size_t max) {
  if (value.size() <= max) return std::string(value);
  size_t cut = max;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  return std::string(value.substr(0, cut)) + "...[+" + std::to_string(value.size() - cut) +
         " bytes]";
}

void log_line(const std::string& line) {
  if (line.size() > LOG_LINE_MAX) {
    const std::string cut = log_clip(line, LOG_LINE_MAX);
    if (!g_quiet) std::fprintf(stderr, "%s\n", cut.c_str());
    if (g_collect) g_lines.push_back(cut);
    return;
  }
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

void log_quiet(bool on) {
  g_quiet = on;
}

}  // namespace gloam::platform
