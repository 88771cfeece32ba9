#include "content/tree_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "content/reader.h"
#include "content/scramble.h"

namespace gloam {
namespace {

// Equal as trees and of the same kinds at every node: nlohmann's == holds 1, 1u and 1.0 equal,
// but a dump writes 1.0 and 1 differently, so the kinds must match too.
::testing::AssertionResult same_tree(const Tree& a, const Tree& b, const std::string& at = "$") {
  if (a.type() != b.type())
    return ::testing::AssertionFailure() << at << ": " << a.type_name() << " " << a.dump() << " vs "
                                         << b.type_name() << " " << b.dump();
  if (a.is_object()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
      if (ia.key() != ib.key()) return ::testing::AssertionFailure() << at << ": keys differ";
      auto r = same_tree(*ia, *ib, at + "." + ia.key());
      if (!r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
    for (size_t i = 0; i < a.size(); ++i) {
      auto r = same_tree(a[i], b[i], at + "[" + std::to_string(i) + "]");
      if (!r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_number_float()) {
    const double x = a.get<double>(), y = b.get<double>();
    if (x != y || std::signbit(x) != std::signbit(y))
      return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
    return ::testing::AssertionSuccess();
  }
  if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
  return ::testing::AssertionSuccess();
}

// What the quick parser says of a text must never contradict nlohmann's parser: when it reads a
// text, nlohmann reads it too, into the same tree. Returns whether the quick parser read it.
bool check_against_full_parser(const std::string& text) {
  Tree quick;
  const bool read = parse_tree_quick(text, quick);
  const Tree full = Tree::parse(text, nullptr, /*allow_exceptions=*/false);
  if (read) {
    EXPECT_FALSE(full.is_discarded()) << "quick parser took what is not JSON: " << text;
    if (!full.is_discarded()) {
      EXPECT_TRUE(same_tree(quick, full)) << text;
    }
  }
  return read;
}

// Content as it is written reads the quick way, to the same tree.
TEST(QuickParser, ReadsContentAsTheFullParserDoes) {
  const char* const cases[] = {
      R"({"type": "ROOM", "name": "The Old Ward", "objs": [{"x": 40, "y": -12, "z": 100}]})",
      R"([0, -0, 1, -1, 18446744073709551615, -9223372036854775808, 9223372036854775807])",
      R"([18446744073709551616, -9223372036854775809, 123456789012345678901234567890])",
      R"([0.5, -0.0, 1e5, 1E-5, 2.5e+3, 1.7976931348623157e308, 5e-324, 0e0, 10.0])",
      R"({"a": 1, "a": [2], "b": {"a": null}, "a": {"c": true}})",
      R"({"esc": "q\" b\\ s\/ \b\f\n\r\t", "u": "\u00e9\u0041\u20ac\u0000 end"})",
      "[\"caf\xC3\xA9\", \"\xE2\x82\xAC\", \"\xF0\x9F\x95\xAF\", \"\xEF\xBF\xBD\"]",
      " \t\r\n{\"k\" : [ true , false , null ] } \n",
      "{}",
      "[]",
      "[[], {}, [[]]]",
      "\"text\"",
      "7",
      "null",
      "{\"\": \"\"}",
      "[\"~\x7F\"]",
  };
  for (const char* text : cases) EXPECT_TRUE(check_against_full_parser(text)) << text;
}

// Broken text and what the quick parser leaves to the full one: never read.
TEST(QuickParser, LeavesErrorsAndRareFormsToTheFullParser) {
  const std::string cases[] = {
      "",
      " ",
      "{",
      "[1,]",
      "{\"a\":1,}",
      "[1 2]",
      "{\"a\" 1}",
      "{a: 1}",
      "[01]",
      "[1.]",
      "[.5]",
      "[-]",
      "[1e]",
      "[+1]",
      "[0x10]",
      "[NaN]",
      "[Infinity]",
      "[tru]",
      "[nul]",
      "[truex]",
      "\"open",
      "[\"tab\there\"]",
      "[\"bad \\x escape\"]",
      "[\"\\u12\"]",
      "{} {}",
      "[1] x",
      "[1e400]",
      "[-1e400]",
      "[1e-400]",
      "[\"\\ud83d\\udd6f\"]",  // a surrogate pair: the full parser's
      "[\"\\udd6f\"]",         // a lone surrogate
      "\xEF\xBB\xBF[1]",       // a byte-order mark
      "[\"\xC3\x28\"]",
      "[\"\xE0\x80\xAF\"]",
      "[\"\xED\xA0\x80\"]",
      "[\"\xF4\x90\x80\x80\"]",
      "[\"\xFF\"]",
      "[\"cut \xE2\x82\"]",
      "[\xC3\xA9]",
      std::string("[\"a\0b\"]", 7),
      std::string("[1]\0", 4),
  };
  for (const std::string& text : cases) EXPECT_FALSE(check_against_full_parser(text)) << text;
}

TEST(QuickParser, DeepNestingIsLeftToTheFullParser) {
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(check_against_full_parser(nested(MAX_QUICK_DEPTH)));
  EXPECT_FALSE(check_against_full_parser(nested(MAX_QUICK_DEPTH + 1)));
  Tree tree;
  EXPECT_FALSE(JSON_from_bytes(encrypt(nested(5000), CONTENT_KEY), tree))
      << "the full parser refuses it too";
}

// What the quick parser leaves aside still reads, as the full parser reads it.
TEST(QuickParser, TheReaderReadsWhatItLeavesToTheFullParser) {
  Tree tree;
  ASSERT_TRUE(JSON_from_bytes(
      encrypt(R"({"candle": "\ud83d\udd6f", "tiny": 1e-400, "a": 1})", CONTENT_KEY), tree));
  EXPECT_EQ(tree["candle"], "\xF0\x9F\x95\xAF");
  EXPECT_TRUE(tree["tiny"].is_number_float());
  EXPECT_EQ(tree["tiny"].get<double>(), 0.0);
  EXPECT_EQ(tree["a"], 1);
}

// Small documents damaged at random, byte by byte: the quick parser never takes one that the
// full parser refuses, nor reads one differently.
TEST(QuickParser, AgreesWithTheFullParserOnDamagedText) {
  const std::string seeds[] = {
      R"({"id": 12, "name": "Hollis", "look": "A tall man.", "vals": [1, -2.5, 3e2, true, null]})",
      R"([{"a": {"b": [0, 10, -0.0]}}, "x\"y\\z\u00e9", 18446744073709551615])",
  };
  const std::string alphabet = "{}[]\":,.-+eE0159tfnul\\ \t\nax\xC3\xA9\x80";
  std::mt19937 rng(1234);
  int read = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string text = seeds[round % 2];
    const int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits; ++e) {
      const size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0:
          text[at] = alphabet[rng() % alphabet.size()];
          break;
        case 1:
          text.erase(at, 1);
          break;
        default:
          text.insert(at, 1, alphabet[rng() % alphabet.size()]);
          break;
      }
    }
    read += check_against_full_parser(text);
  }
  EXPECT_GT(read, 100);  // the damage left many texts whole, and those were compared
}

// The game's own database is read the quick way (else the reader has lost its speed).
TEST(QuickParser, ReadsTheGamesDatabase) {
  std::ifstream in(std::string(GLOAM_SOURCE_DIR) + "/game/db.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(check_against_full_parser(text.str()));
}

}  // namespace
}  // namespace gloam
