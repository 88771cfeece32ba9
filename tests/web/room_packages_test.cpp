// The browser's room packages, away from the browser: which files are still arriving, what is
// fetched first, and what a failed or broken package does.
#include "app/web/room_packages.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gloam::web {
namespace {

namespace fs = std::filesystem;

// An asset folder with an index of four packages: the ward's, the corridor's, one both share
// and the stairwell's; the corridor leads to the ward and the stairwell.
class RoomPackagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("gloam-packages-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    write_index(R"({"packages": [
      {"name": "ward", "url": "packs/ward.1.bin", "bytes": 10, "files": [["rooms/ward.jpg", 0, 10]]},
      {"name": "corridor", "url": "packs/corridor.1.bin", "bytes": 10,
       "files": [["rooms/corridor.jpg", 0, 6], ["sprites/kid.png", 6, 4]]},
      {"name": "shared", "url": "packs/shared.1.bin", "bytes": 4, "files": [["sprites/nav.png", 0, 4]]},
      {"name": "stairwell", "url": "packs/stairwell.1.bin", "bytes": 4, "files": [["rooms/stairwell.jpg", 0, 4]]}],
     "rooms": {"ward": {"needs": [0, 2], "next": ["corridor"]},
               "corridor": {"needs": [1, 2], "next": ["ward", "stairwell"]},
               "stairwell": {"needs": [3, 2], "next": ["corridor"]}}})");
    packages_.set_fetcher([this](int i, const std::string&, const std::string&) { asked_.push_back(i); });
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write_index(const std::string& text) { std::ofstream(dir_ / "packages.json") << text; }
  bool load() {
    std::string error;
    const bool ok = packages_.load(dir_.string(), error);
    packages_.set_fetcher([this](int i, const std::string&, const std::string&) { asked_.push_back(i); });
    error_ = error;
    return ok;
  }
  std::string file(const std::string& name) const { return dir_.string() + "/" + name; }

  fs::path dir_;
  RoomPackages packages_;
  std::vector<int> asked_;
  std::string error_;
};

TEST_F(RoomPackagesTest, EnteringARoomFetchesItsOwnPackagesBeforeThoseAhead) {
  ASSERT_TRUE(load());
  packages_.enter("corridor");
  // Two at once: the corridor's own two; the ward's and the stairwell's wait behind them.
  EXPECT_EQ(asked_, (std::vector<int>{1, 2}));
  EXPECT_FALSE(packages_.ready("corridor"));
  packages_.arrived(1, true);
  EXPECT_EQ(asked_, (std::vector<int>{1, 2, 0}));
  packages_.arrived(2, true);
  EXPECT_TRUE(packages_.ready("corridor"));
  EXPECT_EQ(asked_, (std::vector<int>{1, 2, 0, 3}));
}

TEST_F(RoomPackagesTest, ARoomWaitedForGoesAheadOfTheBackground) {
  ASSERT_TRUE(load());
  packages_.ahead("corridor");  // the corridor's two start; ward and stairwell queue behind
  packages_.ahead("ward");
  packages_.ahead("stairwell");
  EXPECT_EQ(asked_, (std::vector<int>{1, 2}));
  packages_.enter("stairwell");  // now the stairwell's own package is wanted first
  packages_.arrived(1, true);
  EXPECT_EQ(asked_.back(), 3);
}

TEST_F(RoomPackagesTest, FilesArriveWithTheirPackage) {
  ASSERT_TRUE(load());
  const std::string kid = file("sprites/kid.png");
  // Asked by the manifest reader: arriving, but nothing is fetched.
  EXPECT_TRUE(packages_.arriving(kid, false));
  EXPECT_TRUE(asked_.empty());
  // Asked by a draw: its package is fetched, once.
  EXPECT_TRUE(packages_.arriving(kid, true));
  EXPECT_TRUE(packages_.arriving(kid, true));
  EXPECT_EQ(asked_, (std::vector<int>{1}));
  packages_.arrived(1, true);
  EXPECT_FALSE(packages_.arriving(kid, true));
  // Files of no package (the start-up download) are never arriving.
  EXPECT_FALSE(packages_.arriving(file("pictures/title.jpg"), true));
  EXPECT_FALSE(packages_.arriving("rooms/kid.png", true));
}

TEST_F(RoomPackagesTest, AFailedPackageIsTriedAgainOnlyWhenItsRoomIsEnteredAgain) {
  ASSERT_TRUE(load());
  packages_.ahead("ward");
  EXPECT_FALSE(packages_.arrived(0, false));  // a fetch ahead: not worth a word to the player
  packages_.enter("ward");
  EXPECT_TRUE(packages_.arrived(2, true));
  // Entering the room tried the failed package again at once.
  EXPECT_EQ(std::count(asked_.begin(), asked_.end(), 0), 2);
  EXPECT_TRUE(packages_.arrived(0, false));  // the room waited for it: the player is told
  // The room goes on without it: not waited for, its files still "not here" (drawn as nothing,
  // no error each frame), and draws do not ask again.
  EXPECT_TRUE(packages_.ready("ward"));
  const size_t before = asked_.size();
  EXPECT_TRUE(packages_.arriving(file("rooms/ward.jpg"), true));
  EXPECT_EQ(std::count(asked_.begin() + before, asked_.end(), 0), 0);
  packages_.enter("ward");
  EXPECT_EQ(std::count(asked_.begin() + before, asked_.end(), 0), 1);
  EXPECT_FALSE(packages_.ready("ward"));
  packages_.arrived(0, true);
  EXPECT_TRUE(packages_.ready("ward"));
  EXPECT_FALSE(packages_.arriving(file("rooms/ward.jpg"), true));
}

TEST_F(RoomPackagesTest, AnswersThatFitNoFetchAreIgnored) {
  ASSERT_TRUE(load());
  EXPECT_FALSE(packages_.arrived(0, true));   // never asked for
  EXPECT_FALSE(packages_.arrived(-1, true));  // no such package
  EXPECT_FALSE(packages_.arrived(99, false));
  EXPECT_TRUE(packages_.arriving(file("rooms/ward.jpg"), false));
  EXPECT_EQ(packages_.rooms_of(2), "corridor, stairwell and ward");
}

TEST_F(RoomPackagesTest, RoomsTheIndexDoesNotKnowNeedNothing) {
  ASSERT_TRUE(load());
  packages_.enter("room_title");
  packages_.ahead("nowhere");
  EXPECT_TRUE(asked_.empty());
  EXPECT_TRUE(packages_.ready("room_title"));
}

// Without an index every file is at hand; a broken one is reported and then counts as none.
TEST_F(RoomPackagesTest, MissingOrBrokenIndex) {
  struct Case {
    const char* what;
    const char* text;  // nullptr: no index file
    bool ok;
  };
  const Case cases[] = {
      {"no index", nullptr, true},
      {"not JSON", "{ packages", false},
      {"no rooms", R"({"packages": []})", false},
      {"a package without files", R"({"packages": [{"name": "a", "url": "u"}], "rooms": {}})", false},
      {"a file outside the folder",
       R"({"packages": [{"name": "a", "url": "u", "files": [["../save/game.ini", 0, 1]]}], "rooms": {}})",
       false},
      {"an absolute file",
       R"({"packages": [{"name": "a", "url": "u", "files": [["/data/config.ini", 0, 1]]}], "rooms": {}})",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir_ / "packages.json");
    if (c.text) write_index(c.text);
    EXPECT_EQ(load(), c.ok);
    EXPECT_EQ(error_.empty(), c.ok);
    EXPECT_FALSE(packages_.arriving(file("rooms/ward.jpg"), true));
    EXPECT_TRUE(packages_.packages().empty());
  }
}

TEST_F(RoomPackagesTest, RoomNeedsOutsideTheIndexAreDropped) {
  write_index(R"({"packages": [{"name": "a", "url": "u", "files": [["rooms/a.jpg", 0, 1]]}],
                 "rooms": {"a": {"needs": [0, 5, -1, "x"], "next": ["b", 3]}}})");
  ASSERT_TRUE(load());
  packages_.enter("a");
  EXPECT_EQ(asked_, (std::vector<int>{0}));
}

}  // namespace
}  // namespace gloam::web
