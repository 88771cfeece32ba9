// What of a long text can show in an area, and the layout cache.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/text_layout.h"

namespace gloam::platform {
namespace {

std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// An area 80 wide and 80 high in an 80-pixel font, lines 40 apart: at most 8 + 2 characters
// across (no glyph is narrower than 10 pixels), at most 2 + 2 lines down.
TextArea area(double wrap = -1) {
  TextArea a;
  a.w = 80;
  a.h = 80;
  a.font_size = 80;
  a.line_height = 40;
  a.wrap_width = wrap;
  return a;
}

TEST(TextClip, KeepsWhatCanShowAndDropsTheRest) {
  const struct {
    std::string text;
    double wrap;
    std::string want;
  } cases[] = {
      {"short", -1, "short"},
      {"", -1, ""},
      {times("a", 25), -1, times("a", 10)},
      {"1\n2\n3\n4\n5\n6", -1, "1\n2\n3\n4"},
      {times("ab", 6) + "\n" + times("c", 3), -1, times("ab", 5)},  // a cut line is the last
      {"ab\ncd", -1, "ab\ncd"},
      {times("b", 100), 80, times("b", 40)},  // a wrapped paragraph: 4 lines of 10
      {times("x", 15) + "\n" + times("y", 30) + "\nz", 80, times("x", 15) + "\n" + times("y", 30)},
      {times("\xC3\xA9", 12), -1, times("\xC3\xA9", 10)},  // cut between sequences
      {times("word ", 3), 80, times("word ", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clip_to_area(c.text, area(c.wrap)), c.want) << c.text << " @" << c.wrap;
  }
  EXPECT_EQ(most_chars(area()), 40u);
  TextArea hashes = area();
  hashes.breaks = "\n#";
  EXPECT_EQ(clip_to_area("1#2\n3#4#5#6", hashes), "1#2\n3#4") << "other line breaks, kept";
}

TEST(TextClip, AbsurdAreasStillClip) {
  const std::string huge = times("z", 100000);
  TextArea a = area();
  a.h = NAN;
  a.font_size = NAN;
  EXPECT_LE(clip_to_area(huge, a).size(), most_chars(a));
  a = area();
  a.line_height = 1e-9;  // lines a pixel apart at the least
  EXPECT_EQ(clip_to_area(times("q\n", 200), a), times("q\n", 81) + "q") << "82 lines";
}

TEST(LayoutCache, LaysOutEachTextFontAndWidthOnce) {
  int measured = 0;
  MeasureLine measure = [&](std::string_view s) {
    ++measured;
    return 10.0 * static_cast<double>(s.size());
  };
  LayoutCache cache(2);
  const auto& first = cache.lines("one two three", 0, 70, measure);
  EXPECT_EQ(first, (std::vector<std::string>{"one two", "three"}));
  const int once = measured;
  EXPECT_EQ(cache.width(first, measure), 70);
  EXPECT_EQ(cache.width(cache.lines("one two three", 0, 70, measure), measure), 70);
  EXPECT_EQ(measured, once + 2) << "laid out once, its lines measured once";
  EXPECT_EQ(cache.lines("one two three", 0, -1, measure).size(), 1u) << "another width";
  EXPECT_EQ(cache.lines("one two three", 1, 70, measure).size(), 2u) << "another font";
  EXPECT_EQ(cache.size(), 2u) << "the least recently used went";
}

}  // namespace
}  // namespace gloam::platform
