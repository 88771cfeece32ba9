// gloam-lint: a static checker for the game's content. It reads every room, dialog and database
// file of a content folder (plain JSON sources or scrambled ".r" files) and reports what the game
// would silently ignore or get wrong: typos in command and condition strings, references to
// rooms, dialog nodes, items, characters and assets that do not exist, and rooms and dialog
// nodes that nothing reaches.
#pragma once

#include <string>
#include <vector>

namespace gloam::lint {

enum class Severity { Warning, Error };

// One finding, compiler-style: "<file>: <where>: error: <message>".
struct Finding {
  Severity severity = Severity::Error;
  std::string file;     // relative to the content folder, e.g. "rooms/cellar.json"
  std::string where;    // position inside the file, e.g. "objs[4].command: statement 2"
  std::string message;  // e.g. "unknown keyword \"face\" (did you mean \"fase\"?)"
};

// The line a finding prints as.
std::string format(const Finding& f);

struct Options {
  std::string content_dir;  // the folder holding db, rooms/ and dialogs/
  bool scrambled = false;   // true: "db.r", "rooms/*.r", "dialogs/*.r"; false: the ".json" sources
  std::string assets_dir;   // the asset folder with its manifest; "" skips the asset checks
};

struct Report {
  std::vector<Finding> findings;  // in file order, then position order
  int files = 0;                  // content files read
  int accepted = 0;               // findings left out as known (accept_known)
  int errors() const;
  int warnings() const;
};

// Checks the whole content folder. Never throws; unreadable input becomes findings.
Report lint_content(const Options& options);

// Known findings: a list of formatted findings, one a line, that are accepted for now (blank
// lines and lines starting with "#" are comments). False when the file cannot be read.
bool read_known(const std::string& path, std::vector<std::string>& out);
// Leaves the listed findings out of the report (counting them in `accepted`) and returns the
// entries that matched no finding: problems that have been fixed since they were listed.
std::vector<std::string> accept_known(Report& report, const std::vector<std::string>& known);

// Registers the game's kinds and keywords once, so the checker knows them (lint_content calls it).
void install_lint();

}  // namespace gloam::lint
