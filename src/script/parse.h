// How command and condition strings are cut into statements. COMMAND, TRIGGER, the statements
// that run nested text and the content checker all read strings through these functions, so a
// string can never mean one thing to the game and another to the checker.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gloam {

// One ";"-separated piece of a command or condition string.
struct StatementPiece {
  int index = 0;          // position among the pieces, counted from 0; empty pieces count too
  std::string_view text;  // the piece without its ";"
  size_t begin = 0;       // offset of the piece in the whole string
  size_t end = 0;         // offset just past the piece (at its ";" or the end of the string)
  bool last = false;      // no ";" follows it
};

// Walks the pieces of a string in order, empty ones included ("a;;b;" has four pieces).
class StatementCursor {
 public:
  explicit StatementCursor(std::string_view text) : text_(text) {}
  // The next piece; false once the string is used up.
  bool next(StatementPiece& out);

 private:
  std::string_view text_;
  size_t start_ = 0;
  int index_ = 0;
  bool done_ = false;
};

// The keyword (or condition key) and the parameters of one piece.
struct StatementParts {
  bool has_equals = false;    // without "=" a piece is no statement
  std::string_view keyword;   // the text before the first "="
  std::string_view params;    // the text between the first "=" and a second one
  bool text_dropped = false;  // a second "=" was there, and the text after it is dropped
};
StatementParts statement_parts(std::string_view piece);

// Nested command text (a timer's command) with "@", ":" and "+" put back as "=", ";" and ",".
std::string unescape_nested(std::string text);
// Nested condition text (an "if") with "@" put back as "=".
std::string unescape_condition(std::string text);

// The string that "view=goto,<x>,<y>" runs: a fade-out of the given seconds, then the jump.
// x and y travel as they were written.
std::string view_goto_text(double fade_seconds, std::string_view x, std::string_view y);

namespace script {
// Parameters split at "," (always one more field than commas).
std::vector<std::string> split_fields(std::string_view params);
// The text between the first "=" and a second one (text after a second "=" is dropped).
std::string_view params_of(std::string_view statement, size_t first_eq);
}  // namespace script

}  // namespace gloam
