// How text is broken into lines, shared by every renderer so that measuring and drawing agree:
// "\n" (or "\r\n") always breaks; with a wrap width, a line breaks at the last blank that keeps it
// within the width (a single word wider than the width stands alone on its line, unbroken).
// Words keep the blanks between them; the blank at a break is dropped, and leading blanks never
// break off an empty line. Works on UTF-8 text and on decoded code points alike.
#pragma once

#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace gloam::platform {

// UTF-8 to code points; a malformed byte becomes U+FFFD so bad text still draws.
std::u32string decode_utf8(std::string_view text);

// Width of one line of text in pixels, as the font measures it.
template <class Char>
using MeasureRun = std::function<double(std::basic_string_view<Char>)>;
using MeasureLine = MeasureRun<char>;
using MeasureFn = MeasureRun<char32_t>;

namespace detail {

template <class Char>
void wrap_paragraph(std::basic_string_view<Char> para, double width,
                    const MeasureRun<Char>& measure, std::vector<std::basic_string<Char>>& out) {
  using Str = std::basic_string<Char>;
  Str line;
  bool first = true;
  size_t start = 0;
  while (start <= para.size()) {
    size_t end = para.find(Char(' '), start);
    if (end == std::basic_string_view<Char>::npos) end = para.size();
    Str word(para.substr(start, end - start));
    Str candidate = first ? word : line + Char(' ') + word;
    if (!first && !line.empty() && measure(candidate) > width) {
      out.push_back(line);
      line = word;
    } else {
      line = std::move(candidate);
    }
    first = false;
    start = end + 1;
  }
  out.push_back(line);
}

}  // namespace detail

// The lines that `text` is drawn as; wrap_width < 0 wraps nothing.
template <class Char>
std::vector<std::basic_string<Char>> layout_lines(std::basic_string_view<Char> text,
                                                  double wrap_width,
                                                  const MeasureRun<Char>& measure) {
  std::vector<std::basic_string<Char>> out;
  size_t start = 0;
  while (true) {
    size_t end = text.find(Char('\n'), start);
    auto para = text.substr(start, end == std::basic_string_view<Char>::npos ? end : end - start);
    if (!para.empty() && para.back() == Char('\r')) para.remove_suffix(1);
    if (wrap_width < 0)
      out.emplace_back(para);
    else
      detail::wrap_paragraph(para, wrap_width, measure, out);
    if (end == std::basic_string_view<Char>::npos) break;
    start = end + 1;
  }
  return out;
}

inline std::vector<std::string> layout_lines(std::string_view text, double wrap_width,
                                             const MeasureLine& measure) {
  return layout_lines<char>(text, wrap_width, measure);
}
inline std::vector<std::u32string> layout_lines(std::u32string_view text, double wrap_width,
                                                const MeasureFn& measure) {
  return layout_lines<char32_t>(text, wrap_width, measure);
}

// Size of the laid-out text: the widest line, and lines × line_height.
struct TextSize {
  double w = 0, h = 0;
};
TextSize layout_size(const std::vector<std::string>& lines, double line_height,
                     const MeasureLine& measure);

// What of a text can show in an area: no glyph of a font is narrower than an eighth of its size,
// and lines are `line_height` apart (at least half the size when it is unset, at least a pixel).
// Callers clip long texts with it before they measure, lay out and draw, so a text costs what
// its visible part costs, whatever its length.
struct TextArea {
  double w = 1920, h = 1080;  // the area in pixels (the view)
  double font_size = 32;
  double wrap_width = -1;  // as the text is drawn: -1 wraps nothing
  double line_height = -1;
  std::string_view breaks = "\n";  // the characters that break lines (kept in the result)
};
// The beginning of the text that can show in the area: the lines that fit down it, each cut after
// the characters that fit across it (a wrapped paragraph after those of the lines that fit);
// a cut line is the last one kept. A text that fits comes back whole; cuts fall on UTF-8
// sequence boundaries. Costs what the part kept costs, however long the text.
std::string clip_to_area(std::string_view text, const TextArea& area);
// The most characters any text clipped to the area can keep.
size_t most_chars(const TextArea& area);

// Layouts by text, font and wrap width, so that text drawn unchanged frame after frame is laid
// out once. Holds the most recently used `capacity` layouts.
class LayoutCache {
 public:
  explicit LayoutCache(size_t capacity = 32) : capacity_(capacity) {}
  const std::vector<std::string>& lines(std::string_view text, int font, double wrap_width,
                                        const MeasureLine& measure);
  // The widest line of a layout this cache gave out, measured once.
  double width(const std::vector<std::string>& lines, const MeasureLine& measure);
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string text;
    int font;
    double wrap_width;
    std::vector<std::string> lines;
    double width = -1;
  };
  size_t capacity_;
  std::list<Entry> entries_;  // most recently used first
};

}  // namespace gloam::platform
