#include "content/value.h"

#include <charconv>
#include <cmath>

#include "platform/chars.h"

namespace gloam {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The decimal form content writes: [+|-]digits[.digits], or [+|-].digits, or [+|-]digits.
// No exponent, no hexadecimal, no "inf"/"nan": those are not numbers to the game.
bool is_decimal(const char* p, const char* end) {
  if (p < end && (*p == '+' || *p == '-')) ++p;
  int digits = 0;
  while (p < end && *p >= '0' && *p <= '9') ++p, ++digits;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && *p >= '0' && *p <= '9') ++p, ++digits;
  }
  return digits > 0 && p == end;
}

// True when the digits before the point (of an unsigned decimal) are all zeros: the number is
// below 1, so when it does not fit a double it is too small, never too big.
bool whole_part_is_zero(const char* p, const char* end) {
  for (; p < end && *p != '.'; ++p) {
    if (*p != '0') return false;
  }
  return true;
}

// Trims blanks on both sides; false when what is left is not a decimal number.
bool parse_decimal(std::string_view s, double& out) {
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end && is_blank(*p)) ++p;
  while (end > p && is_blank(end[-1])) --end;
  if (!is_decimal(p, end)) return false;
  bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  double v = 0;
  auto res = platform::chars_to_double(p, end, v, std::chars_format::fixed);
  if (res.ec == std::errc::result_out_of_range)
    v = whole_part_is_zero(p, end) ? 0 : HUGE_VAL;  // too small to hold is 0, too big infinite
  else if (res.ptr != end)
    return false;
  out = negative ? -v : v;
  return true;
}

}  // namespace

double Value::number() const {
  if (const double* n = std::get_if<double>(&v_)) return *n;
  if (const std::string* s = std::get_if<std::string>(&v_)) return text_to_number(*s);
  return -1;
}

std::string Value::text() const {
  if (const std::string* s = std::get_if<std::string>(&v_)) return *s;
  if (const double* n = std::get_if<double>(&v_)) return number_to_text(*n);
  return "";
}

Value value_of(const Tree& node) {
  switch (node.type()) {
    case Tree::value_t::number_integer:
    case Tree::value_t::number_unsigned:
    case Tree::value_t::number_float:
      return Value(node.get<double>());
    case Tree::value_t::string:
      return Value(node.get_ref<const std::string&>());
    case Tree::value_t::boolean:
      return Value(node.get<bool>() ? 1 : 0);
    default:
      return Value();
  }
}

int is_null(const Value& v) {
  if (v.absent()) return 1;
  if (v.is_number()) return v.number() == -1 ? 1 : 0;
  return v.text().empty() ? 1 : 0;
}

int is_true(const Value& v) {
  if (v.is_number()) return v.number() == 1 ? 1 : 0;
  if (!v.is_text()) return 0;
  const std::string s = v.text();
  return (s == "1" || s == "true" || s == "TRUE") ? 1 : 0;
}

// Fixed notation always: the game's text-to-number reads no exponents, so "1e-07" would not
// come back as the same number.
std::string number_to_text(double n) {
  if (std::isnan(n)) return "nan";
  if (std::isinf(n)) return n > 0 ? "inf" : "-inf";
  if (n == 0) return "0";  // also -0
  char buf[400];
  auto res = platform::double_to_fixed_chars(buf, buf + sizeof buf, n);
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}

double text_to_number(std::string_view s) {
  double v = 0;
  return parse_decimal(s, v) ? v : 0;
}

bool text_is_number(std::string_view s) {
  double v = 0;
  return parse_decimal(s, v);
}

// The bounds are compared as doubles before the cast: INT_MAX + 1 and INT_MIN - 1 are exact
// there, so every value strictly between them cuts to an int.
int to_int(double v, int fallback) {
  constexpr double above = 2147483648.0, below = -2147483649.0;
  if (!(v > below && v < above)) return fallback;  // also NaN
  return static_cast<int>(v);
}

int clamp_to_int(double v, int lo, int hi) {
  if (std::isnan(v) || v <= lo) return lo;
  if (v >= hi) return hi;
  return static_cast<int>(v);
}

}  // namespace gloam
