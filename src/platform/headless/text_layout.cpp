/*
 * Turns text into lines and then sizes them. Text is first split at line breaks, then each
 * paragraph is filled word by word when a wrap width is given. Both steps rely on the caller's
 * measure, so the same one must serve both.
 */
#include "platform/headless/text_layout.h"

#include <algorithm>

namespace gloam::platform {
namespace {

std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Runs one step past the end to push the last part, so empty text still gives one empty part.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == sep) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Greedy filling of one paragraph: words keep their own blanks between them; the blank at a
// break is dropped, and leading blanks never break off an empty line.
void wrap_paragraph(std::string_view para, double width, const MeasureLine& measure,
                    std::vector<std::string>& out) {
  std::string line;
  bool first = true;
  for (std::string_view word : split(para, ' ')) {
    std::string candidate = first ? std::string(word) : line + " " + std::string(word);
    // With 10 pixels a character and a width of 50, "aa bb cc" keeps "aa bb" at exactly 50, then
    // starts a new line with "cc".
    if (!first && !line.empty() && measure(candidate) > width) {
      out.push_back(line);
      line = std::string(word);
    } else {
      line = std::move(candidate);
    }
    first = false;
  }
  // Pushed even when empty, so a blank paragraph keeps its line.
  out.push_back(line);
}

}  // namespace

std::vector<std::string> layout_lines(std::string_view text, double wrap_width,
                                      const MeasureLine& measure) {
  std::vector<std::string> lines;
  for (std::string_view para : split(text, '\n')) {
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    if (wrap_width < 0) {
      lines.emplace_back(para);
    } else {
      wrap_paragraph(para, wrap_width, measure, lines);
    }
  }
  return lines;
}

TextSize layout_size(const std::vector<std::string>& lines, double line_height,
                     const MeasureLine& measure) {
  TextSize size;
  for (const auto& l : lines) size.w = std::max(size.w, measure(l));
  size.h = line_height * static_cast<double>(lines.size());
  return size;
}

}  // namespace gloam::platform
