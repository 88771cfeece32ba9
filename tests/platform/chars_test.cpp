// The browser build reads and writes numbers with the portable forms of platform/chars.h; they
// must agree with the standard library's, which the desktop build uses, to the character.
#include "platform/chars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace gloam::platform {
namespace {

// The error code is compared for every input, the end position unless nothing could be read, and
// the value only on success. For a number out of range, such as 1e400, only the code and the
// position count.
TEST(Chars, PortableReadingAgreesWithFromChars) {
  const char* inputs[] = {"0", "-0", "12", "12.5", "-3.25", ".5", "5.", "007", "1e5", "1E-3",
                          "2e", "2e+", "1.5e+2x", "+1", " 1", "", "-", ".", "abc", "0x1p3",
                          "inf", "-Infinity", "nan", "infx", "1e400", "1e-400", "12,5",
                          "123456789012345678901234567890", "0.1", "3.14159265358979323846"};
  // The format decides where reading stops: "1e5" is 100000 in general form, but in fixed form it
  // is 1 and the rest stays unread.
  for (auto fmt : {std::chars_format::general, std::chars_format::fixed}) {
    for (const char* in : inputs) {
      const std::string s(in);
      double want = -7, got = -7;
      auto a = std::from_chars(s.data(), s.data() + s.size(), want, fmt);
      auto b = portable_chars_to_double(s.data(), s.data() + s.size(), got, fmt);
      SCOPED_TRACE("\"" + s + "\"" + (fmt == std::chars_format::fixed ? " fixed" : " general"));
      EXPECT_EQ(b.ec, a.ec);
      if (a.ec != std::errc::invalid_argument) EXPECT_EQ(b.ptr - s.data(), a.ptr - s.data());
      if (a.ec == std::errc()) {
        // NaN is not equal to itself, so it needs its own check.
        if (std::isnan(want))
          EXPECT_TRUE(std::isnan(got));
        else
          EXPECT_EQ(got, want);
      }
    }
  }
}

// Without a precision, to_chars writes the shortest digits that read back as the same value, and
// the portable form must find the same ones.
TEST(Chars, PortableFixedWritingAgreesWithToChars) {
  const double values[] = {0.5, -2, 1.0 / 3, 0.1, 100, 1e-7, 123456.789, 1e21, 2.5e-300,
                           std::numeric_limits<double>::max(), -0.000123, 42};
  for (double v : values) {
    // Enough for the longest value here: the largest double has 309 digits in fixed form.
    char want[400], got[400];
    auto a = std::to_chars(want, want + sizeof want, v, std::chars_format::fixed);
    auto b = portable_double_to_fixed_chars(got, got + sizeof got, v);
    ASSERT_EQ(a.ec, std::errc());
    ASSERT_EQ(b.ec, std::errc());
    EXPECT_EQ(std::string(got, b.ptr), std::string(want, a.ptr)) << v;
  }
  // 1234.5 needs six characters, so three must give an error.
  char small[3];
  EXPECT_EQ(portable_double_to_fixed_chars(small, small + sizeof small, 1234.5).ec,
            std::errc::value_too_large);
}

}  // namespace
}  // namespace gloam::platform
