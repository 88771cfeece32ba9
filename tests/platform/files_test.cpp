/*
 * Checks the platform's file functions against real files, each test in a temporary folder of its
 * own. Reading is tried on line breaks, raw bytes and paths that are no file; writing is tried
 * mostly on what is left when a step fails. After a write, the tests read the old or new text back
 * and often count the folder's entries, so a forgotten temporary shows up. The set tests follow a
 * commit record from write_files_atomic through committed_file to finish_commit. Forced failures
 * go through the global g_fail_rename_for_tests, which must be cleared again before a test ends.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/temp_dir.h"

namespace gloam::platform {
namespace {

using test::TempDir;

// One row of the table below. The name becomes part of the test's name, so GoogleTest needs it
// unique and made of letters, digits and underscores.
struct LinesCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

class ReadLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ReadLines, SplitsAsWritten) {
  TempDir dir;
  // Filled beforehand to show that a successful read replaces the contents: if lines were
  // appended, the empty file would give {"stale"} instead of nothing.
  std::vector<std::string> lines{"stale"};
  ASSERT_TRUE(read_lines(dir.write("f.txt", GetParam().text), lines));
  EXPECT_EQ(lines, GetParam().lines);
}

// A break ends a line and does not start another: "a\nb\n" gives two lines, not three, "\n" gives
// one empty line, and an empty file gives none. A carriage return is dropped only as part of a
// break.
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
  // A failed read leaves the caller's lines as they were, so defaults put there beforehand survive
  // a missing file.
  EXPECT_EQ(lines, std::vector<std::string>{"untouched"});
}

// A content file or a manifest is read byte for byte: nothing of a text file's treatment (breaks,
// a byte order mark) happens to it, and a folder in its place is no file.
TEST(Files, ReadFileKeepsEveryByteAndRefusesWhatIsNoFile) {
  TempDir dir;
  const std::string bytes("\xEF\xBB\xBFa\r\n\0b", 8);
  std::string out = "stale";
  ASSERT_TRUE(read_file(dir.write("f.r", bytes), out));
  EXPECT_EQ(out, bytes);
  // On Linux a folder can be opened for reading and fails only at the read itself, so it is a
  // separate case from the missing path below.
  std::filesystem::create_directory(dir / "rooms.r");
  EXPECT_FALSE(read_file(dir / "rooms.r", out));
  EXPECT_FALSE(read_file(dir / "nope.r", out));
  std::vector<std::string> lines;
  EXPECT_FALSE(read_lines(dir / "rooms.r", lines)) << "a folder has no lines";
}

TEST(Files, WriteAtomicReplacesAndLeavesNoTemporary) {
  TempDir dir;
  dir.write("save.ini", "old");
  ASSERT_TRUE(write_atomic(dir / "save.ini", "new\ntext"));
  EXPECT_EQ(dir.read("save.ini"), "new\ntext");
  EXPECT_EQ(find_files(dir.path(), "ini"), std::vector<std::string>{"save.ini"});
  // Counts every entry, because find_files with "ini" would not list a leftover whose name ends in
  // something like .tmp12. The {} becomes a default directory_iterator, which is the end.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Files, FailedRenameKeepsOldFile) {
  TempDir dir;
  dir.write("save.ini", "last good save");
  g_fail_rename_for_tests = true;
  // The result is kept and checked only after the flag is cleared; a fatal assertion in between
  // would return early and make renames fail in later tests.
  bool ok = write_atomic(dir / "save.ini", "half written");
  g_fail_rename_for_tests = false;
  EXPECT_FALSE(ok);
  EXPECT_EQ(dir.read("save.ini"), "last good save");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Files, WriteIntoMissingFolderFailsCleanly) {
  TempDir dir;
  // Parent folders are not created by a write; make_dir has to come first.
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
  // Removing a file that is already gone counts as a failure, unlike remove_tree below, which
  // succeeds when there is nothing to remove.
  EXPECT_FALSE(remove_file(dir / "save/game.ini"));
  EXPECT_TRUE(remove_tree(dir / "save"));
  EXPECT_FALSE(dir_exists(dir / "save"));
  EXPECT_TRUE(remove_tree(dir / "save"));  // nothing left to remove
}

TEST(Files, FindFilesMatchesExtensionSortedNotRecursive) {
  TempDir dir;
  // Only the first two names match: c.json.bak ends in another extension, json has no dot, .json
  // is a bare dot name without an extension, sub/d.json lies a level down, and e.JSON differs in
  // case.
  for (const char* f : {"b.json", "a.json", "c.json.bak", "json", ".json", "sub/d.json", "e.JSON"})
    dir.write(f, "{}");
  std::filesystem::create_directory(dir / "folder.json");
  EXPECT_EQ(find_files(dir.path(), "json"), (std::vector<std::string>{"a.json", "b.json"}));
  // A missing folder gives an empty list, so callers cannot tell it from a folder without matches.
  EXPECT_TRUE(find_files(dir / "missing", "json").empty());
}

// A folder standing where the file goes makes the rename itself fail: reported as a failure
// with the system's reason, the temporary removed, the folder untouched.
TEST(Files, ARenameThatFailsIsReportedWithItsReason) {
  TempDir dir;
  dir.write("save.ini/inside", "x");
  std::string error;
  EXPECT_FALSE(write_atomic(dir / "save.ini", "new", error));
  EXPECT_EQ(error, "Is a directory");
  EXPECT_EQ(dir.read("save.ini/inside"), "x");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  // The same string goes in still holding the previous reason, so the check after this also shows
  // that the error is overwritten.
  EXPECT_FALSE(write_atomic(dir / "no/such/dir/x.ini", "x", error));
  EXPECT_EQ(error, "No such file or directory");
}

// --- several files replaced as one ---

std::vector<FileText> two_files(const TempDir& dir, const std::string& text) {
  // Each file gets its own ending, so texts swapped between the two would be noticed.
  return {{dir / "game.ini", text + " progress"}, {dir / "hall.ini", text + " room"}};
}

TEST(Files, ASetOfFilesIsReplacedWholeAndLeavesNothingBehind) {
  TempDir dir;
  // two_files gives full paths while write takes a name inside the folder, so the folder's path
  // and the slash after it are cut off.
  for (const auto& f : two_files(dir, "old"))
    dir.write(f.path.substr(dir.path().size() + 1), f.text);
  std::string error;
  // Starts as the opposite of the expected value, so the call itself must set it; the failing set
  // below starts from true for the same reason.
  bool committed = false;
  ASSERT_TRUE(write_files_atomic(dir / "save.commit", two_files(dir, "new"), error, committed))
      << error;
  EXPECT_TRUE(committed);
  EXPECT_EQ(dir.read("game.ini"), "new progress");
  EXPECT_EQ(dir.read("hall.ini"), "new room");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

// A set that fails before it is committed keeps every old file; one whose rename fails after it
// is committed is read through its record until the rename can be finished.
TEST(Files, ASetWithAFolderInTheWayIsReadThroughItsRecordUntilFinished) {
  TempDir dir;
  dir.write("game.ini", "old progress");
  dir.write("hall.ini/inside", "x");
  std::string error;
  bool committed = false;
  // False together with committed means that the new texts already count, though not all of them
  // stand under their own names yet.
  EXPECT_FALSE(write_files_atomic(dir / "save.commit", two_files(dir, "new"), error, committed));
  EXPECT_TRUE(committed);
  // With several files the reason is preceded by the path it concerns; the single-file write
  // reports the bare reason.
  EXPECT_EQ(error, dir / "hall.ini" + ": Is a directory");
  EXPECT_EQ(dir.read("game.ini"), "new progress");
  EXPECT_EQ(TempDir::read_file(committed_file(dir / "save.commit", dir / "hall.ini")), "new room");
  // This file was already renamed into place, so its own path is the one to read.
  EXPECT_EQ(committed_file(dir / "save.commit", dir / "game.ini"), dir / "game.ini");
  EXPECT_TRUE(remove_stale_temporaries(dir.path(), {".ini"}, dir / "save.commit").empty())
      << "the committed temporary is not stale";
  // The folder is still in the way. The failed attempt must keep both record and temporary, or the
  // retry after the folder is removed would have nothing to finish from.
  EXPECT_FALSE(finish_commit(dir / "save.commit", error));
  std::filesystem::remove_all(dir / "hall.ini");
  EXPECT_TRUE(finish_commit(dir / "save.commit", error)) << error;
  EXPECT_EQ(dir.read("hall.ini"), "new room");
  EXPECT_EQ(committed_file(dir / "save.commit", dir / "hall.ini"), dir / "hall.ini");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(Files, ASetThatFailsBeforeItsRecordKeepsEveryOldFile) {
  TempDir dir;
  dir.write("game.ini", "old progress");
  dir.write("hall.ini", "old room");
  std::string error;
  bool committed = true;
  g_fail_rename_for_tests = true;
  EXPECT_FALSE(write_files_atomic(dir / "save.commit", two_files(dir, "new"), error, committed));
  g_fail_rename_for_tests = false;
  EXPECT_FALSE(committed);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dir.read("game.ini"), "old progress");
  EXPECT_EQ(dir.read("hall.ini"), "old room");
  // Just the two old files: neither temporaries nor a record remain.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

// A record cut short (no end line) was never committed: it is dropped, its files left alone.
TEST(Files, AnUnfinishedRecordCountsAsNone) {
  TempDir dir;
  dir.write("game.ini", "old");
  dir.write("game.ini.tmp77", "new");
  // The record stops after the temporary's path, without the target and the end line that the
  // complete record in the next test has.
  dir.write("save.commit", "gloam commit 1\n" + (dir / "game.ini.tmp77") + "\n");
  EXPECT_EQ(committed_file(dir / "save.commit", dir / "game.ini"), dir / "game.ini");
  std::string error;
  // Having nothing to finish is a success; the unfinished record is removed on the way.
  EXPECT_TRUE(finish_commit(dir / "save.commit", error));
  EXPECT_EQ(dir.read("game.ini"), "old");
  EXPECT_FALSE(std::filesystem::exists(dir / "save.commit"));
}

// Only the temporary names of our own writes go, and only for the suffixes asked for.
TEST(Files, StaleTemporariesAreRemovedByTheirNamesOnly) {
  TempDir dir;
  // A name goes only if a requested suffix is followed by .tmp and then digits up to the end:
  // game.ini.tmp4242 fits, while .tmp alone, .tmp12a and .tmp~ do not. ini.tmp5 lacks the dot of
  // .ini, and .txt is not asked for.
  const struct {
    const char* name;
    bool removed;
  } cases[] = {{"game.ini.tmp4242", true}, {"hall,x.ini.tmp1", true}, {"save.commit.tmp9", true},
               {"game.ini", false},        {"game.ini.tmp", false},   {"game.ini.tmp12a", false},
               {"notes.txt.tmp12", false}, {"game.ini.tmp~", false},  {"ini.tmp5", false},
               {"hall.ini.tmp33", false}};  // named by the commit record below
  for (const auto& c : cases) dir.write(c.name, "x");
  dir.write("sub.ini.tmp1/inside.ini.tmp1", "x");  // a folder, and not searched
  // A complete record: header, the temporary's path, its target, end. It alone spares
  // hall.ini.tmp33, whose name otherwise fits the pattern.
  dir.write("save.commit",
            "gloam commit 1\n" + (dir / "hall.ini.tmp33") + "\n" + (dir / "hall.ini") + "\nend\n");
  const std::vector<std::string> removed =
      remove_stale_temporaries(dir.path(), {".ini", ".commit"}, dir / "save.commit");
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    EXPECT_EQ(std::filesystem::exists(dir / c.name), !c.removed) << c.name;
    if (c.removed) expected.push_back(c.name);
  }
  // The removed names are expected in sorted order, so the table's rows may stand in any order.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(removed, expected);
  EXPECT_TRUE(std::filesystem::exists(dir / "sub.ini.tmp1/inside.ini.tmp1"));
}

}  // namespace
}  // namespace gloam::platform
