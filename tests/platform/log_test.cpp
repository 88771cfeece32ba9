// The debug log as the game uses it while played: the terminal gets warnings and errors, the log
// file gets every line, and the replay's collector gets every line as before.
#include "platform/log.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace gloam::platform {
namespace {

TEST(Log, TheTerminalGetsWarningsAndErrorsTheFileEverything) {
  test::TempDir dir;
  log_quiet(false);  // another test of this program may have left it on
  ASSERT_TRUE(log_to_file(dir / "gloam.log"));
  log_collect(true);
  log_debug_to_terminal(false);
  ::testing::internal::CaptureStderr();
  log_line("command = room=ward");
  log_warning("no audio device, playing silent");
  log_line("ERROR 35: Invalid ROOM");
  const std::string terminal = ::testing::internal::GetCapturedStderr();
  log_debug_to_terminal(true);
  ::testing::internal::CaptureStderr();
  log_line("loading ROOM = ward");
  const std::string debug_terminal = ::testing::internal::GetCapturedStderr();
  log_to_file("");

  EXPECT_EQ(terminal, "no audio device, playing silent\nERROR 35: Invalid ROOM\n");
  EXPECT_EQ(debug_terminal, "loading ROOM = ward\n") << "with --debug every line shows";
  EXPECT_EQ(dir.read("gloam.log"),
            "command = room=ward\nno audio device, playing silent\nERROR 35: Invalid ROOM\n"
            "loading ROOM = ward\n");
  EXPECT_EQ(log_take().size(), 4u) << "the collector of replay dumps sees every line";
  log_collect(false);
  EXPECT_FALSE(log_to_file(dir / "no/such/folder/gloam.log"));
}

}  // namespace
}  // namespace gloam::platform
