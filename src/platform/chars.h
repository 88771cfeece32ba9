// Reading and writing a double as std::from_chars / std::to_chars (fixed) do, also where the C++
// library has no floating-point charconv (the libc++ of the browser build's toolchain): there
// the portable forms below, on strtod and snprintf, stand in. Both forms are always compiled so
// the tests can hold the portable one to the standard one.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace gloam::platform {

// The prefix std::from_chars reads: [-] (digits [. digits] | . digits) [exponent unless
// fixed], or inf, infinity, nan (any case); no leading blanks, no "+", no hexadecimal.
inline std::from_chars_result portable_chars_to_double(const char* first, const char* last,
                                                       double& out, std::chars_format fmt) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  auto word = [&](const char* w) -> const char* {
    const char* q = p;
    for (; *w != 0; ++w, ++q)
      if (q >= last || (*q | 0x20) != *w) return nullptr;
    return q;
  };
  const char* end = word("infinity");
  if (end == nullptr) end = word("inf");
  if (end == nullptr) end = word("nan");
  if (end == nullptr) {
    const char* q = p;
    int digits = 0;
    while (q < last && *q >= '0' && *q <= '9') ++q, ++digits;
    if (q < last && *q == '.') {
      ++q;
      while (q < last && *q >= '0' && *q <= '9') ++q, ++digits;
    }
    if (digits == 0) return {first, std::errc::invalid_argument};
    if (fmt != std::chars_format::fixed && q < last && (*q == 'e' || *q == 'E')) {
      const char* e = q + 1;
      if (e < last && (*e == '+' || *e == '-')) ++e;
      const char* d = e;
      while (e < last && *e >= '0' && *e <= '9') ++e;
      if (e > d) q = e;
    }
    end = q;
  }
  const std::string text(first, end);
  errno = 0;
  const double v = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE) return {end, std::errc::result_out_of_range};
  out = v;
  return {end, std::errc()};
}

// The shortest fixed-notation text of a finite number that reads back as the same number.
inline std::to_chars_result portable_double_to_fixed_chars(char* first, char* last, double n) {
  char buf[400];
  for (int precision = 0; precision <= 340; ++precision) {
    const int len = std::snprintf(buf, sizeof buf, "%.*f", precision, n);
    if (len < 0 || len >= static_cast<int>(sizeof buf)) break;
    if (std::strtod(buf, nullptr) != n) continue;
    if (len > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < len; ++i) first[i] = buf[i];
    return {first + len, std::errc()};
  }
  return {last, std::errc::value_too_large};
}

inline std::from_chars_result chars_to_double(const char* first, const char* last, double& out,
                                              std::chars_format fmt = std::chars_format::general) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, out, fmt);
#else
  return portable_chars_to_double(first, last, out, fmt);
#endif
}

inline std::to_chars_result double_to_fixed_chars(char* first, char* last, double n) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, n, std::chars_format::fixed);
#else
  return portable_double_to_fixed_chars(first, last, n);
#endif
}

}  // namespace gloam::platform
