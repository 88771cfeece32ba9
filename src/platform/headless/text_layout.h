// How text is broken into lines, shared by every renderer so that measuring and drawing agree:
// "\n" (or "\r\n") always breaks; with a wrap width, a line breaks at the last blank that keeps it
// within the width (a single word wider than the width stands alone on its line, unbroken).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gloam::platform {

// Width of one line of text in pixels, as the font measures it.
using MeasureLine = std::function<double(std::string_view)>;

// The lines that `text` is drawn as; wrap_width < 0 wraps nothing.
std::vector<std::string> layout_lines(std::string_view text, double wrap_width,
                                      const MeasureLine& measure);

// Size of the laid-out text: the widest line, and lines × line_height.
struct TextSize {
  double w = 0, h = 0;
};
TextSize layout_size(const std::vector<std::string>& lines, double line_height,
                     const MeasureLine& measure);

}  // namespace gloam::platform
