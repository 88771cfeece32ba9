// Values as content and the command language see them: nothing, a number or a text.
// -1 is the game's universal "none"; conversions between numbers and texts follow one rule
// everywhere, because saved identities and database lookups compare numbers as text.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace gloam {

// Parsed content: JSON maps, lists, numbers and texts (nlohmann's tree).
using Tree = nlohmann::json;

class Value {
 public:
  Value() = default;                          // absent
  Value(double n) : v_(n) {}                  // NOLINT: numbers convert implicitly
  Value(int n) : v_(static_cast<double>(n)) {}  // NOLINT
  Value(const char* s) : v_(std::string(s)) {}  // NOLINT
  Value(std::string s) : v_(std::move(s)) {}    // NOLINT

  bool absent() const { return std::holds_alternative<std::monostate>(v_); }
  bool is_number() const { return std::holds_alternative<double>(v_); }
  bool is_text() const { return std::holds_alternative<std::string>(v_); }

  // The number itself, or the text read as a number (0 when it is not one); absent reads as -1,
  // the game's "none".
  double number() const;
  // The text itself, or the number written as text (whole numbers without decimals); absent
  // gives the empty text.
  std::string text() const;

  bool operator==(const Value& o) const { return v_ == o.v_; }
  bool operator!=(const Value& o) const { return !(*this == o); }

 private:
  std::variant<std::monostate, double, std::string> v_;
};

// A scalar JSON node as a Value: numbers and texts as they are, true as 1, false as 0,
// null and missing as absent; maps and lists give absent too (use the tree for those).
Value value_of(const Tree& node);

// Null: absent, the number -1 or the empty text.
int is_null(const Value& v);
// True: the number 1 or the texts "1", "true", "TRUE".
int is_true(const Value& v);

// Number to text: whole numbers without a decimal part; others in the shortest fixed-point form
// that reads back as the same number (never an exponent).
std::string number_to_text(double n);
// Text to number: an optional sign, digits, an optional decimal point; anything that is not a
// number reads as 0 (blanks around the number allowed, any other extra character makes it not a
// number; no exponents).
double text_to_number(std::string_view s);
// True when text_to_number would read a real number from the text (not the 0 of garbage).
bool text_is_number(std::string_view s);

// A content number as an int: cut toward zero, or `fallback` when it is not finite or its whole
// part does not fit an int. Content numbers reach indexes, alarms and ids only through these,
// so no number can make the conversion undefined.
int to_int(double v, int fallback = -1);
// Cut toward zero and held within [lo, hi]; NaN gives lo.
int clamp_to_int(double v, int lo, int hi);

}  // namespace gloam
