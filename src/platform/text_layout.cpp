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

namespace {

// Bytes of the first `chars` code points of `text` (all of it when shorter); `counted` is how
// many code points they hold.
size_t prefix_bytes(std::string_view text, size_t chars, size_t& counted) {
  size_t i = 0;
  for (counted = 0; i < text.size() && counted < chars; ++counted) {
    int len = sequence_length(static_cast<unsigned char>(text[i]));
    i += len == 0 ? 1 : static_cast<size_t>(len);
  }
  return std::min(i, text.size());
}

// A count that fits the area, from a ratio that may be anything (NaN and infinities included).
size_t bounded_count(double ratio, double most) {
  return ratio >= 0 ? static_cast<size_t>(std::min(ratio, most)) : 0;
}

// How many lines can show down the area, and how many characters across it.
void area_counts(const TextArea& area, size_t& lines, size_t& per_line) {
  const double size = area.font_size >= 1 ? area.font_size : 1;
  double line_h = area.line_height > 0 ? area.line_height : size / 2;
  if (!(line_h >= 1)) line_h = 1;
  const double across = area.wrap_width > area.w ? area.wrap_width : area.w;
  lines = bounded_count(area.h / line_h, 1e5) + 2;
  per_line = bounded_count(across / (size / 8), 1e6) + 2;
}

}  // namespace

size_t most_chars(const TextArea& area) {
  size_t lines = 0, per_line = 0;
  area_counts(area, lines, per_line);
  return lines * per_line;
}

std::string clip_to_area(std::string_view text, const TextArea& area) {
  size_t lines = 0, per_line = 0;
  area_counts(area, lines, per_line);
  const size_t per_paragraph = area.wrap_width < 0 ? per_line : per_line * lines;
  // A character takes at most four bytes: a paragraph with no break in this many bytes has more
  // characters than can show of it.
  const size_t window = 4 * per_paragraph + 4;
  std::string out;
  size_t start = 0, shown = 0;
  while (start <= text.size() && shown < lines) {
    const std::string_view ahead = text.substr(start, window);
    const size_t found = ahead.find_first_of(area.breaks);
    std::string_view para = found == std::string_view::npos ? ahead : ahead.substr(0, found);
    size_t chars = 0;
    const size_t kept = prefix_bytes(para, per_paragraph, chars);
    out.append(para.substr(0, kept));
    // A cut paragraph ends the text: it reaches past the area's side (unwrapped) or fills the
    // area (wrapped); only the text's beginning is shown, never a piece further on.
    if (found == std::string_view::npos || kept < para.size()) break;
    // The fewest lines the paragraph can take: one unwrapped, one per line's worth wrapped.
    shown += area.wrap_width < 0 ? 1 : std::max<size_t>(1, (chars + per_line - 1) / per_line);
    if (shown < lines) out.push_back(ahead[found]);
    start += found + 1;
  }
  return out;
}

const std::vector<std::string>& LayoutCache::lines(std::string_view text, int font,
                                                   double wrap_width, const MeasureLine& measure) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->font == font && it->wrap_width == wrap_width && it->text == text) {
      entries_.splice(entries_.begin(), entries_, it);
      return entries_.front().lines;
    }
  }
  entries_.push_front(
      Entry{std::string(text), font, wrap_width, layout_lines(text, wrap_width, measure)});
  if (entries_.size() > capacity_) entries_.pop_back();
  return entries_.front().lines;
}

double LayoutCache::width(const std::vector<std::string>& lines, const MeasureLine& measure) {
  for (Entry& e : entries_) {
    if (&e.lines != &lines) continue;
    if (e.width < 0) e.width = layout_size(lines, 0, measure).w;
    return e.width;
  }
  return layout_size(lines, 0, measure).w;
}

TextSize layout_size(const std::vector<std::string>& lines, double line_height,
                     const MeasureLine& measure) {
  TextSize size;
  for (const auto& l : lines) size.w = std::max(size.w, measure(l));
  size.h = line_height * static_cast<double>(lines.size());
  return size;
}

}  // namespace gloam::platform
