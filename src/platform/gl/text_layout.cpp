/*
 * Decodes UTF-8 into code points and splits text into the lines to be shown. Text is first cut at
 * newlines, then each paragraph is wrapped greedily, word by word, with widths supplied by the
 * caller's measure function.
 */
#include "platform/gl/text_layout.h"

namespace gloam::platform {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
int sequence_length(unsigned char lead) {
  // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 upwards would pass U+10FFFF, so
  // neither range can lead.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 0;
}

// One paragraph (no "\n") broken at blanks; consecutive blanks inside a line are kept.
void wrap_paragraph(std::u32string_view para, double wrap_width, const MeasureFn& measure,
                    std::vector<std::u32string>& out) {
  std::u32string line;
  bool first = true;
  size_t start = 0;
  // The bound includes para.size(), so an empty paragraph still yields one empty line and a
  // trailing blank is kept.
  while (start <= para.size()) {
    size_t end = para.find(U' ', start);
    if (end == std::u32string_view::npos) end = para.size();
    std::u32string_view word = para.substr(start, end - start);
    std::u32string candidate = first ? std::u32string(word) : line + U' ' + std::u32string(word);
    // At one unit per character and width 5, "aaa bbb c" gives "aaa" and "bbb c": the second
    // candidate measures 7 and breaks, the last measures exactly 5 and stays.
    if (!first && !line.empty() && measure(candidate) > wrap_width) {
      out.push_back(line);
      line = std::u32string(word);
    } else {
      line = std::move(candidate);
    }
    first = false;
    start = end + 1;
  }
  out.push_back(line);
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
    // Besides cut-off sequences this rejects overlong forms, surrogates and values past U+10FFFF,
    // such as E0 80 80, which is well formed but decodes to 0.
    bool bad = n == 0 || k < n || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) ||
               cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000);
    out.push_back(bad ? REPLACEMENT : cp);
    // A cut-off sequence skips just the bytes it matched, so E2 82 41 gives one U+FFFD and then
    // "A". A complete but invalid one is skipped whole.
    i += bad && n != 0 && k < n ? k : (n == 0 ? 1 : n);
  }
  return out;
}

std::vector<std::u32string> layout_lines(std::u32string_view text, double wrap_width,
                                         const MeasureFn& measure) {
  std::vector<std::u32string> out;
  size_t start = 0;
  while (true) {
    size_t end = text.find(U'\n', start);
    std::u32string_view para = text.substr(
        start, end == std::u32string_view::npos ? std::u32string_view::npos : end - start);
    if (!para.empty() && para.back() == U'\r') para.remove_suffix(1);
    if (wrap_width < 0)
      out.emplace_back(para);
    else
      wrap_paragraph(para, wrap_width, measure, out);
    // Tested after the paragraph is added, so "a\n" gives "a" and an empty line, and empty text
    // gives one empty line.
    if (end == std::u32string_view::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace gloam::platform
