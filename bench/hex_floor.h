// The floor the content reader is measured against: a bare hex decode of the same bytes, with a
// plain per-digit table and nothing else (no checks, no scrambling), so that "reader vs floor"
// says how much the reader adds to the work it cannot avoid.
#pragma once

#include <string>

namespace bench {

inline std::string bare_hex_decode(const std::string& in) {
  static const struct Digits {
    unsigned char v[256] = {};
    Digits() {
      for (int c = 0; c < 10; ++c) v['0' + c] = static_cast<unsigned char>(c);
      for (int c = 0; c < 6; ++c) v['A' + c] = v['a' + c] = static_cast<unsigned char>(10 + c);
    }
  } digit;
  std::string bytes(in.size() / 2, '\0');
  size_t n = 0;
  for (size_t i = 0; i + 1 < in.size();) {
    if (in[i] == '\n') {
      ++i;
      continue;
    }
    const auto hi = static_cast<unsigned char>(in[i]), lo = static_cast<unsigned char>(in[i + 1]);
    bytes[n++] = static_cast<char>(digit.v[hi] << 4 | digit.v[lo]);
    i += 2;
  }
  bytes.resize(n);
  return bytes;
}

}  // namespace bench
