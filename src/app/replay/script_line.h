// Script lines of gloam-replay: one command per line, its words, and the condition of `until`.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace gloam::replay {

struct ScriptLine {
  int number = 0;                  // 1-based line number in the script
  std::string keyword;             // first word
  std::string rest;                // everything after the keyword, outer blanks removed
  std::vector<std::string> words;  // `rest` split at blanks
};

// The line's command, or nothing for a blank or "#" comment line.
std::optional<ScriptLine> split_line(const std::string& text, int number);

// `until PATH==VALUE [MAX]` / `until PATH!=VALUE [MAX]`.
struct UntilCondition {
  std::string path;
  bool equal = true;
  nlohmann::json value;
  long long max_steps = 10000;
};
bool parse_until(const std::string& rest, UntilCondition& out, std::string& error);
// Whether the condition holds for the value found at its path (null when the path is missing).
bool until_holds(const UntilCondition& c, const nlohmann::json& found);

// Whole numbers as the script writes them ("5", "-3"); false for anything else.
bool parse_int(const std::string& text, long long& out);
bool parse_double(const std::string& text, double& out);

}  // namespace gloam::replay
