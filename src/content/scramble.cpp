#include "content/scramble.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "content/utf8.h"

namespace gloam {
namespace {

constexpr std::array<std::uint8_t, 256> make_digit_table() {
  std::array<std::uint8_t, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<std::uint8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<std::uint8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<std::uint8_t>(c - 'a' + 10);
  return t;
}
constexpr std::array<std::uint8_t, 256> DIGIT = make_digit_table();
constexpr char HEX[] = "0123456789ABCDEF";

int digit(char c) {
  return DIGIT[static_cast<unsigned char>(c)];
}

// Key character for the n-th character of a line (n from 1): the position is advanced before
// each character, so the first character uses the second key character.
int key_code(std::string_view key, std::size_t n) {
  if (key.empty()) return 0;
  return static_cast<unsigned char>(key[n % key.size()]);
}

void append_byte(std::string& out, int b) {
  out += HEX[(b >> 4) & 0xF];
  out += HEX[b & 0xF];
}

// Value of up to two digits starting at i (fewer when the text ends first).
int pair_at(std::string_view text, std::size_t i) {
  int v = 0;
  for (std::size_t j = i; j < i + 2 && j < text.size(); ++j) v = v * 16 + digit(text[j]);
  return v;
}

}  // namespace

std::string dec_to_hex(double n) {
  if (!(n >= 1)) return "00";
  if (n >= 18446744073709551615.0) n = 18446744073709551615.0;
  auto v = static_cast<std::uint64_t>(std::floor(n));
  std::string out;
  bool started = false;
  for (int shift = 56; shift >= 0; shift -= 8) {
    const int b = static_cast<int>((v >> shift) & 0xFF);
    if (b == 0 && !started) continue;
    started = true;
    append_byte(out, b);
  }
  return out;
}

double hex_to_dec(std::string_view text) {
  double v = 0;
  for (char c : text) v = v * 16 + digit(c);
  return v;
}

bool encrypt_line(std::string_view text, std::string_view key, std::string& out,
                  ScrambleError* err) {
  out.clear();
  out.reserve(text.size() * 4);
  const std::string s(text);
  std::size_t pos = 0, n = 0;
  while (pos < s.size()) {
    char32_t c = 0;
    ++n;
    const bool ok = utf8_next(s, pos, c);
    const long sum = static_cast<long>(c) + key_code(key, n);
    if (!ok || sum > MAX_GROUP_SUM) {
      if (err) *err = ScrambleError{n, ok ? static_cast<long>(c) : -1};
      out.clear();
      return false;
    }
    append_byte(out, sum > 255 ? static_cast<int>(sum - 255) : 0);
    append_byte(out, sum > 255 ? 255 : static_cast<int>(sum));
  }
  return true;
}

std::string encrypt(std::string_view text, std::string_view key) {
  std::string out;
  encrypt_line(text, key, out);
  return out;
}

namespace {

// The value of every two-character pair at once (digit(first) * 16 + digit(second)), by the two
// bytes read as one little-endian 16-bit number: half the lookups of one digit at a time.
struct PairTable {
  std::array<std::uint8_t, 65536> v{};
  PairTable() {
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b)
        v[a | b << 8] = static_cast<std::uint8_t>(DIGIT[a] * 16 + DIGIT[b]);
  }
};

const PairTable& pair_table() {
  static const PairTable table;
  return table;
}

int pair_value(const PairTable& t, const char* p) {
  return t.v[static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8];
}

}  // namespace

// Writes into room made up front (at most three bytes per group: U+FFFD), then trims: the
// reader spends its time here, so the loop avoids growing the text character by character.
void decrypt_append(std::string_view text, std::string_view key, std::string& out) {
  const std::size_t len = key.size();
  std::size_t kpos = len > 1 ? 1 : 0;  // index of the key character for the next group
  const std::size_t start = out.size();
  out.resize(start + (text.size() + 3) / 4 * 3);
  char* w = out.data() + start;
  std::string utf;
  const PairTable& pairs = pair_table();
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const int k = len ? static_cast<unsigned char>(key[kpos]) : 0;
    if (len && ++kpos == len) kpos = 0;
    const long sum = i + 4 <= text.size()
                         ? pair_value(pairs, &text[i]) + pair_value(pairs, &text[i + 2])
                         : pair_at(text, i) + pair_at(text, i + 2);  // a short last group
    const long code = sum - k;
    if (code >= 0 && code < 0x80) {
      *w++ = static_cast<char>(code);
      continue;
    }
    utf.clear();
    utf8_append(utf, code);
    for (char c : utf) *w++ = c;
  }
  out.resize(static_cast<std::size_t>(w - out.data()));
}

std::string decrypt(std::string_view text, std::string_view key) {
  std::string out;
  out.reserve(text.size() / 4 + 1);
  decrypt_append(text, key, out);
  return out;
}

}  // namespace gloam
