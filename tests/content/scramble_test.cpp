#include "content/scramble.h"

#include <gtest/gtest.h>

#include <string>

#include "content/utf8.h"

namespace gloam {
namespace {

std::string utf8(long code) {
  std::string s;
  utf8_append(s, code);
  return s;
}

bool well_formed(const std::string& s) {
  std::size_t pos = 0;
  char32_t c = 0;
  while (pos < s.size())
    if (!utf8_next(s, pos, c)) return false;
  return true;
}

TEST(DecToHex, BytesFromTheMostSignificantWithoutLeadingZeroByte) {
  const struct {
    double n;
    const char* hex;
  } cases[] = {
      {0, "00"},      {1, "01"},       {10, "0A"},        {255, "FF"}, {256, "0100"},
      {4095, "0FFF"}, {65535, "FFFF"}, {65536, "010000"}, {-5, "00"},  {7.9, "07"},
  };
  for (const auto& c : cases) EXPECT_EQ(dec_to_hex(c.n), c.hex) << c.n;
}

TEST(HexToDec, ReadsUpperAndLowerCaseAlike) {
  const struct {
    const char* hex;
    double n;
  } cases[] = {
      {"", 0},     {"00", 0},     {"0A", 10},      {"0a", 10}, {"ff", 255},
      {"FF", 255}, {"0100", 256}, {"fFfF", 65535}, {"G1", 1},  {"7", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(hex_to_dec(c.hex), c.n) << c.hex;
}

// The format's own examples: code 65 under key code 50, and code 200 under key code 100.
TEST(Encrypt, GroupsFollowTheTwoByteRule) {
  EXPECT_EQ(encrypt("A", "x2xxxxxxx"), "0073");
  EXPECT_EQ(encrypt(utf8(200), "xdxxxxxxx"), "2DFF");
  EXPECT_EQ(decrypt("0073", "x2xxxxxxx"), "A");
  EXPECT_EQ(decrypt("2DFF", "xdxxxxxxx"), utf8(200));
}

// Digits are read in either case, and a character that is no digit counts as 0, wherever it
// stands in a group.
TEST(Decrypt, LowerCaseAndStrayCharactersInAGroup) {
  const struct {
    const char* line;
    const char* key;
    std::string plain;
  } cases[] = {
      {"2dff", "xdxxxxxxx", utf8(200)},
      {"2DfF", "xdxxxxxxx", utf8(200)},
      {"0G73", "x2xxxxxxx", "A"},
      {"G073", "x2xxxxxxx", "A"},
      {"007 ", "x2xxxxxxx", ">"},
      {"\xFF"
       "073",
       "x2xxxxxxx", "A"},
      {"00730073", "x2Axxxxxx", "A2"},
      {"0073007", "x2Axxxxxx", "A" + utf8(REPLACEMENT_CHARACTER)},
  };
  for (const auto& c : cases) EXPECT_EQ(decrypt(c.line, c.key), c.plain) << c.line;
}

TEST(Encrypt, EmptyLineStaysEmpty) {
  EXPECT_EQ(encrypt("", CONTENT_KEY), "");
  EXPECT_EQ(decrypt("", CONTENT_KEY), "");
}

TEST(Encrypt, FourUppercaseDigitsPerCharacter) {
  const std::string lines[] = {"{", "\"name\": \"Nurse\",", utf8(233) + utf8(384) + "z",
                               std::string(100, '~')};
  for (const std::string& line : lines) {
    std::size_t pos = 0, chars = 0;
    char32_t c = 0;
    while (pos < line.size() && utf8_next(line, pos, c)) ++chars;
    const std::string s = encrypt(line, CONTENT_KEY);
    EXPECT_EQ(s.size(), 4 * chars) << line;
    EXPECT_EQ(s.find_first_not_of("0123456789ABCDEF"), std::string::npos) << s;
  }
}

// Character n of a line uses key character (n mod 9) + 1: the second for the first character,
// the ninth for the eighth, the first for the ninth, the second again for the tenth.
TEST(Encrypt, KeyPositionStartsOverOnEveryLine) {
  const std::string key = "ABCDEFGHI";  // codes 65..73
  const std::string s = encrypt(std::string(10, '\x01'), key);
  auto group = [&](int n) { return hex_to_dec(s.substr((n - 1) * 4, 4)); };
  EXPECT_EQ(group(1), 1 + 'B');
  EXPECT_EQ(group(8), 1 + 'I');
  EXPECT_EQ(group(9), 1 + 'A');
  EXPECT_EQ(group(10), 1 + 'B');
  EXPECT_EQ(encrypt("\x01", key), s.substr(0, 4));  // a new line starts at key character 2
}

TEST(Encrypt, RoundTripsEveryCodeTheFormatHolds) {
  for (std::size_t pos = 1; pos <= 9; ++pos) {
    const int k = static_cast<unsigned char>(CONTENT_KEY[pos % 9]);
    std::string prefix(pos - 1, 'a');
    for (long c = 1; c + k <= MAX_GROUP_SUM; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      const std::string line = prefix + utf8(c);
      const std::string s = encrypt(line, CONTENT_KEY);
      ASSERT_FALSE(s.empty()) << c;
      ASSERT_EQ(decrypt(s, CONTENT_KEY), line) << "code " << c << " at position " << pos;
    }
  }
}

TEST(Encrypt, RefusesCharactersBeyondTheFormatAndBadUtf8) {
  const int k1 = static_cast<unsigned char>(CONTENT_KEY[1]);
  std::string out;
  ScrambleError err;
  EXPECT_TRUE(encrypt_line(utf8(MAX_GROUP_SUM - k1), CONTENT_KEY, out, &err));
  EXPECT_FALSE(encrypt_line(utf8(MAX_GROUP_SUM - k1 + 1), CONTENT_KEY, out, &err));
  EXPECT_EQ(err.column, 1u);
  EXPECT_EQ(err.code, MAX_GROUP_SUM - k1 + 1);
  EXPECT_TRUE(out.empty());

  EXPECT_FALSE(encrypt_line("ab" + utf8(0x2014), CONTENT_KEY, out, &err));
  EXPECT_EQ(err.column, 3u);
  EXPECT_EQ(err.code, 0x2014);

  EXPECT_FALSE(encrypt_line("abc\xC3", CONTENT_KEY, out, &err));  // cut short
  EXPECT_EQ(err.column, 4u);
  EXPECT_EQ(err.code, -1);
  EXPECT_FALSE(encrypt_line("\xED\xA0\x80", CONTENT_KEY, out, &err));  // a surrogate
  EXPECT_FALSE(encrypt_line("\xC0\xAF", CONTENT_KEY, out, &err));      // overlong
  EXPECT_EQ(encrypt("x" + utf8(0x2014), CONTENT_KEY), "");
}

// Damage deciphers to something, never crashes and always yields well-formed UTF-8.
TEST(Decrypt, DamagedLinesGiveWellFormedText) {
  const std::string good = encrypt("{\"a\": 1}", CONTENT_KEY);
  const std::string damaged[] = {
      good.substr(0, good.size() - 1),  // odd length
      good.substr(0, 2),                // half a group
      "ZZZZ" + good,                    // not hexadecimal
      std::string("\xFF\xFE\x00\x01", 4),
      "0000",  // A + B below the key code: negative code
      "FFFF",  // 510 minus the key code
  };
  for (const std::string& line : damaged) {
    const std::string plain = decrypt(line, CONTENT_KEY);
    EXPECT_TRUE(well_formed(plain)) << line;
    EXPECT_EQ(plain.size() > 0, line.size() > 0);
  }
  EXPECT_EQ(decrypt("0000", CONTENT_KEY), utf8(REPLACEMENT_CHARACTER));
  EXPECT_NE(decrypt(good, "wrongkey!"), "{\"a\": 1}");
}

}  // namespace
}  // namespace gloam
