// Reading a double from characters exactly as std::from_chars does, also where the C++ library
// has no floating-point from_chars (the libc++ of the browser build's toolchain).
#pragma once

#include <charconv>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#endif

namespace gloam::platform {

inline std::from_chars_result chars_to_double(const char* first, const char* last, double& out,
                                              std::chars_format fmt = std::chars_format::general) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, out, fmt);
#else
  // The prefix from_chars would read: [-] (digits [. digits] | . digits) [exponent], or inf/nan.
  const char* p = first;
  if (p < last && *p == '-') ++p;
  auto word = [&](const char* w) {
    const char* q = p;
    for (; *w != 0; ++w, ++q)
      if (q >= last || (*q | 0x20) != *w) return static_cast<const char*>(nullptr);
    return q;
  };
  const char* special = word("infinity");
  if (special == nullptr) special = word("inf");
  if (special == nullptr) special = word("nan");
  const char* end = special;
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
  std::string text(first, end);
  errno = 0;
  double v = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE) return {end, std::errc::result_out_of_range};
  out = v;
  return {end, std::errc()};
#endif
}

// The shortest fixed-notation text of a finite number that reads back as the same number, as
// std::to_chars(first, last, n, std::chars_format::fixed) writes it.
inline std::to_chars_result double_to_fixed_chars(char* first, char* last, double n) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, n, std::chars_format::fixed);
#else
  char buf[400];
  for (int precision = 0; precision <= 340; ++precision) {
    int len = std::snprintf(buf, sizeof buf, "%.*f", precision, n);
    if (len < 0 || len >= static_cast<int>(sizeof buf)) break;
    if (std::strtod(buf, nullptr) != n) continue;
    if (len > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < len; ++i) first[i] = buf[i];
    return {first + len, std::errc()};
  }
  return {last, std::errc::value_too_large};
#endif
}

}  // namespace gloam::platform
