/*
 * These tests pin down how content is split, looked up and tested once it is parsed. A lookup that
 * fails gives a none node instead of throwing, so lookups can be nested, and value_of turns that
 * node into something is_null accepts. The lookup tests share one JSON tree whose odd entries are
 * there to be stepped over; splitting, colours and the rectangle test stand alone and run from
 * tables.
 */
#include "content/tree.h"

#include <gtest/gtest.h>

namespace gloam {
namespace {

using Fields = std::vector<std::string>;

// N delimiters give N + 1 fields, so "a,,b" keeps its empty middle field and an empty text is one
// empty field, not zero. A delimiter of two characters matches only as a whole: "a::b:c" splits
// once. An empty delimiter leaves the text in one piece.
TEST(Explode, OneMoreFieldThanDelimiters) {
  const struct {
    const char* delim;
    const char* text;
    Fields fields;
  } cases[] = {
      {",", "", {""}},
      {",", "a,", {"a", ""}},
      {",", "a,,b", {"a", "", "b"}},
      {",", ",", {"", ""}},
      {",", "abc", {"abc"}},
      {";", "a=1;b=2", {"a=1", "b=2"}},
      {" ", "The Old Ward", {"The", "Old", "Ward"}},
      {"::", "a::b:c", {"a", "b:c"}},
      {"", "abc", {"abc"}},
  };
  for (const auto& c : cases) EXPECT_EQ(explode(c.delim, c.text), c.fields) << c.text;
}

// The order of "items" matters: the text id "11" stands before the number 11, and entries without
// an id, with a null id or that are not maps stand between the ones searched for.
class TreeLookup : public ::testing::Test {
 protected:
  Tree t = Tree::parse(R"({
    "list": [10, "x", {"k": 1}], "map": {"a": 2}, "zero": 0, "null": null,
    "items": [
      {"name": "first"},
      {"id": "11", "name": "gun as text"},
      {"id": 11, "name": "gun again"},
      {"id": 7, "name": "Nurse"},
      {"id": "abc", "name": "not a number"},
      {"id": null, "name": "null id"},
      "not a map",
      {"id": 1.5, "name": "fraction"},
      {"id": true, "name": "true id"}
    ]})");
};

TEST_F(TreeLookup, KeysAndIndexesGiveMinusOneWhenMissing) {
  EXPECT_EQ(json_key(t, "zero"), Tree(0));
  EXPECT_TRUE(is_none(json_key(t, "nope")));
  EXPECT_TRUE(json_key(t, "null").is_null());  // present: reads as absent through value_of
  EXPECT_TRUE(is_none(json_key(none_node(), "a")));
  EXPECT_TRUE(is_none(json_key(t["list"], "a")));  // a list is not a map
  EXPECT_EQ(json_key(json_key(t, "map"), "a"), Tree(2));
  const Tree& list = json_array(t, "list");
  EXPECT_EQ(json_array_index(list, 0), Tree(10));
  EXPECT_EQ(json_array_index(list, 2)["k"], Tree(1));
  // A fraction is refused, not cut to index 0, and 1e30 must be turned away before it is converted
  // to an integer type.
  for (double bad : {-1.0, 3.0, 0.5, 1e30})
    EXPECT_TRUE(is_none(json_array_index(list, bad))) << bad;
  EXPECT_TRUE(is_none(json_array_index(t["map"], 0)));
  EXPECT_EQ(is_null(value_of(json_key(t, "nope"))), 1);
}

// A number and its text form find the same record, so Value(11) stops at the text "11" and the
// later number 11 is not reached.
TEST_F(TreeLookup, FindTakesTheFirstMatchAndConvertsOnPurpose) {
  const struct {
    const char* field;
    Value searched;
    const char* name;
  } cases[] = {
      {"id", Value(11), "gun as text"},  // digits as text match the number; first one wins
      {"id", Value("11"), "gun as text"},
      {"id", Value(7), "Nurse"},  // skips the map without "id" before it
      {"id", Value("7"), "Nurse"},
      {"id", Value(1.5), "fraction"},
      {"id", Value("1.5"), "fraction"},
      {"id", Value("abc"), "not a number"},
      {"id", Value(1), "true id"},  // JSON true holds as 1
      {"name", Value("Nurse"), "Nurse"},
  };
  for (const auto& c : cases) {
    const Tree& found = json_find(t, "items", c.field, c.searched);
    ASSERT_TRUE(found.is_object()) << c.searched.text();
    EXPECT_EQ(found["name"], c.name) << c.searched.text();
  }
}

// The conversion does not go as far as trimming or folding case, and a text that is no number does
// not pass for 0.
TEST_F(TreeLookup, FindGivesMinusOneWhenNothingMatches) {
  EXPECT_TRUE(is_none(json_find(t, "items", "name", Value("nurse"))));  // case counts
  EXPECT_TRUE(is_none(json_find(t, "items", "id", Value(0))));          // "abc" is not the number 0
  EXPECT_TRUE(is_none(json_find(t, "items", "id", Value(-1))));
  EXPECT_TRUE(is_none(json_find(t, "items", "id", Value(" 7"))));  // text compares exactly
  EXPECT_TRUE(is_none(json_find(t, "items", "id", Value())));
  EXPECT_TRUE(is_none(json_find(t, "nope", "id", Value(7))));
  EXPECT_TRUE(is_none(json_find(t, "map", "a", Value(2))));  // not a list
  EXPECT_TRUE(is_none(json_find(none_node(), "items", "id", Value(7))));
}

// The first pair is the lowest byte: "#102030" gives 0x10 + 0x20 * 256 + 0x30 * 65536 = 0x302010.
// Without the leading # the result is white, while pairs missing after it count as 0, as in "#FF".
TEST(HtmlColor, HashAndThreePairsRedLowest) {
  const struct {
    Value v;
    int color;
  } cases[] = {
      {Value("#FF0000"), 255},
      {Value("#00FF00"), 0xFF00},
      {Value("#0000FF"), 0xFF0000},
      {Value("#ffffff"), 0xFFFFFF},
      {Value("#000000"), 0},
      {Value("#102030"), 0x302010},
      {Value("FF0000"), 0xFFFFFF},
      {Value(-1), 0xFFFFFF},
      {Value(), 0xFFFFFF},
      {Value(""), 0xFFFFFF},
      {Value("#FF"), 255},
      {Value("#"), 0},
      {Value("#F"), 15},
      {Value("#GG0000"), 0},
      {Value(255), 0xFFFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(html_color(c.v), c.color) << c.v.text();
}

// The rectangle starts at 10,20 and measures 100 by 50, so 110,70 is still inside and 110.5 is
// not.
TEST(Inside, AllFourEdgesBelongToTheRectangle) {
  const struct {
    double px, py;
    int in;
  } cases[] = {
      {10, 20, 1},  {110, 70, 1}, {10, 70, 1}, {110, 20, 1}, {60, 45, 1},
      {111, 45, 0}, {60, 71, 0},  {9, 45, 0},  {60, 19, 0},  {110.5, 45, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(inside(c.px, c.py, 10, 20, 100, 50), c.in) << c.px << "," << c.py;
}

}  // namespace
}  // namespace gloam
