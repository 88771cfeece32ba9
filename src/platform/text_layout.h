// How text is broken into lines, shared by every renderer so that measuring and drawing agree:
// "\n" (or "\r\n") always breaks; with a wrap width, a line breaks at the last blank that keeps it
// within the width (a single word wider than the width stands alone on its line, unbroken).
// Words keep the blanks between them; the blank at a break is dropped, and leading blanks never
// break off an empty line. Works on UTF-8 text and on decoded code points alike.
#pragma once

#include <functional>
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

}  // namespace gloam::platform
