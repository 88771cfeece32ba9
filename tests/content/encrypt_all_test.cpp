/*
 * Runs encrypt_all over plain files in a temporary folder and checks its report, the bytes it
 * writes and the files it must leave alone. The EncryptAll fixture gives a test its own folder and
 * a run() shortcut: a test writes inputs, runs the conversion, then reads outputs back through
 * decrypt or JSON, so the writer is checked against the reader of the same format. Refusals are
 * checked from two sides, the report's counts and messages and the folder's contents afterwards.
 * The last tests start the built command-line tool through a shell and check its exit status and
 * printed text.
 */
#include "content/encrypt_all.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "content/fixture.h"
#include "content/reader.h"
#include "content/scramble.h"
#include "content/tree.h"

namespace gloam {
namespace {

using test::Folder;
using Lines = std::vector<std::string>;

// Copies each line into a string of its own: callers may pass the temporary that dir.read returns,
// and views into it would dangle once the full expression ends.
Lines lines_of(const std::string& bytes) {
  Lines out;
  for_each_line(bytes, [&](std::string_view l) { out.emplace_back(l); });
  return out;
}

class EncryptAll : public ::testing::Test {
 protected:
  Folder dir;
  EncryptAllReport run(const std::string& ext = "json", const std::string& out = "r") {
    return encrypt_all(dir.path().string(), ext, out);
  }
};

TEST_F(EncryptAll, OneScrambledLinePerPlainLine) {
  dir.write("room.json", "{\n\n  \"a\": \"\xC3\xA9\"\r\n}");  // empty line, CRLF, no final break
  const EncryptAllReport r = run();
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.scrambled, 1);
  const std::string out = dir.read("room.r");
  EXPECT_EQ(out.back(), '\n');
  const Lines lines = lines_of(out);
  // Opening brace, empty line, the "a" line, closing brace: the empty line keeps its place, so
  // line numbers match between the plain and the scrambled file.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "");
  // A carriage return kept in the plain line would have been scrambled with it and would show up
  // here.
  EXPECT_EQ(decrypt(lines[2], CONTENT_KEY), "  \"a\": \"\xC3\xA9\"");
  Tree t;
  ASSERT_TRUE(JSON(dir.file("room.r"), t));
  EXPECT_EQ(t["a"], "\xC3\xA9");
}

TEST_F(EncryptAll, DropsAByteOrderMark) {
  dir.write("db.json", "\xEF\xBB\xBF{}");
  EXPECT_TRUE(run().ok());
  EXPECT_EQ(decrypt(lines_of(dir.read("db.r"))[0], CONTENT_KEY), "{}");
}

TEST_F(EncryptAll, OnlyMatchingRegularFiles) {
  dir.write("a.json", "1");
  dir.write("b.txt", "2");
  // Ends in the letters json but has no dot; a bare suffix test would take it and write cr.
  dir.write("cjson", "3");
  std::filesystem::create_directories(dir.path() / "sub.json");
  dir.write("sub.json/inner.json", "4");
  const EncryptAllReport r = run();
  EXPECT_EQ(r.scrambled, 1);
  EXPECT_TRUE(dir.exists("a.r"));
  EXPECT_FALSE(dir.exists("b.r") || dir.exists("cr") || dir.exists("sub.json/inner.r"));
}

// The output name changes the extension at the end of the name only; the same letters elsewhere
// in the name stay.
TEST_F(EncryptAll, OnlyTheExtensionAtTheEndIsReplaced) {
  const struct {
    const char* plain;
    const char* scrambled;
  } cases[] = {{"json.json", "json.r"},
               {"xjsonx.json", "xjsonx.r"},
               {"json_lab.json", "json_lab.r"},
               {"jsonish.json", "jsonish.r"},
               {"a.json.json", "a.json.r"}};
  for (const auto& c : cases) dir.write(c.plain, "1");
  const EncryptAllReport r = run();
  EXPECT_TRUE(r.ok()) << (r.messages.empty() ? "" : r.messages[0]);
  EXPECT_EQ(r.scrambled, 5);
  for (const auto& c : cases) {
    EXPECT_TRUE(dir.exists(c.scrambled)) << c.plain;
    EXPECT_EQ(dir.read(c.plain), "1") << "the plain file stays: " << c.plain;
  }
  // Replacing the first json in the name instead of the last would give these: json.json would
  // turn into r.json.
  EXPECT_FALSE(dir.exists("r.json") || dir.exists("xrx.json") || dir.exists("r_lab.json"));
}

TEST_F(EncryptAll, NeverOverwritesAPlainFile) {
  dir.write("a.json", "1");
  dir.write("a.r.json", "{\"keep\": true}");
  // a.json maps to a.r.json, a plain input that already exists, so it is refused; a.r.json itself
  // maps to the free name a.r.r.json and is converted.
  const EncryptAllReport r = run("json", "r.json");
  EXPECT_EQ(r.refused, 1);
  EXPECT_EQ(dir.read("a.r.json"), "{\"keep\": true}");
  EXPECT_TRUE(dir.exists("a.r.r.json"));
}

// An extension with a path separator would name a file outside the folder.
TEST_F(EncryptAll, AnExtensionWithAPathSeparatorIsRefusedBeforeAnythingIsTouched) {
  dir.write("in/a.json", "1");
  const std::string in = (dir.path() / "in").string();
  // Naming std::pair in the first entry fixes the list's element type, which lets the others be
  // plain braces.
  for (auto [ext, out] :
       {std::pair{"json", "/../r"}, {"json", "x/r"}, {"json", "x\\r"}, {"/json", "r"}}) {
    const EncryptAllReport r = encrypt_all(in, ext, out);
    EXPECT_FALSE(r.ok()) << ext << " " << out;
    EXPECT_EQ(r.scrambled + r.refused, 0) << ext << " " << out;
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].find("path separator"), std::string::npos) << r.messages[0];
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
      << "nothing written beside the folder";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "in"), {}), 1);
}

// A folder standing where the output goes: the rename fails, the file is reported with the
// system's reason, and no temporary file is left.
TEST_F(EncryptAll, AnOutputThatCannotBeReplacedIsReportedWithItsReason) {
  dir.write("a.json", "1");
  dir.write("b.json", "2");
  // Writing inside a.r makes it a folder, which renaming a file cannot replace. b.json has no such
  // obstacle and must still be converted although a.json fails.
  dir.write("a.r/inside", "x");
  const EncryptAllReport r = run();
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.scrambled, 1);
  EXPECT_EQ(r.refused, 1);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_NE(r.messages[0].find("a.r: cannot be written (Is a directory)"), std::string::npos)
      << r.messages[0];
  EXPECT_TRUE(dir.exists("b.r"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4)
      << "a.json, b.json, b.r and the folder a.r: no temporary left";
}

TEST_F(EncryptAll, EqualOrEmptyExtensionsAreRefusedBeforeAnythingIsTouched) {
  dir.write("a.json", "{\"plain\": 1}");
  for (auto [ext, out] : {std::pair{"json", "json"}, {"", "r"}, {"json", ""}}) {
    const EncryptAllReport r = run(ext, out);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.scrambled + r.refused, 0);
    ASSERT_EQ(r.messages.size(), 1u);
  }
  EXPECT_EQ(dir.read("a.json"), "{\"plain\": 1}");
  EXPECT_NE(run("json", "json").messages[0].find("overwrite"), std::string::npos);
}

TEST_F(EncryptAll, FileWithACharacterTheFormatCannotHoldIsRefusedWhole) {
  dir.write("good.json", "[1]");
  // Stands for the output of an earlier run; a refused input must leave it as it was, not emptied
  // or half replaced.
  dir.write("dash.r", "old output");
  dir.write("dash.json", "[\n  \"a \xE2\x80\x94 b\"\n]");  // U+2014 on line 2, column 6
  dir.write("latin.json", "[\"\xE9\"]");                   // a Latin-1 byte, not UTF-8
  const EncryptAllReport r = run();
  EXPECT_EQ(r.scrambled, 1);
  EXPECT_EQ(r.refused, 2);
  EXPECT_EQ(dir.read("dash.r"), "old output");
  EXPECT_FALSE(dir.exists("latin.r"));
  ASSERT_EQ(r.messages.size(), 2u);
  // Columns count characters from 1: two spaces, the quote, the a and a space come before the
  // dash, which makes it the sixth.
  EXPECT_NE(r.messages[0].find("dash.json:2:6: character U+2014"), std::string::npos)
      << r.messages[0];
  EXPECT_NE(r.messages[1].find("latin.json:1:3: bytes that are not UTF-8"), std::string::npos)
      << r.messages[1];
}

TEST_F(EncryptAll, AtMost999Files) {
  char name[32];
  for (int i = 0; i < 1000; ++i) {
    // Zero padding makes name order equal number order, so with 1000 files the one left out by the
    // limit is f0999.
    std::snprintf(name, sizeof name, "f%04d.json", i);
    dir.write(name, "0");
  }
  const EncryptAllReport r = run();
  EXPECT_EQ(r.scrambled, 999);
  EXPECT_TRUE(r.limit_reached);
  EXPECT_TRUE(dir.exists("f0998.r"));
  EXPECT_FALSE(dir.exists("f0999.r"));
}

TEST_F(EncryptAll, MissingFolder) {
  const EncryptAllReport r = encrypt_all(dir.file("nope"), "json", "r");
  // A folder that does not exist has to be an error, unlike a folder where no file matches.
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.scrambled, 0);
}

// --- the command-line tool ---

struct ToolRun {
  // The exit code, or -1 when the pipe could not be opened or the command did not exit normally.
  int status;
  std::string out;
};

// Runs cmd through the system shell. The added 2>&1 lets a message be found whichever stream it
// went to; in a "cd ... && tool" chain it covers the tool only.
ToolRun shell(const std::string& cmd) {
  ToolRun r{-1, ""};
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // Comes after the output is read to its end: closing the pipe earlier could cut off a command
  // that is still printing.
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Has to be an absolute path, because the first tool test changes directory before starting it.
const std::string kTool = GLOAM_ENCRYPT_ALL_BIN;

TEST(EncryptAllTool, ScramblesAFolderRelativeToTheCurrentOneAndPrintsItBack) {
  Folder dir;
  dir.write("game/rooms/hall.json", "{\n  \"n\": 1\n}\n");
  const ToolRun r = shell("cd '" + dir.path().string() + "' && '" + kTool + "' game/rooms json r");
  EXPECT_EQ(r.status, 0) << r.out;
  ASSERT_TRUE(dir.exists("game/rooms/hall.r"));
  const ToolRun back = shell("'" + kTool + "' --decrypt '" + dir.file("game/rooms/hall.r") + "'");
  EXPECT_EQ(back.status, 0);
  EXPECT_EQ(back.out, "{\n  \"n\": 1\n}\n");
}

TEST(EncryptAllTool, ExitStatusTellsWhatHappened) {
  Folder dir;
  dir.write("a.json", "\"\xE2\x80\x94\"");
  dir.write("b.txt", "1");
  dir.write("b.r/inside", "x");
  const std::string d = "'" + dir.path().string() + "'";
  // Status 2 means the arguments were refused, 1 that a file failed, and 0 that nothing failed,
  // even when no file matches, as with md. The cases share one folder without disturbing each
  // other: the dash in a.json stops only the json run, and the folder b.r only the txt run.
  const struct {
    std::string args;
    int status;
    const char* says;
  } cases[] = {
      {d + " json json", 2, "overwrite"},
      {d + " json ../r", 2, "path separator"},
      {d + " json r", 1, "a.json:1:2"},
      {d + " txt r", 1, "b.r: cannot be written (Is a directory)"},
      {d + " md r", 0, ""},
      {d, 2, "usage"},
      {"--decrypt " + dir.file("none.r"), 1, "cannot be read"},
  };
  for (const auto& c : cases) {
    const ToolRun r = shell("'" + kTool + "' " + c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace gloam
