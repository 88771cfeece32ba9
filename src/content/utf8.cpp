/*
 * Decodes and encodes one UTF-8 character at a time. Reading takes the length from the lead byte,
 * gathers six bits from each following byte and then checks the result; writing picks the length
 * from the code's size. Both directions share one test of which codes are valid.
 */
#include "content/utf8.h"

namespace gloam {
namespace {

bool is_continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// Length of a sequence from its lead byte, and the bits the lead byte carries; 0 for bytes that
// never start a character.
int lead_length(unsigned char b, char32_t& bits) {
  if (b < 0x80) return bits = b, 1;
  // C0 and C1 are left out because they could only start overlong forms of codes below 0x80.
  if (b >= 0xC2 && b <= 0xDF) return bits = b & 0x1F, 2;
  if (b >= 0xE0 && b <= 0xEF) return bits = b & 0x0F, 3;
  if (b >= 0xF0 && b <= 0xF4) return bits = b & 0x07, 4;
  return 0;
}

bool is_scalar(long code) {
  return code >= 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

}  // namespace

bool utf8_next(const std::string& text, std::size_t& pos, char32_t& code) {
  // Needs pos < text.size(). Moving one byte first means each failure return leaves the caller at
  // the next byte, with code untouched.
  const std::size_t start = pos++;
  char32_t bits = 0;
  const int len = lead_length(static_cast<unsigned char>(text[start]), bits);
  if (len == 0 || start + len > text.size()) return false;
  for (int i = 1; i < len; ++i) {
    const unsigned char b = static_cast<unsigned char>(text[start + i]);
    if (!is_continuation(b)) return false;
    bits = (bits << 6) | (b & 0x3F);
  }
  // Smallest code for each length: E0 80 AF decodes to 0x2F, below 0x800, and is refused as
  // overlong.
  static constexpr char32_t min_code[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (bits < min_code[len] || !is_scalar(static_cast<long>(bits))) return false;
  pos = start + len;
  code = bits;
  return true;
}

void utf8_append(std::string& out, long code) {
  if (!is_scalar(code)) code = REPLACEMENT_CHARACTER;
  const auto c = static_cast<char32_t>(code);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace gloam
