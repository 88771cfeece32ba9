// Ctrl+C and SIGTERM stop gloam-replay cleanly, in the middle of a long run of steps or while it
// waits for its next script line, with the recording renderer and with --render gl.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/replay_harness.h"
#include "support/temp_dir.h"

extern char** environ;

namespace gloam {
namespace {

struct Case {
  const char* name;
  int signal_number;
  bool render_gl;
  bool from_stdin;  // the script comes from a pipe that stays open: the run waits for a line
};

class Interrupt : public ::testing::TestWithParam<Case> {};

// Starts the replay, waits until it printed its first dump (the run is under way), sends the
// signal and gives it a few seconds to end.
TEST_P(Interrupt, StopsCleanlyWithTheSignalsStatus) {
  const Case& c = GetParam();
  test::TempDir tmp;
  const std::string script = "step\ndump\n" + std::string(c.from_stdin ? "" : "step 100000000\n");
  const std::string script_file = tmp.write("script.txt", script);
  const std::string out = tmp / "stdout.txt", err = tmp / "stderr.txt";
  std::vector<std::string> args = {GLOAM_REPLAY_BIN, "--data", GLOAM_DATA_DIR, "--assets",
                                   GLOAM_ASSETS_DIR};
  if (c.render_gl) args.insert(args.end(), {"--render", "gl"});
  args.push_back(c.from_stdin ? "-" : script_file);

  int pipe_fds[2] = {-1, -1};
  ASSERT_EQ(pipe(pipe_fds), 0);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipe_fds[0], 0);
  posix_spawn_file_actions_addclose(&fa, pipe_fds[1]);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  close(pipe_fds[0]);
  if (c.from_stdin) {
    ASSERT_EQ(write(pipe_fds[1], script.data(), script.size()),
              static_cast<ssize_t>(script.size()));
  }

  auto wait_for = [&](auto done, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      if (done()) return true;  // asked once only: waitpid reaps the child the first time
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  const bool started = wait_for([&] { return !test::TempDir::read_file(out).empty(); }, 120);
  kill(pid, c.signal_number);
  int status = 0;
  const bool ended = wait_for([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 20);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(pipe_fds[1]);
  ASSERT_TRUE(started) << test::TempDir::read_file(err);
  ASSERT_TRUE(ended) << "still running 20 s after the signal";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, not by the program";
  EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal_number);
  const std::string printed = test::TempDir::read_file(out);
  EXPECT_FALSE(nlohmann::json::parse(printed.substr(0, printed.find('\n')), nullptr, false)
                   .is_discarded())
      << "the dump printed before the signal is whole";
  EXPECT_NE(test::TempDir::read_file(err).find("stopped by"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupt,
                         ::testing::Values(Case{"ctrl_c", SIGINT, false, false},
                                           Case{"term", SIGTERM, false, false},
                                           Case{"ctrl_c_gl", SIGINT, true, false},
                                           Case{"term_gl", SIGTERM, true, false},
                                           Case{"ctrl_c_waiting", SIGINT, false, true},
                                           Case{"term_gl_waiting", SIGTERM, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gloam
