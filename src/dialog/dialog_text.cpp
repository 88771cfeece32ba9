// The typewriter's arithmetic and the text helpers: pure functions, no world needed.
#include <algorithm>
#include <cmath>

#include "dialog/dialog_internal.h"

namespace gloam {
namespace {

bool continuation_byte(char c) {
  // In UTF-8, bytes after a character's first have the form 10xxxxxx.
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset where the character with 0-based index `chars` starts (size() past the end).
size_t utf8_offset(const std::string& s, size_t chars) {
  size_t seen = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (continuation_byte(s[i])) continue;
    if (seen == chars) return i;
    ++seen;
  }
  return s.size();
}

}  // namespace

size_t utf8_length(const std::string& s) {
  return static_cast<size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return !continuation_byte(c); }));
}

std::string utf8_prefix(const std::string& s, size_t chars) {
  return s.substr(0, utf8_offset(s, chars));
}

// Positions count from 1, and 0 or one past the end gives "". In "aé", position 2 spans bytes 1 to
// 3, the whole two-byte letter.
std::string utf8_at(const std::string& s, size_t position) {
  if (position == 0) return "";
  const size_t start = utf8_offset(s, position - 1);
  const size_t end = utf8_offset(s, position);
  return s.substr(start, end - start);
}

std::string drawn_text(const std::string& s) {
  std::string out = s;
  std::replace(out.begin(), out.end(), '#', '\n');
  return out;
}

// A leading '|' marks italic text in dialog_update and is not drawn.
std::string spoken_text(const std::string& s) {
  return drawn_text(s.rfind('|', 0) == 0 ? s.substr(1) : s);
}

int speaking_frame(int frames, int draw) {
  // With 4 frames, draws 0 to 4 give 0, 0, 1, 2, 3.
  if (frames < 2 || frames > 6) return 0;
  // The list 0, 0, 1, ..., n - 1: frame 0 twice, so the closed mouth is the likeliest.
  return std::clamp(draw - 1, 0, frames - 1);
}

double pause_after(const std::string& ch, double tspeed) {
  if (ch == ",") return tspeed * 1.5;
  if (ch == ".") return tspeed * 2;
  return 0;
}

// Undoes the ten steps per character of next_intro, then fades by the characters left. For n =
// 100, alarm 1000 gives 0, 800 gives 0.5, 600 down to 330 gives 1, and 165 gives 0.5.
double intro_alpha(double n, double alarm) {
  if (n <= 0) return 1;
  const double al = alarm / 10;
  if (al > 0.6 * n) return std::clamp(1 - (al - 0.6 * n) / (0.4 * n), 0.0, 1.0);
  if (al < 0.33 * n) return std::clamp(al / (0.33 * n), 0.0, 1.0);
  return 1;
}

// At least one step, so an empty intro text still moves on; the upper bound keeps the cast within
// int.
int alarm_steps(double steps) {
  if (!std::isfinite(steps)) return 1;
  return static_cast<int>(std::clamp(std::round(steps), 1.0, 1e9));
}

}  // namespace gloam
