/*
 * Sends each line to up to three places: stderr, an open file and a collected list. The public
 * calls clip long lines and decide whether a line is a warning, which matters only for stderr; the
 * switches are shared by the whole process.
 */
#include "platform/log.h"

#include <cstdio>

namespace gloam::platform {
namespace {
bool g_collect = false;
bool g_quiet = false;
bool g_debug_to_terminal = true;
std::FILE* g_file = nullptr;
std::vector<std::string> g_lines;

void write(const std::string& line, bool warning) {
  if (!g_quiet && (warning || g_debug_to_terminal)) std::fprintf(stderr, "%s\n", line.c_str());
  if (g_file != nullptr) {
    std::fprintf(g_file, "%s\n", line.c_str());
    std::fflush(g_file);  // the last lines before a crash are the ones that matter
  }
  if (g_collect) g_lines.push_back(line);
}

}  // namespace

std::string log_clip(std::string_view value, size_t max) {
  if (value.size() <= max) return std::string(value);
  size_t cut = max;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  // If the cut at 200 falls inside a character starting at byte 199, a 250-byte value keeps 199
  // bytes and the marker says 51.
  return std::string(value.substr(0, cut)) + "...[+" + std::to_string(value.size() - cut) +
         " bytes]";
}

void log_line(const std::string& line) {
  if (line.size() > LOG_LINE_MAX) return write(log_clip(line, LOG_LINE_MAX), line.compare(0, 5, "ERROR") == 0);
  write(line, line.compare(0, 5, "ERROR") == 0);
}

void log_warning(const std::string& line) {
  write(line.size() > LOG_LINE_MAX ? log_clip(line, LOG_LINE_MAX) : line, true);
}

// Switching off also drops lines not yet taken.
void log_collect(bool on) {
  g_collect = on;
  if (!on) g_lines.clear();
}

// The swap empties the list but leaves collecting on.
std::vector<std::string> log_take() {
  std::vector<std::string> out;
  out.swap(g_lines);
  return out;
}

void log_quiet(bool on) {
  g_quiet = on;
}

void log_debug_to_terminal(bool on) { g_debug_to_terminal = on; }

bool log_to_file(const std::string& path) {
  if (g_file != nullptr) std::fclose(g_file);
  // Stays null when opening fails, so later lines skip the file.
  g_file = nullptr;
  if (path.empty()) return true;
  g_file = std::fopen(path.c_str(), "w");
  return g_file != nullptr;
}

}  // namespace gloam::platform
