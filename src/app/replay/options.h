// The command line of gloam-replay.
#pragma once

#include <string>

namespace gloam::replay {

struct Options {
  std::string data;  // working directory of the game
  std::string assets;
  unsigned seed = 1;
  std::string platform = "desktop";
  bool render_gl = false;
  std::string script = "-";  // "-" reads standard input
  std::string start_dir;     // where the program was started: relative output paths resolve here
};

// Reads argv into options (paths made absolute); false with a message for a bad command line.
bool parse_options(int argc, char** argv, Options& out, std::string& error);
const char* usage();

}  // namespace gloam::replay
