// Content files built to break the game, played headless: each ends the game with the error the
// content's kind names, or is read as far as it can be, and never takes the program down.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/replay_harness.h"

namespace gloam {
namespace {

using test::run_replay;

std::string nested_lists(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

struct HostileFile {
  const char* name;
  const char* file;  // plain JSON, scrambled into the data folder
  std::string json;
  const char* script;
  const char* fatal;  // "" when the game goes on
};

void PrintTo(const HostileFile& f, std::ostream* os) {
  *os << f.name;
}

class HostileContent : public ::testing::TestWithParam<HostileFile> {};

TEST_P(HostileContent, EndsWithItsErrorOrGoesOn) {
  const HostileFile& c = GetParam();
  test::FixtureData data;
  ASSERT_TRUE(data.content(c.file, c.json));
  const test::ReplayResult r = run_replay(c.script, {.data = data.path()});
  ASSERT_FALSE(r.timed_out) << r.describe();
  if (*c.fatal == '\0') {
    EXPECT_EQ(r.exit_code, 0) << r.describe();
    return;
  }
  EXPECT_EQ(r.exit_code, 3) << r.describe();
  ASSERT_FALSE(r.dumps.empty()) << r.describe();
  EXPECT_EQ(r.last()["fatal"], c.fatal);
}

INSTANTIATE_TEST_SUITE_P(
    Replay, HostileContent,
    ::testing::Values(
        // A node's value nested a hundred thousand deep: opening the node copied it level by
        // level until the stack ran out.
        HostileFile{"dialog_node_nested_deep", "dialogs/deep.json",
                    R"({"nodes": [{"id": 1, "text": )" + nested_lists(100000) + "}]}",
                    "run dialog=load,deep;dialog=show,1\nstep 5\n", "ERROR 249: Parser error"},
        HostileFile{"dialog_answer_nested_deep", "dialogs/deep.json",
                    R"({"nodes": [{"id": 1, "text": "a", "choice.1": )" +
                        nested_lists(100000) + "}]}",
                    "run dialog=load,deep;dialog=show,1\nstep 5\n", "ERROR 249: Parser error"},
        // As deep as content may go, the dialog opens and the game goes on.
        HostileFile{"dialog_node_nested_as_deep_as_allowed", "dialogs/deep.json",
                    R"({"nodes": [{"id": 1, "text": )" + nested_lists(500) + "}]}",
                    "run dialog=load,deep;dialog=show,1\nstep 5\ndump\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gloam
