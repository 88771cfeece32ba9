// UTF-8 as the content files hold it: a character's code is its Unicode code point.
#pragma once

#include <cstddef>
#include <string>

namespace gloam {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Reads the code point that starts at text[pos] and moves pos past it. Returns false (pos moved
// by one byte) for bytes that are not well-formed UTF-8: stray continuation bytes, overlong
// forms, surrogates, codes above U+10FFFF, or a sequence cut short.
bool utf8_next(const std::string& text, std::size_t& pos, char32_t& code);
// Appends a code point; codes that are not Unicode scalar values (surrogates, negative, above
// U+10FFFF) become U+FFFD, so the result is always well-formed.
void utf8_append(std::string& out, long code);

}  // namespace gloam
