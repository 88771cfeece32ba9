// gloam-explore [--data DIR | --source DIR] [--assets DIR] [--from SAVE] [--jobs N]
//               [--budget SECONDS] [--out DIR] [--accepted FILE] [--snapshots N]
//               [--depth N] [--reroot N]
// plays the game by itself, breadth-first over the player's actions, and reports its endings,
// dead ends and the content nothing reaches. Exit status 0 when every ending is reached and every
// dead end is accepted, 1 when not (or a path crashed), 2 for a wrong command line.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/common/launch.h"
#include "tools/explore/explore.h"

namespace {

constexpr const char* USAGE =
    "usage: gloam-explore [--data DIR | --source DIR] [--assets DIR] [--from SAVE] [--jobs N]\n"
    "                     [--budget SECONDS] [--out DIR] [--accepted FILE] [--snapshots N]\n"
    "                     [--depth N] [--reroot N]\n"
    "  --data DIR      the scrambled data folder (default: the built game's)\n"
    "  --source DIR    the plain JSON content folder instead, scrambled on the way\n"
    "  --assets DIR    the asset folder (default: the built game's)\n"
    "  --from SAVE     start from a saved game folder (game.ini, <room>.ini) instead of New Game\n"
    "  --jobs N        actions played at once (default 1)\n"
    "  --budget S      stop after S seconds (default 600) and report what was found\n"
    "  --depth N       play the ways of at most N actions, the same work on any machine\n"
    "  --out DIR       write report.json and the scripts there\n"
    "  --accepted FILE dead ends accepted, one a line: <room> | <sealing action> # reason\n"
    "  --snapshots N   live snapshots at most (default 4096); more states wait as scripts\n"
    "  --reroot N      a state N forks below the start is played again from it (default: by\n"
    "                  its depth; 0: never)\n";

bool number(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && out > 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Every symbol bound before the search forks: its snapshots leave the libraries the headless
  // game never calls behind, and a lazy binding would look through those.
  if (!std::getenv("LD_BIND_NOW")) {
    setenv("LD_BIND_NOW", "1", 1);
    // By the program's real path, so that it keeps its own name among the processes.
    char self[PATH_MAX];
    if (::realpath("/proc/self/exe", self)) execv(self, argv);
    // On failure: go on, and the snapshots keep every library.
  }
  gloam::explore::Options o;
  o.data = gloam::app::built_data_dir();
  o.assets = gloam::app::built_assets_dir();
  bool have_dir = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(USAGE, stdout);
      return 0;
    }
    if (i + 1 >= argc) {
      std::fputs(USAGE, stderr);
      return 2;
    }
    const std::string v = argv[++i];
    double n = 0;
    if ((arg == "--data" || arg == "--source") && !have_dir) {
      have_dir = true;
      (arg == "--data" ? o.data : o.source) = gloam::app::absolute_path(v);
    } else if (arg == "--assets") {
      o.assets = gloam::app::absolute_path(v);
    } else if (arg == "--from") {
      o.from = gloam::app::absolute_path(v);
    } else if (arg == "--jobs" && number(v, n)) {
      o.jobs = static_cast<int>(n);
    } else if (arg == "--budget" && number(v, n)) {
      o.budget = n;
    } else if (arg == "--out") {
      o.out = gloam::app::absolute_path(v);
    } else if (arg == "--snapshots" && number(v, n)) {
      o.max_holders = static_cast<int>(n);
    } else if (arg == "--depth" && number(v, n)) {
      o.max_depth = static_cast<int>(n);
    } else if (arg == "--reroot" && (v == "0" || number(v, n))) {
      o.reroot = v == "0" ? 0 : static_cast<int>(n);
    } else if (arg == "--accepted") {
      o.accepted = gloam::app::absolute_path(v);
    } else {
      std::fputs(USAGE, stderr);
      return 2;
    }
  }
  o.data = gloam::app::absolute_path(o.data);
  o.assets = gloam::app::absolute_path(o.assets);
  return gloam::explore::run(o);
}
