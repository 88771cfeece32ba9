/*
 * Tests the reader that turns scrambled content into a Tree. Most tests write bytes into a scratch
 * folder, read them back through JSON and check the return value, the tree and the debug log; the
 * nesting test hands its bytes to JSON_from_bytes instead. Taking the log empties it, so a test
 * that loops over cases sees only the current one's lines. The last two tests do without the
 * fixture and check file names and the built database.
 */
#include "content/reader.h"

#include <gtest/gtest.h>

#include "content/fixture.h"
#include "content/scramble.h"
#include "content/tree.h"

namespace gloam {
namespace {

using test::Folder;
using test::LogCapture;
using Lines = std::vector<std::string>;

// Each line is scrambled on its own because the key position starts over on every line. An empty
// line yields only its line break, and the last line gets a break too.
std::string scrambled(const Lines& plain, const char* eol = "\n") {
  std::string out;
  for (const std::string& line : plain) out += encrypt(line, CONTENT_KEY) + eol;
  return out;
}

class Reader : public ::testing::Test {
 protected:
  Folder dir;
  LogCapture log;
  Tree tree;

  // The tree lives on between calls, so a test can fill it first and see whether a failed read
  // clears it.
  bool read(const std::string& name) { return JSON(dir.file(name), tree); }
};

TEST_F(Reader, ReadsAScrambledFile) {
  dir.write("db.r", scrambled({"{", "  \"items\": [{\"id\": 11, \"name\": \"Revolver\"}],", "",
                               "  \"nodes\": []", "}"}));
  ASSERT_TRUE(read("db.r"));
  EXPECT_EQ(tree["items"][0]["name"], "Revolver");
  EXPECT_TRUE(log.lines().empty());
}

// A number whose digits are split over two lines reads as one number.
TEST_F(Reader, LinesAreJoinedWithNothingBetween) {
  // The pieces join to [1234, "abcd"]. A line break kept between them would part 12 from 34 and
  // break the string.
  dir.write("n.r", scrambled({"[12", "34, \"ab", "cd\"]"}));
  ASSERT_TRUE(read("n.r"));
  EXPECT_EQ(tree, Tree::parse("[1234, \"abcd\"]"));
}

TEST_F(Reader, WindowsLineBreaksAndMissingFinalBreak) {
  std::string bytes = scrambled({"[1,", "2]"}, "\r\n");
  bytes.resize(bytes.size() - 2);
  dir.write("crlf.r", bytes);
  ASSERT_TRUE(read("crlf.r"));
  EXPECT_EQ(tree, Tree::parse("[1,2]"));
}

TEST_F(Reader, MissingFileOrFolderIsNotFound) {
  std::filesystem::create_directories(dir.path() / "rooms");
  for (const char* name : {"missing.r", "rooms", "rooms/", "nowhere/x.r"}) {
    // Starts from an object, so the check below proves that the failed read replaced the tree.
    tree = Tree::object();
    EXPECT_FALSE(read(name)) << name;
    EXPECT_TRUE(is_none(tree)) << name;
    EXPECT_EQ(log.lines(), Lines{"ERROR 8: file not found"}) << name;
  }
}

TEST_F(Reader, TextThatDoesNotParseLogsTheCollectedText) {
  dir.write("bad.r", scrambled({"{\"a\":", " 1"}));
  EXPECT_FALSE(read("bad.r"));
  EXPECT_TRUE(is_none(tree));
  EXPECT_EQ(log.lines(), (Lines{"ERROR 24: Parse error", "{\"a\": 1"}));
}

// A big file that does not parse logs the start of its text only, cut with a marker.
TEST_F(Reader, AHugeFileThatDoesNotParseLogsItsStartOnly) {
  std::vector<std::string> lines(20000, "\"a line of a broken file that goes on and on\",");
  lines.insert(lines.begin(), "[");
  dir.write("big.r", scrambled(lines));
  EXPECT_FALSE(read("big.r"));
  const Lines logged = log.lines();
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0], "ERROR 24: Parse error");
  EXPECT_EQ(logged[1].substr(0, 10), "[\"a line o");
  EXPECT_LT(logged[1].size(), 300u);
  EXPECT_NE(logged[1].find("...[+"), std::string::npos) << logged[1];
}

TEST_F(Reader, EmptyFilesDoNotParse) {
  for (const std::string& bytes : {std::string(), std::string("\n\n"), scrambled({"", ""})}) {
    dir.write("empty.r", bytes);
    EXPECT_FALSE(read("empty.r"));
    EXPECT_EQ(log.lines(), (Lines{"ERROR 24: Parse error", ""}));
  }
}

// Damage shows up as a parse failure, never as a crash or a wrong tree.
TEST_F(Reader, DamagedLinesFailToParse) {
  // The 16 characters give 64 digits. Cutting three leaves one digit of the closing brace's group,
  // and 00ZZ reads as 0000, which deciphers to the replacement character instead of the opening
  // brace.
  const std::string good = encrypt("{\"a\": [1, 2, 3]}", CONTENT_KEY);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"odd length", good.substr(0, good.size() - 3) + "\n"},
      {"not hexadecimal", "00ZZ" + good.substr(4) + "\n"},
      {"wrong key", encrypt("{\"a\": [1, 2, 3]}", "abcdefghi") + "\n"},
      {"plain JSON", "{\"a\": [1, 2, 3]}\n"},
      {"not UTF-8", std::string("\xC3\x28\xFF\xFE\x80", 5) + good + "\n"},
      {"a NUL byte", std::string("00", 2) + std::string(1, '\0') + good + "\n"},
  };
  for (const auto& c : cases) {
    dir.write("d.r", c.bytes);
    EXPECT_FALSE(read("d.r")) << c.what;
    EXPECT_TRUE(is_none(tree)) << c.what;
    const Lines lines = log.lines();
    // The second line holds the deciphered noise, which differs from case to case, so only the
    // count and the first line are checked.
    ASSERT_EQ(lines.size(), 2u) << c.what;
    EXPECT_EQ(lines[0], "ERROR 24: Parse error") << c.what;
  }
}

TEST_F(Reader, DeepNestingFailsOrParsesButNeverCrashes) {
  const std::string deep(20000, '[');
  std::string bytes;
  // Spreads the brackets over 200 lines of 100; joined, they are one text that never closes.
  for (std::size_t i = 0; i < deep.size(); i += 100)
    bytes += encrypt(deep.substr(i, 100), CONTENT_KEY) + "\n";
  EXPECT_FALSE(JSON_from_bytes(bytes, tree));
  const std::string closed = deep + std::string(20000, ']');
  EXPECT_TRUE(JSON_from_bytes(encrypt(closed, CONTENT_KEY), tree));
}

// Room names and dialog file names come from content and from the editable saved game, and
// become file names: only plain names that stay in their folder pass.
TEST(ContentNames, OnlyPlainNamesPass) {
  for (const char* ok : {"corridor", "corridor.r", "room_2", "room_2-b", "Hall B", "café"})
    EXPECT_TRUE(content_name_safe(ok)) << ok;
  for (const char* bad : {"", ".", "..", "../db", "a/b", "a\\b", "../x", "x/..", "/abs",
                          "/etc/passwd", "C:", "c:x", "C:x", "a\nb", "tab\there"})
    EXPECT_FALSE(content_name_safe(bad)) << bad;
}

// The game only ever reads what the authoring tool writes; the built database must load.
TEST(BuiltContent, TheGamesDatabaseLoads) {
  LogCapture log;
  Tree db;
  ASSERT_TRUE(JSON(std::string(GLOAM_DATA_DIR) + "/db.r", db));
  std::ifstream plain(std::string(GLOAM_SOURCE_DIR) + "/game/db.json");
  // Compares trees, not bytes, so spacing in the source file makes no difference.
  EXPECT_EQ(db, Tree::parse(plain));
}

}  // namespace
}  // namespace gloam
