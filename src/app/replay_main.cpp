// gloam-replay: the real game on headless backends, driven by a script of input lines, printing
// state dumps as JSON lines (see REPLAY.md for the contract).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/common/launch.h"
#include "app/common/memory_policy.h"
#include "app/replay/commands.h"
#include "app/replay/interrupt.h"
#include "app/replay/options.h"
#include "app/replay/session.h"

using namespace gloam;

int main(int argc, char** argv) {
  app::return_large_blocks_at_once();
  replay::catch_interrupts();
  replay::Options options;
  std::string error;
  if (!replay::parse_options(argc, argv, options, error)) {
    std::cerr << "gloam-replay: " << error << "\n" << replay::usage() << "\n";
    return replay::EXIT_BAD_SCRIPT;
  }
  // A script file is read whole, so that the draw calls are recorded only when a line will read
  // them; standard input may come line by line from a driver that waits for answers, so it is
  // read as it comes and the draws are always recorded.
  std::istringstream file;
  bool record_draws = true;
  if (options.script != "-") {
    std::ifstream in(options.script, std::ios::binary);
    if (!in) {
      std::cerr << "gloam-replay: cannot read the script " << options.script << "\n";
      return replay::EXIT_BAD_SCRIPT;
    }
    std::ostringstream text;
    text << in.rdbuf();
    file.str(text.str());
    record_draws = replay::script_reads_draws(file.str());
  }
  if (!app::enter_data_dir(options.data, error)) {
    std::cout << nlohmann::json{{"fatal", error}}.dump(-1, ' ', false,
                                                       nlohmann::json::error_handler_t::replace)
              << std::endl;
    return replay::EXIT_FATAL;
  }
  int code = 0;
  {
    replay::Session session(options);
    session.recorder().set_recording(record_draws);
    code = session.start() ? replay::run_script(session, options.script == "-" ? std::cin : file)
                           : replay::report_end(session);
  }
  // After drawing with llvmpipe, the leak checker of sanitized builds can crash on the driver's
  // worker threads at exit, and the driver keeps allocations to the end; everything of ours is
  // released by now, so GL runs leave without the exit handlers (the leak check is one of them)
  // and callers need not switch the check off. Runs without GL keep the full check.
  if (options.render_gl) {
    std::fflush(stdout);
    std::_Exit(code);
  }
  return code;
}
