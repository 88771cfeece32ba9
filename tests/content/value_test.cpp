/*
 * These tests fix the rules for converting between numbers, texts and the absent value. Each table
 * pairs an input with its exact result, and the borderline inputs matter most, since other content
 * code relies on what counts as null, true or a number. Text and number conversion are also
 * checked against each other, by writing a number out and reading it back. The last test takes
 * parsed JSON through value_of into the same kinds of value.
 */
#include "content/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace gloam {
namespace {

// The kind counts here: the number -1 is null but the text "-1" is not, and neither 0 nor a single
// space is.
TEST(IsNull, AbsentMinusOneAndEmptyTextOnly) {
  const struct {
    Value v;
    int null;
  } cases[] = {
      {Value(), 1},    {Value(-1), 1},   {Value(""), 1}, {Value(-1.0), 1}, {Value(0), 0},
      {Value(" "), 0}, {Value("-1"), 0}, {Value(1), 0},  {Value(-2), 0},   {Value("0"), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(is_null(c.v), c.null) << c.v.text();
}

// Texts are compared as they stand, so "1.0" is false although the number 1.0 is true, and "True"
// in mixed case is false.
TEST(IsTrue, NumberOneAndThreeTextsOnly) {
  const struct {
    Value v;
    int truth;
  } cases[] = {
      {Value(1), 1},      {Value("1"), 1},   {Value("true"), 1}, {Value("TRUE"), 1},
      {Value("True"), 0}, {Value("yes"), 0}, {Value(2), 0},      {Value(0), 0},
      {Value(""), 0},     {Value(), 0},      {Value("1.0"), 0},  {Value(1.0), 1},
      {Value(" 1"), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(is_true(c.v), c.truth) << c.v.text();
}

// Negative zero loses its sign, and very large or small numbers are written out in full, because
// text_to_number refuses an exponent.
TEST(NumberToText, WholeNumbersWithoutDecimalPart) {
  const struct {
    double n;
    const char* text;
  } cases[] = {
      {304, "304"},        {-1, "-1"},       {0, "0"},     {-0.0, "0"},
      {1.5, "1.5"},        {-2.25, "-2.25"}, {0.1, "0.1"}, {1e20, "100000000000000000000"},
      {1e-7, "0.0000001"}, {60, "60"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_to_text(c.n), c.text) << c.n;
}

// The comparison is exact, so number_to_text has to write enough digits to tell 0.1 + 0.2 from
// 0.3.
TEST(NumberToText, EveryNumberReadsBackTheSame) {
  const double numbers[] = {0.1 + 0.2, 1.0 / 3, -123456.789, 1e-12, 2.5e15, 0.35, 1e300};
  for (double n : numbers) EXPECT_EQ(text_to_number(number_to_text(n)), n) << n;
}

// Text that is not a number reads as 0, the same as a real zero, so only text_is_number tells them
// apart. Spaces around the number are accepted, but the whole of the rest must fit: "12abc" does
// not read as 12.
TEST(TextToNumber, DecimalWithOptionalSignAndPoint) {
  const struct {
    const char* text;
    double n;
    bool number;
  } cases[] = {
      {"1.0", 1, true},    {"-1", -1, true},  {"+3", 3, true},    {"+0.5", 0.5, true},
      {".5", 0.5, true},   {"5.", 5, true},   {" 7 ", 7, true},   {"007", 7, true},
      {"", 0, false},      {"abc", 0, false}, {"+", 0, false},    {"-", 0, false},
      {".", 0, false},     {"1e3", 0, false}, {"0x10", 0, false}, {"1,5", 0, false},
      {"12abc", 0, false}, {"inf", 0, false}, {"nan", 0, false},  {"--1", 0, false},
      {"1 2", 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_to_number(c.text), c.n) << c.text;
    EXPECT_EQ(text_is_number(c.text), c.number) << c.text;
  }
}

// Digit strings too long for a double: a whole part makes them infinite, a zero whole part
// (a tiny fraction) makes them 0, never infinite.
TEST(TextToNumber, OutOfRangeDigitStrings) {
  // This is 1e-331, below the smallest double, while the next text is 1e400, above the largest.
  // The last case, 1e-301, still fits and must not be flushed to 0.
  const std::string tiny = "0." + std::string(330, '0') + "1";
  const std::string huge = "1" + std::string(400, '0');
  const struct {
    std::string text;
    double n;
  } cases[] = {
      {tiny, 0},
      {"-" + tiny, 0},
      {"00" + tiny, 0},
      {"." + std::string(400, '0') + "5", 0},
      {huge, HUGE_VAL},
      {"-" + huge, -HUGE_VAL},
      {huge + ".5", HUGE_VAL},
      {"0." + std::string(300, '0') + "1", 1e-301},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_to_number(c.text), c.n) << c.text.substr(0, 12) << "… (" << c.text.size() << ")";
    EXPECT_TRUE(text_is_number(c.text));
  }
}

// Numbers become ints only within an int's range; beyond it the fallback (or the bound).
TEST(ToInt, CutsTowardZeroWithinRangeOnly) {
  // The cut comes before the range check: 2147483647.5 becomes the largest int, but 2147483648.0
  // is out of range. NaN gives the fallback in to_int and the lower bound in clamp_to_int.
  const struct {
    double v;
    int cut, clamped;  // to_int(v, -1), clamp_to_int(v, -5, 5)
  } cases[] = {
      {2.9, 2, 2},
      {-2.9, -2, -2},
      {2147483647.5, 2147483647, 5},
      {-2147483648.9, -2147483647 - 1, -5},
      {2147483648.0, -1, 5},
      {-2147483649.0, -1, -5},
      {1e300, -1, 5},
      {-HUGE_VAL, -1, -5},
      {NAN, -1, -5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_int(c.v), c.cut) << c.v;
    EXPECT_EQ(clamp_to_int(c.v, -5, 5), c.clamped) << c.v;
  }
  // A caller can choose its own fallback where -1 would be a valid result.
  EXPECT_EQ(to_int(1e10, 7), 7);
}

// An absent value reads as -1 as a number but as empty text, and both of those are null for
// is_null.
TEST(Value, ConversionsBothWays) {
  EXPECT_EQ(Value("42").number(), 42);
  EXPECT_EQ(Value(42).text(), "42");
  EXPECT_EQ(Value("x").number(), 0);
  EXPECT_EQ(Value().number(), -1);
  EXPECT_EQ(Value().text(), "");
  EXPECT_NE(Value(1), Value("1"));  // equality keeps the kind; lookups convert on purpose
}

// Booleans become 1 and 0; null, maps and lists all become absent. The last number is the largest
// unsigned 64-bit value, too big for a signed one, and must still arrive as a number.
TEST(ValueOf, JsonScalarsAndTheRest) {
  const Tree t = Tree::parse(R"({"n": 7, "f": 1.5, "s": "x", "t": true, "F": false,
                                 "z": null, "o": {}, "a": [], "big": 18446744073709551615})");
  EXPECT_EQ(value_of(t["n"]), Value(7));
  EXPECT_EQ(value_of(t["f"]), Value(1.5));
  EXPECT_EQ(value_of(t["s"]), Value("x"));
  EXPECT_EQ(value_of(t["t"]), Value(1));
  EXPECT_EQ(value_of(t["F"]), Value(0));
  EXPECT_TRUE(value_of(t["z"]).absent());
  EXPECT_TRUE(value_of(t["o"]).absent());
  EXPECT_TRUE(value_of(t["a"]).absent());
  EXPECT_TRUE(value_of(t["big"]).is_number());
}

}  // namespace
}  // namespace gloam
