// Line breaking and UTF-8 decoding of the GL renderer's text, with a fixed-width measure.
#include <gtest/gtest.h>

#include "platform/gl/text_layout.h"

namespace gloam::platform {
namespace {

double ten_per_char(std::u32string_view s) {
  return 10.0 * static_cast<double>(s.size());
}

std::vector<std::u32string> lines(std::string_view text, double wrap) {
  return layout_lines(decode_utf8(text), wrap, ten_per_char);
}

TEST(TextLayoutTest, BreaksAtNewlinesAndAtTheLastBlankThatFits) {
  struct Case {
    const char* text;
    double wrap;
    std::vector<std::u32string> want;
  };
  const Case cases[] = {
      {"one two three", -1, {U"one two three"}},
      {"one two three", 70, {U"one two", U"three"}},  // "one two" is exactly 70
      {"one two three", 69, {U"one", U"two", U"three"}},
      {"one\ntwo", -1, {U"one", U"two"}},
      {"one\r\ntwo\n", -1, {U"one", U"two", U""}},
      {"", 50, {U""}},
      {"enormousword tail", 50, {U"enormousword", U"tail"}},  // too long: kept whole
      {"a  b", 40, {U"a  b"}},                                // double blank kept inside a line
      {"aaaa bbbb", 40, {U"aaaa", U"bbbb"}},                  // the blank at the break goes
      {"x\n\ny", 100, {U"x", U"", U"y"}},
      {"#not a break#", -1, {U"#not a break#"}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines(c.text, c.wrap), c.want) << c.text << " @" << c.wrap;
}

TEST(TextLayoutTest, DecodesUtf8AndReplacesWhatIsMalformed) {
  struct Case {
    std::string bytes;
    std::u32string want;
  };
  const Case cases[] = {
      {"abc", U"abc"},
      {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
      {"\xE2\x82\xAC", U"\u20AC"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xFF"
       "a",
       U"\uFFFD"
       "a"},
      {"\xC3"
       "a",
       U"\uFFFD"
       "a"},                          // lead byte without its continuation
      {"\xE2\x82", U"\uFFFD"},        // cut off at the end
      {"\xC0\xAF", U"\uFFFD\uFFFD"},  // overlong form of "/" is not a slash
      {"\xED\xA0\x80", U"\uFFFD"},    // a surrogate half
      {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_utf8(c.bytes), c.want);
}

}  // namespace
}  // namespace gloam::platform
