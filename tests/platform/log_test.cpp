// The debug log as the game uses it while played: the terminal gets warnings and errors, the log
// file gets every line, and the replay's collector gets every line as before.
#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace gloam::platform {
namespace {

// Values quoted in log lines are cut with a marker telling how much was left out; a cut never
// splits a UTF-8 character.
TEST(Log, LongValuesAreCutWithAMarker) {
  const std::string e_acute = "\xC3\xA9";
  const struct {
    const char* name;
    std::string value;
    size_t max;
    std::string expected;
  } cases[] = {
      {"short", "drawing", 200, "drawing"},
      {"exactly", std::string(200, 'x'), 200, std::string(200, 'x')},
      {"one_over", std::string(201, 'x'), 200, std::string(200, 'x') + "...[+1 bytes]"},
      {"ten_mb", std::string(10'000'000, 'n'), 200, std::string(200, 'n') + "...[+9999800 bytes]"},
      {"utf8_kept_whole", "ab" + e_acute + "cd", 3, "ab...[+4 bytes]"},
  };
  for (const auto& c : cases) EXPECT_EQ(log_clip(c.value, c.max), c.expected) << c.name;
}

TEST(Log, EveryLineIsBounded) {
  log_quiet(true);
  log_collect(true);
  log_line(std::string(3 * LOG_LINE_MAX, 'z'));
  log_line("short");
  const std::vector<std::string> lines = log_take();
  log_collect(false);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(LOG_LINE_MAX, 'z') + "...[+" + std::to_string(2 * LOG_LINE_MAX) +
                          " bytes]");
  EXPECT_EQ(lines[1], "short");
}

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
