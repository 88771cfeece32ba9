/*
 * These tests cover loading the enciphered database from the working directory and looking records
 * up in it by id or name. database_load puts the tree into the shared globals, and the lookups
 * read it from there, so each test loads before it looks anything up. A failed load must leave
 * none there, which makes every later lookup come back empty. The last test runs the same lookups
 * on the game's real data.
 */
#include "controller/database.h"

#include <gtest/gtest.h>

#include "content/reader.h"
#include "content/scramble.h"
#include "content/tree.h"
#include "controller/state.h"
#include "content/fixture.h"

namespace gloam {
namespace {

using test::LogCapture;
using test::Folder;
using test::WorkingDir;

// Ids are numbers in some records and text in others, and 11 appears twice, to test conversion and
// first match together. "combine.result" is a single key with a dot in it, not a path.
const char* kDatabase = R"({
  "items": [
    {"id": "11", "name": "Revolver", "bound": "true"},
    {"id": 11, "name": "second revolver"},
    {"id": 12, "name": "Bullets", "combine": 11, "combine.result": 11, "bound": 1},
    {"id": 20, "name": "Key", "bound": "TRUE"},
    {"id": 21, "name": "Lamp", "bound": "1"},
    {"id": 22, "name": "Rope", "bound": true},
    {"id": 23, "name": "Stone", "bound": "yes"},
    {"id": 24, "name": "Cup", "bound": "True"},
    {"id": 25, "name": "Coin", "bound": 0},
    {"id": 26, "name": "Leaf"},
    {"id": 1001, "name": "Flashlight", "command": "flashlight=1"}
  ],
  "characters": [{"name": "Nurse", "color": "#E0C8A0"}, {"name": "nurse", "color": "#000000"}],
  "nodes": [{"id": 1, "text": "light"}, {"id": "304", "text": "by text"}]
})";

class Database : public ::testing::Test {
 protected:
  // Declared before cwd, which needs its path; members are destroyed in reverse, so the working
  // directory is restored before the folder goes.
  Folder dir;
  LogCapture log;
  WorkingDir cwd{dir.path()};

  void write_db(const std::string& plain) {
    std::string bytes;
    // Each line is enciphered on its own because the key position starts over on every line.
    for (const std::string& line : explode("\n", plain)) bytes += encrypt(line, CONTENT_KEY) + "\n";
    dir.write("db.r", bytes);
  }
};

TEST_F(Database, LoadsFromTheWorkingDirectory) {
  write_db(kDatabase);
  ASSERT_TRUE(database_load());
  EXPECT_TRUE(G().DATABASE_loaded);
  EXPECT_EQ(database_item(1001)["command"], "flashlight=1");
  EXPECT_EQ(database_info(1)["text"], "light");
  EXPECT_EQ(database_info(304)["text"], "by text");
}

// Item 26 exists but has no command, which reads as null just as a missing item's field does.
TEST_F(Database, ItemsByNumberFirstRecordWins) {
  write_db(kDatabase);
  ASSERT_TRUE(database_load());
  EXPECT_EQ(database_item(11)["name"], "Revolver");
  EXPECT_EQ(value_of(json_key(database_item(12), "combine")), Value(11));
  EXPECT_TRUE(is_none(database_item(99)));
  EXPECT_TRUE(is_null(value_of(json_key(database_item(26), "command"))));
}

// The field may be text, a number or a JSON boolean; value_of brings them to one form before
// is_true decides.
TEST_F(Database, BoundTakesOnlyTheTrueValues) {
  write_db(kDatabase);
  ASSERT_TRUE(database_load());
  const struct {
    double id;
    int bound;
  } cases[] = {
      {11, 1}, {12, 1}, {20, 1}, {21, 1}, {22, 1}, {23, 0}, {24, 0}, {25, 0}, {26, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_true(value_of(json_key(database_item(c.id), "bound"))), c.bound) << c.id;
}

TEST_F(Database, CharactersByNameCaseCounting) {
  write_db(kDatabase);
  ASSERT_TRUE(database_load());
  EXPECT_EQ(Character("Nurse")["color"], "#E0C8A0");
  EXPECT_EQ(Character("nurse")["color"], "#000000");
  EXPECT_TRUE(is_none(Character("NURSE")));
}

// The empty case still writes a file: splitting "" gives one empty line, so db.r holds a lone line
// break.
TEST_F(Database, FailedLoadLeavesMinusOneAndEveryLookupEmpty) {
  const struct {
    const char* what;
    bool write;
    std::string plain;
  } cases[] = {
      {"missing", false, ""},
      {"broken", true, "{\"items\": ["},
      {"empty", true, ""},
  };
  for (const auto& c : cases) {
    // Removes the previous case's file, so that "missing" really has none, whatever the order of
    // the table.
    std::filesystem::remove(dir.path() / "db.r");
    if (c.write) write_db(c.plain);
    EXPECT_FALSE(database_load()) << c.what;
    EXPECT_FALSE(G().DATABASE_loaded);
    EXPECT_TRUE(is_none(G().DATABASE));
    EXPECT_TRUE(is_none(database_item(11)));
    EXPECT_TRUE(is_none(database_info(1)));
    EXPECT_TRUE(is_none(Character("Nurse")));
    EXPECT_FALSE(log.lines().empty()) << c.what;
  }
}

// The game's database holds the records the code relies on, and the story's four speakers.
TEST(GameDatabase, HoldsTheRecordsTheCodeReliesOn) {
  LogCapture log;
  WorkingDir cwd{GLOAM_DATA_DIR};
  ASSERT_TRUE(database_load());
  EXPECT_TRUE(database_item(11).is_object());
  // Item 12 combined with item 11 gives item 11 again, so the item it is used on is kept.
  const Tree& ammo = database_item(12);
  EXPECT_EQ(value_of(json_key(ammo, "combine")), Value(11));
  EXPECT_EQ(value_of(json_key(ammo, "combine.result")), Value(11));
  EXPECT_TRUE(database_item(1001).is_object());
  EXPECT_TRUE(database_info(1).is_object());
  for (const char* name : {"Ada", "Quira", "Hollis", "Edda"}) {
    EXPECT_TRUE(Character(name).is_object()) << name;
  }
}

}  // namespace
}  // namespace gloam
