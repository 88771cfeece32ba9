// What the explorer reads from the content before it plays: a hotspot its room's entry shows
// again once a flag is set may have its saved visibility left out of the state key, but only
// where nothing else in the content could make the saved value matter.
#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"
#include "support/temp_dir.h"
#include "tools/explore/explore.h"

namespace gloam::test {
namespace {

// One scenario for the fixed two-room content the test below writes: the two commands vary, the
// rooms and objects do not.
struct EntryCase {
  const char* name;
  std::string room_command;  // the chapel's entry command
  std::string elsewhere;     // a command of another room's hotspot
  bool rule;                 // the glass's saved visibility follows flag 30
};

class EntryShown : public ::testing::TestWithParam<EntryCase> {};

// Writes a chapel whose glass starts hidden and a boiler room whose lever runs the other command,
// loads both and looks the glass up in entry_shown. The lever is the only thing besides the
// chapel's entry that can touch flag 30 or the glass.
TEST_P(EntryShown, OnlyWhereTheSavedValueCannotBeSeen) {
  const EntryCase& c = GetParam();
  TempDir dir;
  dir.write("db.json", R"({"items": []})");
  // The command is pasted between JSON quotes without escaping, so a case holding a double quote
  // or a backslash would change or break the file.
  dir.write("rooms/chapel.json", R"({"command": ")" + c.room_command + R"(", "objs": [
    {"type": "oBackground", "x": 0, "y": 0, "background": "chapel"},
    {"type": "oBackground", "x": 0, "y": 0, "z": 900, "background": "chapel", "id": "glass",
     "visible": "0"}]})");
  dir.write("rooms/boiler.json", R"({"command": "light=1", "objs": [
    {"x": 10, "y": 20, "sprite": "hotspot", "id": "lever", "command": ")" +
                                     c.elsewhere + R"("}]})");
  explore::ContentFacts f;
  std::string error;
  ASSERT_TRUE(f.load(dir.path(), false, error)) << error;
  // A case that expects no rule may leave the chapel out of the map altogether, so the room is
  // searched for before its objects are.
  const auto room = f.entry_shown.find("chapel");
  // The key is built from type, x and y. Both chapel backgrounds stand at 0,0, and neither the z
  // of 900 nor the id appears in it.
  const bool found = room != f.entry_shown.end() && room->second.count("oBackground,0,0,");
  EXPECT_EQ(found, c.rule) << c.name;
  // EXPECT_EQ does not stop the test, so this guard keeps at() from throwing when the rule was
  // expected but not found.
  if (found && c.rule) {
    EXPECT_EQ(room->second.at("oBackground,0,0,").fase, 30);
    EXPECT_TRUE(room->second.at("oBackground,0,0,").visible);
  }
}

// Flag 30 may only ever be raised, by a command or a timer. With "fase=30,1;fase=30,0" the glass
// could be shown and saved as visible, then the flag drop to 0, and the saved value would no
// longer follow from it. A leading light=1 does no harm, while a leading wait=1 or a second guard
// rules the entry out.
INSTANTIATE_TEST_SUITE_P(
    Rules, EntryShown,
    ::testing::Values(
        EntryCase{"the flag only ever set", "light=1;if=fase@30;obj=glass,visible,1", "fase=30,1",
                  true},
        EntryCase{"set by a timer", "if=fase@30;obj=glass,visible,1", "timer=3,fase@30+1", true},
        EntryCase{"the flag cleared somewhere", "if=fase@30;obj=glass,visible,1",
                  "fase=30,1;fase=30,0", false},
        EntryCase{"the flag cleared by a timer", "if=fase@30;obj=glass,visible,1",
                  "timer=3,fase@30+0", false},
        EntryCase{"shown elsewhere too", "if=fase@30;obj=glass,visible,1",
                  "fase=30,1;obj=glass,visible,0", false},
        EntryCase{"two guards", "if=fase@30;if=fase@31;obj=glass,visible,1", "fase=30,1", false},
        EntryCase{"a wait before it", "wait=1;if=fase@30;obj=glass,visible,1", "fase=30,1", false},
        EntryCase{"a guard on another key", "if=var@30;obj=glass,visible,1", "fase=30,1", false}),
    case_name<EntryCase>);

struct KeepsakeCase {
  const char* name;
  std::string pickup;     // the drawing's hotspot command
  std::string elsewhere;  // a command of another hotspot
  // Pasted straight after the name, so a non-empty value must begin with a comma, as in ,
  // "combine": 50.
  std::string item;       // more fields of the drawing's database record
  // Two separate verdicts: the first is about item 40, the second about the hotspot that gives it.
  // An item can be a keepsake while its pick-up still counts.
  bool keepsake, pickup_left_out;
};

class Keepsakes : public ::testing::TestWithParam<KeepsakeCase> {};

TEST_P(Keepsakes, OnlyItemsNothingAsksFor) {
  const KeepsakeCase& c = GetParam();
  TempDir dir;
  dir.write("db.json", R"({"items": [{"id": 40, "name": "Drawing")" + c.item +
                           R"(}]})");
  dir.write("rooms/ward.json", R"({"command": "light=1", "objs": [
    {"x": 843, "y": 439, "sprite": "hotspot", "id": "drawing", "command": ")" +
                                   c.pickup + R"("},
    {"x": 10, "y": 20, "sprite": "hotspot", "id": "door", "command": ")" +
                                   c.elsewhere + R"("}]})");
  explore::ContentFacts f;
  std::string error;
  ASSERT_TRUE(f.load(dir.path(), false, error)) << error;
  EXPECT_EQ(f.keepsakes.count(40) == 1, c.keepsake) << c.name;
  const auto room = f.keepsake_pickups.find("ward");
  // The drawing has no type and is keyed as OBJECT with its position, so 843 and 439 must match
  // the room written above.
  const bool left_out = room != f.keepsake_pickups.end() && room->second.count("OBJECT,843,439,");
  EXPECT_EQ(left_out, c.pickup_left_out) << c.name;
}

// A test for holding the item, its removal, a combination or a command of its own each end its
// keepsake status. The last two cases keep it, but the pick-up stays in: one also sets flag 3, the
// other never deletes its hotspot. Sounds and info texts do not count against a pick-up.
INSTANTIATE_TEST_SUITE_P(
    Rules, Keepsakes,
    ::testing::Values(
        KeepsakeCase{"only picked up", "item=add,40;sound=play,pickup;obj=self,delete",
                     "room=cellar", "", true, true},
        KeepsakeCase{"with an info text", "dialog=info,12;item=add,40;obj=self,delete",
                     "room=cellar", "", true, true},
        KeepsakeCase{"asked for by a door", "item=add,40;obj=self,delete",
                     "if=item.hold@40;room=cellar", "", false, false},
        KeepsakeCase{"taken away", "item=add,40;obj=self,delete", "item=remove,40", "", false,
                     false},
        KeepsakeCase{"combined", "item=add,40;obj=self,delete", "room=cellar", R"(, "combine": 50)",
                     false, false},
        KeepsakeCase{"with a use of its own", "item=add,40;obj=self,delete", "room=cellar",
                     R"(, "command": "fase=3,1")", false, false},
        KeepsakeCase{"a pick-up that sets a flag too", "item=add,40;fase=3,1;obj=self,delete",
                     "room=cellar", "", true, false},
        KeepsakeCase{"a pick-up that stays", "item=add,40;sound=play,pickup", "room=cellar", "",
                     true, false}),
    case_name<KeepsakeCase>);

}  // namespace
}  // namespace gloam::test
