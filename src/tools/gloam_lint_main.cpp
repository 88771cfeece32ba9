// gloam-lint [--data DIR | --source DIR] [--assets DIR] [--known FILE]: checks the game's content
// and prints its findings compiler-style. Exit status 1 when there are errors, 2 for a wrong
// command line or an unreadable list of known findings.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lint/lint.h"

namespace {

constexpr const char* USAGE =
    "usage: gloam-lint [--data DIR | --source DIR] [--assets DIR] [--known FILE]\n"
    "  --data DIR    the scrambled content folder (db.r, rooms/*.r, dialogs/*.r)\n"
    "  --source DIR  the plain JSON content folder (db.json, rooms/*.json, dialogs/*.json)\n"
    "  --assets DIR  the asset folder with its manifest; without it assets are not checked\n"
    "  --known FILE  findings accepted for now, one a line as gloam-lint prints them\n";

struct Args {
  gloam::lint::Options options;
  std::string known;  // "" for none
};

// Fills options from the command line; false for anything it does not understand.
bool parse_args(int argc, char** argv, Args& args) {
  gloam::lint::Options& o = args.options;
  bool have_dir = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (arg == "--data" || arg == "--source") {
      if (have_dir) return false;
      have_dir = true;
      o.content_dir = value;
      o.scrambled = arg == "--data";
    } else if (arg == "--assets") {
      o.assets_dir = value;
    } else if (arg == "--known") {
      args.known = value;
    } else {
      return false;
    }
  }
  // The game's own working directory holds the data. (Moved in from a string: assigning the
  // literal itself trips a false -Wrestrict in GCC 12's inlined std::string code.)
  if (!have_dir) o.content_dir = std::string(".");
  if (!have_dir) o.scrambled = true;
  return true;
}

// Applies the list of known findings; false when it cannot be read.
bool apply_known(const std::string& path, gloam::lint::Report& report) {
  if (path.empty()) return true;
  std::vector<std::string> known;
  if (!gloam::lint::read_known(path, known)) {
    std::fprintf(stderr, "gloam-lint: cannot read the known findings %s\n", path.c_str());
    return false;
  }
  for (const std::string& line : gloam::lint::accept_known(report, known))
    std::fprintf(stderr, "gloam-lint: fixed, remove it from %s: %s\n", path.c_str(), line.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!parse_args(argc, argv, args)) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  gloam::lint::Report report = gloam::lint::lint_content(args.options);
  if (!apply_known(args.known, report)) return 2;
  for (const gloam::lint::Finding& f : report.findings)
    std::printf("%s\n", gloam::lint::format(f).c_str());
  std::fprintf(stderr, "gloam-lint: %d files, %d errors, %d warnings, %d known\n", report.files,
               report.errors(), report.warnings(), report.accepted);
  return report.errors() > 0 ? 1 : 0;
}
