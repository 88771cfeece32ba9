#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace gloam::platform {
namespace {

using test::TempDir;

struct LinesCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

class ReadLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ReadLines, SplitsAsWritten) {
  TempDir dir;
  std::vector<std::string> lines{"stale"};
  ASSERT_TRUE(read_lines(dir.write("f.txt", GetParam().text), lines));
  EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadLines,
    ::testing::Values(LinesCase{"lf", "a\nb\n", {"a", "b"}},
                      LinesCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                      LinesCase{"no_final_break", "a\r\nb", {"a", "b"}},
                      LinesCase{"empty_lines_kept", "a\n\n\nb\n", {"a", "", "", "b"}},
                      LinesCase{"empty_file", "", {}}, LinesCase{"only_break", "\n", {""}},
                      LinesCase{"bom_dropped", "\xEF\xBB\xBFx=1\n", {"x=1"}},
                      LinesCase{"inner_cr_kept", "a\rb\n", {"a\rb"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Files, ReadLinesOfMissingFileFails) {
  TempDir dir;
  std::vector<std::string> lines{"untouched"};
  EXPECT_FALSE(read_lines(dir / "nope.txt", lines));
  EXPECT_EQ(lines, std::vector<std::string>{"untouched"});
}

TEST(Files, WriteAtomicReplacesAndLeavesNoTemporary) {
  TempDir dir;
  dir.write("save.ini", "old");
  ASSERT_TRUE(write_atomic(dir / "save.ini", "new\ntext"));
  EXPECT_EQ(dir.read("save.ini"), "new\ntext");
  EXPECT_EQ(find_files(dir.path(), "ini"), std::vector<std::string>{"save.ini"});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Files, FailedRenameKeepsOldFile) {
  TempDir dir;
  dir.write("save.ini", "last good save");
  g_fail_rename_for_tests = true;
  bool ok = write_atomic(dir / "save.ini", "half written");
  g_fail_rename_for_tests = false;
  EXPECT_FALSE(ok);
  EXPECT_EQ(dir.read("save.ini"), "last good save");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Files, WriteIntoMissingFolderFailsCleanly) {
  TempDir dir;
  EXPECT_FALSE(write_atomic(dir / "no/such/dir/x.ini", "x"));
  EXPECT_FALSE(file_exists(dir / "no/such/dir/x.ini"));
}

TEST(Files, ExistenceCreationRemoval) {
  TempDir dir;
  EXPECT_TRUE(make_dir(dir / "save/deep"));
  EXPECT_TRUE(make_dir(dir / "save/deep"));  // already there is fine
  EXPECT_TRUE(dir_exists(dir / "save/deep"));
  EXPECT_FALSE(file_exists(dir / "save"));  // a folder is not a file
  dir.write("save/game.ini", "x");
  dir.write("save/deep/room.ini", "x");
  EXPECT_TRUE(file_exists(dir / "save/game.ini"));
  EXPECT_FALSE(remove_file(dir / "save/deep"));  // folders go through remove_tree
  EXPECT_TRUE(remove_file(dir / "save/game.ini"));
  EXPECT_FALSE(remove_file(dir / "save/game.ini"));
  EXPECT_TRUE(remove_tree(dir / "save"));
  EXPECT_FALSE(dir_exists(dir / "save"));
  EXPECT_TRUE(remove_tree(dir / "save"));  // nothing left to remove
}

TEST(Files, FindFilesMatchesExtensionSortedNotRecursive) {
  TempDir dir;
  for (const char* f : {"b.json", "a.json", "c.json.bak", "json", ".json", "sub/d.json", "e.JSON"})
    dir.write(f, "{}");
  std::filesystem::create_directory(dir / "folder.json");
  EXPECT_EQ(find_files(dir.path(), "json"), (std::vector<std::string>{"a.json", "b.json"}));
  EXPECT_TRUE(find_files(dir / "missing", "json").empty());
}

}  // namespace
}  // namespace gloam::platform
