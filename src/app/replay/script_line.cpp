/*
 * Parses the text of a replay script: split_line cuts a line into keyword and rest, and
 * parse_until turns the rest of an until line into a condition that until_holds later compares
 * with a value from the dump. The number parsers accept a text only if all of it is the number.
 */
#include "app/replay/script_line.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace gloam::replay {
namespace {

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Length of the value text at the start of `s`: a quoted JSON string (escapes honoured) or a
// run of non-blank characters.
size_t value_length(const std::string& s) {
  // With no blank found, npos is cut down to the size, so the value runs to the end; empty text
  // gives 0.
  if (s.empty() || s[0] != '"') return std::min(s.find_first_of(" \t"), s.size());
  for (size_t i = 1; i < s.size(); ++i) {
    // Skips the escaped character, so \" does not end the string.
    if (s[i] == '\\')
      ++i;
    else if (s[i] == '"')
      return i + 1;
  }
  return s.size();
}

}  // namespace

std::optional<ScriptLine> split_line(const std::string& text, int number) {
  std::string line = trim(text);
  if (line.empty() || line[0] == '#') return std::nullopt;
  ScriptLine out;
  out.number = number;
  size_t sp = line.find_first_of(" \t");
  out.keyword = line.substr(0, sp);
  out.rest = sp == std::string::npos ? "" : trim(line.substr(sp));
  std::istringstream words(out.rest);
  for (std::string w; words >> w;) out.words.push_back(w);
  return out;
}

bool parse_int(const std::string& text, long long& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && p == end;
}

bool parse_double(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && p == end && std::isfinite(out);
}

bool parse_until(const std::string& rest, UntilCondition& out, std::string& error) {
  size_t eq = rest.find("=="), ne = rest.find("!=");
  // The leftmost operator wins, so a value may contain the other one: in a!="x==y" the split is at
  // !=. Both searches failing leaves npos.
  size_t op = std::min(eq, ne);
  if (op == std::string::npos) return error = "until needs PATH==VALUE or PATH!=VALUE", false;
  out.equal = op == eq;
  out.path = trim(rest.substr(0, op));
  if (out.path.empty() || out.path.find_first_of(" \t") != std::string::npos)
    return error = "until: bad path \"" + out.path + "\"", false;
  std::string tail = trim(rest.substr(op + 2));
  // The value is measured before parsing so that a quoted string may hold blanks: "a b" 200 gives
  // a value of 5 characters, quotes included, and 200 as the step limit. Without a limit,
  // max_steps keeps its default.
  size_t len = value_length(tail);
  out.value = nlohmann::json::parse(tail.substr(0, len), nullptr, false);
  if (len == 0 || out.value.is_discarded() || out.value.is_structured())
    return error = "until: the value must be a JSON number, string, true, false or null", false;
  std::string max = trim(tail.substr(len));
  if (!max.empty() && (!parse_int(max, out.max_steps) || out.max_steps < 0))
    return error = "until: MAX must be a whole number of steps, not \"" + max + "\"", false;
  return true;
}

bool until_holds(const UntilCondition& c, const nlohmann::json& found) {
  // A missing path arrives as null, so PATH!=5 holds for it and PATH==null does too.
  return (found == c.value) == c.equal;
}

}  // namespace gloam::replay
