// Very long texts in the real game: a megabyte of info text or of title draws what can show of it
// (its beginning, laid out as a short text would be), and the game goes on.
#include <gtest/gtest.h>

#include <string>

#include "support/replay_harness.h"

namespace gloam {
namespace {

using nlohmann::json;
using test::run_replay;

std::string words(size_t bytes) {
  std::string out;
  for (int i = 0; out.size() < bytes; ++i) out += "word" + std::to_string(i % 10) + " ";
  out.pop_back();
  return out;
}

// The text draws of a dump whose text starts like `start`.
std::vector<std::string> drawn_like(const json& dump, const std::string& start) {
  std::vector<std::string> out;
  for (const json& d : dump["draws"])
    if (d["op"] == "text" && d["text"].get<std::string>().rfind(start, 0) == 0)
      out.push_back(d["text"]);
  return out;
}

// A short text draws whole; of a megabyte only its beginning is drawn, a few screens' worth.
TEST(LongTextReplay, OnlyWhatCanShowOfAMegabyteIsDrawn) {
  const std::string megabyte = words(1 << 20);
  const std::string short_text = words(60);
  const struct {
    const char* what;
    std::string before, after;  // the command that shows the text: <before><text><after>
  } cases[] = {
      {"info text", "dialog=info,", ""},
      {"title", "FX=text,", ",100"},
  };
  for (const auto& c : cases) {
    auto play = [&](const std::string& text) {
      return run_replay("step 2\nrun " + c.before + text + c.after +
                        "\nstep 5\ndump draws\nstep 2\ndump\n");
    };
    auto shown_short = play(short_text);
    auto shown_long = play(megabyte);
    ASSERT_EQ(shown_long.exit_code, 0) << c.what << "\n" << shown_long.describe();
    ASSERT_EQ(shown_short.exit_code, 0) << c.what << "\n" << shown_short.describe();
    ASSERT_EQ(drawn_like(shown_short.dumps[0], "word0 word1").size(), 1u) << c.what;
    EXPECT_EQ(drawn_like(shown_short.dumps[0], "word0 word1")[0], short_text) << c.what;
    const auto drawn = drawn_like(shown_long.dumps[0], "word0 word1");
    ASSERT_EQ(drawn.size(), 1u) << c.what;
    EXPECT_EQ(megabyte.rfind(drawn[0], 0), 0u) << c.what << ": the text's beginning";
    EXPECT_GT(drawn[0].size(), 150u) << c.what << ": more than a line";
    EXPECT_LT(drawn[0].size(), 100000u) << c.what << ": far less than all of it";
    EXPECT_EQ(shown_long.dumps[1]["step"], shown_short.dumps[1]["step"]) << c.what;
  }
}

}  // namespace
}  // namespace gloam
