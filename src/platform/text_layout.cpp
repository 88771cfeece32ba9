#include "platform/text_layout.h"

#include <algorithm>

namespace gloam::platform {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
int sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 0;
}

}  // namespace

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    int n = sequence_length(lead);
    char32_t cp = n == 1 ? lead : n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
    int k = 1;
    while (n > 1 && k < n && i + k < text.size() &&
           (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k++]) & 0x3F);
    bool bad = n == 0 || k < n || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) ||
               cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000);
    out.push_back(bad ? REPLACEMENT : cp);
    i += bad && n != 0 && k < n ? k : (n == 0 ? 1 : n);
  }
  return out;
}

TextSize layout_size(const std::vector<std::string>& lines, double line_height,
                     const MeasureLine& measure) {
  TextSize size;
  for (const auto& l : lines) size.w = std::max(size.w, measure(l));
  size.h = line_height * static_cast<double>(lines.size());
  return size;
}

}  // namespace gloam::platform
