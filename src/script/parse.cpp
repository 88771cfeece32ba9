// Cutting command and condition strings into statements, keywords, parameters and fields.
#include "script/parse.h"

#include <algorithm>

#include "content/value.h"

namespace gloam {

// Cuts strings in stages: the cursor splits at ";", statement_parts splits a piece at its first
// "=", and split_fields splits the parameters at ",". Pieces, keywords and parameters are views
// into the caller's string, so that string must outlive them. Fields and unescaped texts are
// copies of their own.
bool StatementCursor::next(StatementPiece& out) {
  if (done_) return false;
  const size_t semi = text_.find(';', start_);
  const size_t end = semi == std::string_view::npos ? text_.size() : semi;
  out.index = index_++;
  out.text = text_.substr(start_, end - start_);
  out.begin = start_;
  out.end = end;
  out.last = semi == std::string_view::npos;
  done_ = out.last;
  // After the last piece this points past the end of the text, where substr would throw; done_
  // makes the following call return before that.
  start_ = end + 1;
  return true;
}

StatementParts statement_parts(std::string_view piece) {
  StatementParts p;
  const size_t eq = piece.find('=');
  if (eq == std::string_view::npos) return p;
  p.has_equals = true;
  p.keyword = piece.substr(0, eq);
  p.params = script::params_of(piece, eq);
  p.text_dropped = piece.find('=', eq + 1) != std::string_view::npos;
  return p;
}

std::string unescape_nested(std::string text) {
  // One pass with one replacement per character: "wait@2:room@hall" becomes "wait=2;room=hall".
  for (char& ch : text) {
    if (ch == '@')
      ch = '=';
    else if (ch == ':')
      ch = ';';
    else if (ch == '+')
      ch = ',';
  }
  return text;
}

std::string unescape_condition(std::string text) {
  std::replace(text.begin(), text.end(), '@', '=');
  return text;
}

std::string view_goto_text(double fade_seconds, std::string_view x, std::string_view y) {
  std::string built = "FX=fade.out," + number_to_text(fade_seconds) + ";view=move,";
  built.append(x);
  built += ",";
  built.append(y);
  return built;
}

namespace script {

std::vector<std::string> split_fields(std::string_view params) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t comma = params.find(',', start);
    if (comma == std::string_view::npos) break;
    out.emplace_back(params.substr(start, comma - start));
    start = comma + 1;
  }
  // Runs for empty parameters too, so "" gives one empty field and "a," gives "a" and "".
  out.emplace_back(params.substr(start));
  return out;
}

std::string_view params_of(std::string_view statement, size_t first_eq) {
  std::string_view after = statement.substr(first_eq + 1);
  // Without a second "=" find gives npos, and substr then keeps everything.
  return after.substr(0, after.find('='));
}

}  // namespace script
}  // namespace gloam
