// The scrambled line format of the content files. Each character of a plain line becomes four
// uppercase hexadecimal digits, two bytes A and B with A + B = code + key code, where the key
// character cycles through the content key and starts over on every line. The format can hold a
// character only while its code plus the key code is at most 510.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gloam {

// The content key, built into the game's reader and the authoring tool alike. It only keeps
// casual eyes off the story's text; it is no secret and protects nothing.
inline constexpr std::string_view CONTENT_KEY = "Qv7#mK2&x";

// Largest code plus key code that a group can hold (A and B both 255).
constexpr long MAX_GROUP_SUM = 510;

// Number to hexadecimal text: its bytes from the most significant, two uppercase digits each,
// no leading zero byte; 0 (and anything below 1) gives "00". Fractions are dropped.
std::string dec_to_hex(double n);
// Hexadecimal text to number, read in upper case; the empty text gives 0 and a character that is
// not a hexadecimal digit counts as the digit 0.
double hex_to_dec(std::string_view text);

// Why and where a line could not be scrambled.
struct ScrambleError {
  std::size_t column = 0;  // 1-based character position in the line
  long code = -1;          // the character's code point, -1 when the bytes are not UTF-8
};

// Scrambles one plain UTF-8 line. False, with the first offending character in err, when a
// character is not UTF-8 or does not fit the format; out is then empty.
bool encrypt_line(std::string_view text, std::string_view key, std::string& out,
                  ScrambleError* err = nullptr);
// Scrambles one plain line; the empty text when a character cannot be held (see encrypt_line).
std::string encrypt(std::string_view text, std::string_view key);
// Deciphers one scrambled line into UTF-8. Damage never stops it: a short last group reads its
// missing digits as nothing, non-digits read as 0, and a code that is no Unicode character
// becomes U+FFFD, so a damaged line shows up later as text that does not parse.
std::string decrypt(std::string_view text, std::string_view key);
// Deciphers and appends (the reader's inner loop, without a copy per line).
void decrypt_append(std::string_view text, std::string_view key, std::string& out);

}  // namespace gloam
