// Breaking text into lines: "\n" ends a line, and with a wrap width a line breaks at the last
// blank that keeps it inside the width (a single word wider than the width stays whole).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gloam::platform {

// UTF-8 to code points; a malformed byte becomes U+FFFD so bad text still draws.
std::u32string decode_utf8(std::string_view text);

// Width of a run of code points in pixels, before scaling.
using MeasureFn = std::function<double(std::u32string_view)>;

// The lines `text` shows as; wrap_width < 0 wraps nothing.
std::vector<std::u32string> layout_lines(std::u32string_view text, double wrap_width,
                                         const MeasureFn& measure);

}  // namespace gloam::platform
