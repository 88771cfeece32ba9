/*
 * Reads JSON text into a Tree by recursive descent. parse_tree_quick hands the text to a
 * QuickParser, whose document() goes through value() into objects, lists, texts, words and
 * numbers, and they call value() again for what they hold. They share one cursor, p_, which moves
 * towards end_. Nodes are filled in place inside their parent, so a failure leaves a half-built
 * tree. A false from any step ends the whole parse, because no caller tries another reading.
 */
#include "content/tree_parser.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/chars.h"

namespace gloam {
namespace {

using Object = Tree::object_t;
using Array = Tree::array_t;

// Bytes a text runs over without a second look: printable ASCII other than the quote and the
// backslash. Control characters, escapes and UTF-8 sequences take the slow path.
constexpr std::array<bool, 256> make_plain_table() {
  std::array<bool, 256> t{};
  // 0x7F is in the range and counts as plain: JSON bars only the codes below 0x20 from standing
  // raw in a text.
  for (int c = 0x20; c < 0x80; ++c) t[c] = c != '"' && c != '\\';
  return t;
}
constexpr std::array<bool, 256> PLAIN = make_plain_table();

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Three bytes are the most it writes: escape() passes four hexadecimal digits, so at most 0xFFFF,
// with surrogates already refused. For example 0xE9 gives 0xC3 0xA9.
void append_utf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Length of the well-formed UTF-8 sequence at p (2 to 4), or 0: stray continuation bytes,
// overlong forms, surrogates, codes above U+10FFFF and cut sequences are not.
int utf8_length(const unsigned char* p, const unsigned char* end) {
  // Tests the end before reading p[i]. The narrower bounds given for a second byte shut out
  // overlong forms (after 0xE0 and 0xF0), surrogates (after 0xED) and codes above U+10FFFF (after
  // 0xF4).
  auto cont = [&](int i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return p + i < end && p[i] >= lo && p[i] <= hi;
  };
  const unsigned char b = p[0];
  if (b >= 0xC2 && b <= 0xDF) return cont(1) ? 2 : 0;
  if (b == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (b == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (b == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (b >= 0xF1 && b <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (b == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

class QuickParser {
 public:
  explicit QuickParser(std::string_view text)
      : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

  bool document(Tree& out) {
    blanks();
    if (!value(out, 0)) return false;
    blanks();
    return p_ == end_;
  }

 private:
  void blanks() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  // Expects the blanks before the value to be skipped already, and on success leaves p_ just past
  // it. Any byte that opens no other kind goes to number(), which refuses it unless it is a digit
  // or a minus.
  bool value(Tree& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        return object(out, depth);
      case '[':
        return array(out, depth);
      case '"':
        return text_value(out);
      case 't':
        return word("true") && (out = true, true);
      case 'f':
        return word("false") && (out = false, true);
      case 'n':
        return word("null") && (out = nullptr, true);
      default:
        return number(out);
    }
  }

  // Looks no further than the word itself: "truex" passes here and fails in the caller, which
  // finds an x where a comma, a bracket or the end must be.
  bool word(std::string_view w) {
    if (static_cast<size_t>(end_ - p_) < w.size()) return false;
    if (std::string_view(reinterpret_cast<const char*>(p_), w.size()) != w) return false;
    p_ += w.size();
    return true;
  }

  bool object(Tree& out, int depth) {
    // The outermost value has depth 0, so 512 nested containers are read and the 513th is refused,
    // which bounds the recursion.
    if (depth >= MAX_QUICK_DEPTH) return false;
    ++p_;
    out = Tree(Tree::value_t::object);
    Object& map = *out.get_ptr<Object*>();
    blanks();
    if (p_ < end_ && *p_ == '}') return ++p_, true;
    for (;;) {
      // One key_ serves all depths. map[key_] has copied it into the map before value() runs, so
      // an inner object may overwrite it. After a comma this test also refuses "}", as in
      // {"a":1,}.
      if (p_ == end_ || *p_ != '"' || !text(key_)) return false;
      blanks();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      blanks();
      if (!value(map[key_], depth + 1)) return false;  // a repeated key takes the later value
      blanks();
      if (p_ == end_) return false;
      if (*p_ == '}') return ++p_, true;
      if (*p_ != ',') return false;
      ++p_;
      blanks();
    }
  }

  bool array(Tree& out, int depth) {
    if (depth >= MAX_QUICK_DEPTH) return false;
    ++p_;
    out = Tree(Tree::value_t::array);
    Array& list = *out.get_ptr<Array*>();
    blanks();
    if (p_ < end_ && *p_ == ']') return ++p_, true;
    for (;;) {
      // The element is built where it will stay. The reference from back() holds during the call
      // below, since nested values add to their own lists and this one grows only on the next
      // turn.
      list.emplace_back();
      if (!value(list.back(), depth + 1)) return false;
      blanks();
      if (p_ == end_) return false;
      if (*p_ == ']') return ++p_, true;
      if (*p_ != ',') return false;
      ++p_;
      blanks();
    }
  }

  // A text value: one allocation for the common text without escapes.
  bool text_value(Tree& out) {
    // p_ stays on the opening quote until the short way succeeds, so text() can start again from
    // there when an escape, a UTF-8 sequence or a bad byte turns up.
    const unsigned char* start = p_ + 1;
    const unsigned char* q = start;
    while (q < end_ && PLAIN[*q]) ++q;
    if (q < end_ && *q == '"') {
      out = std::string(reinterpret_cast<const char*>(start), q - start);
      p_ = q + 1;
      return true;
    }
    if (!text(scratch_)) return false;
    out = scratch_;
    return true;
  }

  // A quoted text at p_ into s, escapes resolved and UTF-8 checked.
  bool text(std::string& s) {
    s.clear();
    ++p_;
    for (;;) {
      const unsigned char* run = p_;
      while (p_ < end_ && PLAIN[*p_]) ++p_;
      s.append(reinterpret_cast<const char*>(run), p_ - run);
      if (p_ == end_) return false;
      const unsigned char c = *p_;
      if (c == '"') return ++p_, true;
      if (c == '\\') {
        if (!escape(s)) return false;
      } else if (c >= 0x80) {
        const int n = utf8_length(p_, end_);
        if (n == 0) return false;
        s.append(reinterpret_cast<const char*>(p_), n);
        p_ += n;
      } else {
        return false;  // a control character
      }
    }
  }

  bool escape(std::string& s) {
    // The two strings pair up by position: n is at index 5 of the first, and the line feed at
    // index 5 of the second.
    static constexpr std::string_view ESCAPED = "\"\\/bfnrt", MEANS = "\"\\/\b\f\n\r\t";
    if (end_ - p_ < 2) return false;
    const char e = static_cast<char>(p_[1]);
    p_ += 2;
    if (const size_t at = ESCAPED.find(e); at != std::string_view::npos) {
      s += MEANS[at];
      return true;
    }
    if (e != 'u' || end_ - p_ < 4) return false;
    // Four digits, highest first: for 0041 c goes 0, 0, 4, 65, the code of "A".
    std::uint32_t c = 0;
    for (int i = 0; i < 4; ++i) {
      const int d = hex_digit(static_cast<char>(p_[i]));
      if (d < 0) return false;
      c = c * 16 + static_cast<std::uint32_t>(d);
    }
    if (c >= 0xD800 && c <= 0xDFFF) return false;  // pairs are the full parser's
    p_ += 4;
    append_utf8(s, c);
    return true;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, typed as nlohmann types it.
  bool number(Tree& out) {
    const unsigned char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
    std::uint64_t whole = 0;
    bool fits = true;
    // Nothing may follow a leading zero but a point or an exponent: "01" stops at the 1, which the
    // caller then refuses.
    if (*p_ == '0') {
      ++p_;
    } else {
      for (; p_ < end_ && *p_ >= '0' && *p_ <= '9'; ++p_) {
        const std::uint64_t d = *p_ - '0';
        // Tests before multiplying whether whole * 10 + d would pass UINT64_MAX. With whole at
        // 1844674407370955161 a 5 still fits and a 6 does not. Afterwards whole may wrap, but fits
        // stays false and whole is not used.
        if (whole > (UINT64_MAX - d) / 10) fits = false;
        whole = whole * 10 + d;
      }
    }
    bool integer = true;
    if (p_ < end_ && *p_ == '.') {
      integer = false;
      ++p_;
      if (!digits()) return false;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digits()) return false;
    }
    if (integer && fits && !negative) {
      out = static_cast<Tree::number_unsigned_t>(whole);
      return true;
    }
    constexpr std::uint64_t most_negative = std::uint64_t{1} << 63;
    if (integer && fits && whole <= most_negative) {
      // The magnitude 2^63 has no positive signed counterpart to negate, so it is given as
      // INT64_MIN directly.
      out = whole == most_negative ? INT64_MIN : -static_cast<Tree::number_integer_t>(whole);
      return true;
    }
    // Left for here are numbers with a point or an exponent and whole ones too big for 64 bits.
    // They are converted again from start, sign included.
    double v = 0;
    const char* first = reinterpret_cast<const char*>(start);
    const char* last = reinterpret_cast<const char*>(p_);
    const auto res = platform::chars_to_double(first, last, v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v)) return false;
    out = v;
    return true;
  }

  // At least one digit is required, so "1." and "1e+" fail.
  bool digits() {
    const unsigned char* from = p_;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    return p_ > from;
  }

  // Both point into the caller's text, which must outlive the parser.
  const unsigned char* p_;
  const unsigned char* end_;
  std::string key_, scratch_;
};

}  // namespace

bool parse_tree_quick(std::string_view text, Tree& out) {
  return QuickParser(text).document(out);
}

}  // namespace gloam
