// The saved game: what "save/game.ini" and "save/<ROOM>.ini" hold, that they read back as
// written, that a failed write keeps the previous save, and continuing a game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/files.h"
#include "rooms/game_fixture.h"
#include "rooms/rooms.h"

namespace gloam::testing {
namespace {

// Checks the save files from both sides: what a save writes, and what a later visit or a continued
// game reads back. Tests change the global state through G() or script statements, save directly
// or by entering another room, then read the ini files or step the game and look at its state.
// Leaving a room writes its file and game.ini as one save. Other tests write the files by hand to
// control what is read. The hooks that make a rename fail or end the process are globals, so a
// test that sets one has to put it back.
class Saves : public ::testing::Test {
 protected:
  void SetUp() override {
    game.database(fixture_database());
    // The twins share their place and sprite, so both map to the same section of the room's save
    // file.
    game.room_file("hall",
                   room("Hall", json::array({spot("a", 100, 100), spot("b", 300, 100),
                                             spot("twin1", 500, 100), spot("twin2", 500, 100)})));
    game.room_file("yard", room("Yard", json::array()));
    game.room_file("info", room("Info", json::array()));
    game.start();
  }
  platform::Ini ini_of(const std::string& file) {
    platform::Ini ini;
    // A file that does not load is reported as a failure, but the test goes on with whatever the
    // ini holds.
    EXPECT_TRUE(ini.load((game.data() / "save" / file).string()));
    return ini;
  }
  Game game;
};

TEST_F(Saves, GameIniHoldsTheProgressAsWritten) {
  G().KILLS = 3;
  G().KEY[2][0] = 1001;
  G().ITEMS[4][0] = 8;
  G().FASE[5] = 2;
  // 99 is the last index that is saved; the value set at 100 below must not reach the file.
  G().FASE[99] = 0.25;
  G().FASE[100] = 7;
  G().VARIABLE[0] = -3;
  Game_save("yard");
  platform::Ini ini = ini_of("game.ini");
  EXPECT_EQ(ini.read("GAME", "kills"), "3");
  EXPECT_EQ(ini.read("GAME", "room"), "yard");
  EXPECT_FALSE(ini.has("GAME", "volume"));
  // The slots are written in full, with -1 for an empty one, while FASE and VAR list just the
  // values that are not zero.
  EXPECT_EQ(ini.keys("KEYS").size(), 20u);
  EXPECT_EQ(ini.keys("ITEMS").size(), 20u);
  EXPECT_EQ(ini.read("KEYS", "2"), "1001");
  EXPECT_EQ(ini.read("KEYS", "3"), "-1");
  EXPECT_EQ(ini.read("ITEMS", "4"), "8");
  EXPECT_EQ(ini.keys("FASE"), (std::vector<std::string>{"5", "99"})) << "zeros and 100 left out";
  EXPECT_EQ(ini.read_number("FASE", "99", 0), 0.25);
  EXPECT_EQ(ini.keys("VAR"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(ini.read("VAR", "0"), "-3");
}

TEST_F(Saves, ContinuingReadsBackWhatWasSaved) {
  G().KILLS = 12;
  G().KEY[0][0] = 1001;
  G().KEY[1][0] = 50;
  G().ITEMS[3][0] = 8;
  G().ITEMS[9][0] = 11;
  for (int i = 0; i < 100; ++i) {
    // Every third value is zero and so is missing from the file, yet has to come back as zero; the
    // others have fractions, such as 2.5 at index 5.
    G().FASE[i] = i % 3 == 0 ? 0 : i * 0.5;
    G().VARIABLE[i] = -i;
  }
  // These are copies, taken before the live arrays are cleared below.
  const auto fase = G().FASE;
  const auto vars = G().VARIABLE;
  Game_save("yard");
  // The live state is wiped, so what is found after loading must come from the file.
  G().KILLS = 0;
  G().FASE = {};
  G().VARIABLE = {};
  for (auto& row : G().KEY) row[0] = -1;
  for (auto& row : G().ITEMS) row[0] = -1;
  Game_load();
  // The steps let the load and the change of room finish before anything is checked.
  game.step(3);
  EXPECT_EQ(G().KILLS, 12);
  EXPECT_EQ(game.c().ROOM.text(), "yard");
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(G().FASE[i], fase[i]) << i;
    EXPECT_EQ(G().VARIABLE[i], vars[i]) << i;
  }
  EXPECT_EQ(G().KEY[0][0].number(), 1001);
  EXPECT_EQ(G().KEY[1][0].number(), 50);
  EXPECT_EQ(G().ITEMS[3][0].number(), 8);
  EXPECT_EQ(G().ITEMS[9][0].number(), 11);
}

TEST_F(Saves, ANewSaveKeepsNoStaleKeys) {
  G().FASE[5] = 2;
  Game_save("yard");
  // A zero is left out of the file. Were the new save merged into the old one, the earlier 5=2
  // would survive and come back on loading.
  G().FASE[5] = 0;
  Game_save("yard");
  EXPECT_FALSE(ini_of("game.ini").has("FASE", "5"));
}

TEST_F(Saves, RoomIniHoldsEveryHotspotUnderItsIdentity) {
  game.enter("hall");
  // The hotspot is moved before the save to show that its section is still named after the place
  // where it started.
  game.run("obj=a,pos,120,130;obj=a,var,4;obj=b,visible,0;obj=b,image.index,2.5");
  game.run("obj=twin1,var,1;obj=twin2,var,2;obj=b,rotate,30");
  game.run("obj.create=OBJECT,50,60,other,made");
  game.step(1);
  Game_room_save();
  platform::Ini ini = ini_of("hall.ini");
  EXPECT_EQ(ini.read("ROOM", "name"), "hall");
  EXPECT_EQ(ini.read("ROOM", "visited"), "1");
  // The name holds the starting place 100,100, while the x and y inside the section hold the
  // current 120,130. A later visit can thus match the spot in the room file.
  const std::string a = "OBJECT,100,100,0,spr_box";
  EXPECT_EQ(ini.read(a, "x"), "120");
  EXPECT_EQ(ini.read(a, "y"), "130");
  EXPECT_EQ(ini.read(a, "z"), "0");
  EXPECT_EQ(ini.read(a, "v"), "1");
  EXPECT_EQ(ini.read(a, "VAR"), "4");
  EXPECT_TRUE(ini.has(a, "o"));
  const std::string b = "OBJECT,300,100,0,spr_box";
  EXPECT_EQ(ini.read(b, "v"), "0");
  EXPECT_EQ(ini.read(b, "i"), "2.5");
  EXPECT_EQ(ini.read(b, "i.a"), "1") << "one degree turned toward 30";
  // Both twins write to one section, so the 2 of the second replaces the 1 of the first.
  EXPECT_EQ(ini.read("OBJECT,500,100,0,spr_box", "VAR"), "2") << "the twin saved last wins";
  EXPECT_TRUE(ini.has("OBJECT,50,60,0,spr_other", "x")) << "created objects are saved too";
}

TEST_F(Saves, ARevisitReadsBackWhatWasSaved) {
  game.enter("hall");
  game.run("obj=a,pos,120,130;obj=a,var,4;obj=b,visible,0;obj=b,image.index,2.5");
  game.run("obj=twin1,var,1;obj=twin2,var,2;obj.create=OBJECT,50,60,other,made");
  // Leaving writes hall.ini, and the hall entered next is built from the room file and then takes
  // over the saved values.
  game.enter("yard");
  game.enter("hall");
  OBJECT* a = game.hotspot("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->x, 120);
  EXPECT_EQ(a->y, 130);
  EXPECT_EQ(a->VAR, 4);
  OBJECT* b = game.hotspot("b");
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->visible);
  EXPECT_EQ(b->image_index, 2.5);
  // twin1 had 1 before leaving; sharing a section with twin2 gives both of them 2.
  EXPECT_EQ(game.hotspot("twin1")->VAR, 2);
  EXPECT_EQ(game.hotspot("twin2")->VAR, 2);
  EXPECT_EQ(game.hotspot("made"), nullptr) << "no visit creates it again";
}

TEST_F(Saves, AFailedWriteKeepsThePreviousSave) {
  game.enter("hall");
  G().FASE[1] = 1;
  game.enter("yard");  // writes hall.ini
  game.enter("hall");  // writes game.ini
  const std::string game_before = read_text(game.data() / "save" / "game.ini");
  const std::string hall_before = read_text(game.data() / "save" / "hall.ini");
  // Both files would change if they were written: this move belongs in hall.ini, the flags below
  // in game.ini.
  game.run("obj=a,pos,700,700");
  G().FASE[1] = 0;
  G().FASE[2] = 5;
  platform::g_fail_rename_for_tests = true;
  game.log();
  game.enter("yard");
  // The switch is global and would make every later save in this process fail.
  platform::g_fail_rename_for_tests = false;
  EXPECT_EQ(read_text(game.data() / "save" / "game.ini"), game_before);
  EXPECT_EQ(read_text(game.data() / "save" / "hall.ini"), hall_before);
  // One message names both files, because they are committed together and fail together.
  EXPECT_TRUE(game.logged(
      "save [save/game.ini, save/hall.ini] failed (save/save.commit: the rename was made to fail); "
      "the previous save is kept"));
  // A temporary such as game.ini.tmp7 has the extension .tmp7 and the commit record has .commit,
  // so either would be caught here.
  for (const auto& e : fs::directory_iterator(game.data() / "save"))
    EXPECT_EQ(e.path().extension(), ".ini") << "left behind: " << e.path();
}

TEST_F(Saves, ContinuingPacksToolsFromSlotZero) {
  // The ids sit in slots 2, 7 and 9. The first two move to slots 0 and 1, and 777 gets no slot.
  write_text(game.data() / "save" / "game.ini",
             "[GAME]\nkills=4\nroom=yard\n[KEYS]\n2=1001\n7=50\n9=777\n");
  G().KEY[5][0] = 11;  // a tool of the game before continuing
  Game_load();
  game.step(3);
  EXPECT_EQ(G().KEY[0][0].number(), 1001);
  EXPECT_EQ(G().KEY[0][1].text(), "flashlight");
  EXPECT_EQ(G().KEY[1][0].number(), 50);
  EXPECT_EQ(G().KEY[1][4].text(), "a map");
  // This also covers slot 5, where the tool held before continuing must be gone, and slot 2, where
  // 777 would have landed.
  for (int i = 2; i < 20; ++i) EXPECT_EQ(G().KEY[i][0].number(), -1) << "slot " << i;
  EXPECT_EQ(game.c().flashlight, 0);
  EXPECT_TRUE(game.logged("command = item=global.add,1001")) << "through the inventory's statement";
  EXPECT_EQ(G().KILLS, 4);
  EXPECT_EQ(game.c().ROOM.text(), "yard");
}

TEST_F(Saves, ContinuingKeepsBoundItemsInTheirSlots) {
  // Three cases in one file: item 8 stays in its slot 4, item 7 is dropped because it is not
  // bound, and 999 is unknown.
  write_text(game.data() / "save" / "game.ini",
             "[GAME]\nroom=yard\nvolume=0.3\n[ITEMS]\n4=8\n5=7\n6=999\n[FASE]\n3=1\n[VAR]\n2=-4\n");
  // The file has no entry for 7, so loading must set it back to zero instead of leaving the old
  // game's value.
  G().FASE[7] = 1;
  Game_load();
  game.step(3);
  EXPECT_EQ(G().ITEMS[4][0].number(), 8);
  EXPECT_EQ(G().ITEMS[4][2].text(), "key");
  EXPECT_EQ(G().ITEMS[4][5].number(), 1);
  EXPECT_EQ(G().ITEMS[5][0].number(), -1) << "not bound: dropped by the room load";
  EXPECT_EQ(G().ITEMS[6][0].number(), -1) << "unknown to the database";
  EXPECT_EQ(G().FASE[3], 1);
  EXPECT_EQ(G().FASE[7], 0);
  EXPECT_EQ(G().VARIABLE[2], -4);
  // A volume found in the file is applied, although a save does not write one itself.
  EXPECT_EQ(G().VOLUME, 0.3);
}

// The default room is for a save without the key; a key present but empty names the room "",
// which the name check refuses like a missing room file.
TEST_F(Saves, TheRoomToContinueIn) {
  const struct {
    const char* game_ini;
    const char* named;  // what Game_continue_room gives
    const char* room;   // entered, or "" when the game ends
    const char* fatal;
  } cases[] = {
      {"[GAME]\nkills=1\n", "info", "info", ""},
      {"[GAME]\nkills=1\nroom=yard\n", "yard", "yard", ""},
      {"[GAME]\nkills=1\nroom=\n", "", "", "ERROR 31: Parser error"},
      {"[GAME]\nroom=../rooms/hall\n", "../rooms/hall", "", "ERROR 31: Parser error"},
  };
  for (const auto& c : cases) {
    write_text(game.data() / "save" / "game.ini", c.game_ini);
    game.restart();
    EXPECT_EQ(Game_continue_room(), c.named) << c.game_ini;
    game.run("game=continue");
    game.step(3);
    EXPECT_EQ(game.world().ended(), *c.fatal != 0) << c.game_ini;
    if (*c.fatal) {
      EXPECT_EQ(game.world().exit_message(), c.fatal) << c.game_ini;
      continue;
    }
    EXPECT_EQ(game.c().ROOM.text(), c.room) << c.game_ini;
    EXPECT_EQ(G().VOLUME, 1);
  }
}

TEST_F(Saves, AnUnvisitedRoomFileRestoresNothing) {
  // The section would move the hotspot to x=5, but visited=0 makes the room ignore it, and the
  // hotspot stays at 100.
  write_text(game.data() / "save" / "hall.ini",
             "[ROOM]\nvisited=0\n[OBJECT,100,100,0,spr_box]\nx=5\n");
  game.enter("hall");
  EXPECT_EQ(game.c().ROOM_VISITED, 0);
  EXPECT_EQ(game.c().FX, "title");
  ASSERT_NE(game.hotspot("b"), nullptr) << "no section, but nothing is removed";
  EXPECT_EQ(game.hotspot("a")->x, 100);
}

TEST_F(Saves, GarbageInARoomFileGivesDefaults) {
  // Broken lines are mixed with good ones: a key without a value, a value that is no number, a key
  // without an equals sign, headers without a closing bracket, and raw bytes. The good lines
  // between them must still count.
  write_text(game.data() / "save" / "hall.ini",
             "garbage line\n[ROOM]\nvisited=1\n=novalue\n[OBJECT,100,100,0,spr_box]\nx=\n"
             "y=abc\nVAR\n[OBJECT,100,100,0,spr_box]\nz=3\n[OBJECT,300,100,0,spr_box\n"
             "[broken\n\x01\x02\xff\n[OBJECT,500,100,0,spr_box]\nv=0\n");
  game.enter("hall");
  EXPECT_EQ(game.c().ROOM_VISITED, 1);
  OBJECT* a = game.hotspot("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->x, 100) << "a missing value keeps the current one";
  EXPECT_EQ(a->depth, 3) << "a repeated section merges";
  EXPECT_EQ(a->VAR, 0);
  // The room counts as visited, and there a hotspot without a section is taken as removed. In an
  // unvisited room the same hotspot stays.
  EXPECT_EQ(game.hotspot("b"), nullptr) << "a broken section header names no section";
  ASSERT_NE(game.hotspot("twin1"), nullptr);
  // The section after the garbage is read normally, so its v=0 hides the twin.
  EXPECT_FALSE(game.hotspot("twin1")->visible);
}

// --- a save is all or nothing ---

// The files of the save folder that are not save files.
std::vector<std::string> leftovers(const fs::path& save) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(save))
    if (e.path().extension() != ".ini") out.push_back(e.path().filename().string());
  return out;
}

// Counts the slots that hold the item instead of answering yes or no, so that an item held twice
// shows up as 2.
int held(int id) {
  int n = 0;
  // The null test comes first so that number() is not called on an empty cell; each match adds 1.
  for (const auto& row : G().ITEMS) n += !is_null(row[0]) && row[0].number() == id;
  return n;
}

// The key picked up in the hall and the hall left for the yard: a kill at any instant of that save,
// then a relaunch and Continue, finds the whole previous save (back in the hall, the key on its
// hook) or the whole new one (in the yard with the key; the hall without it) — never the key
// twice. The save has six steps: two temporaries, the commit record, two renames, the record gone.
class SaveKilled : public Saves, public ::testing::WithParamInterface<int> {};

TEST_P(SaveKilled, ContinueFindsTheWholeOldOrTheWholeNewSave) {
  const int steps = GetParam();
  game.enter("hall");
  game.enter("yard");
  game.enter("hall");  // the previous save: in the hall, nothing held
  // The pick-up changes the inventory and the hotspot, which are saved in different files. A save
  // written by halves would lose the key or double it.
  game.run("item=add,8;obj=a,visible,0;obj=a,var,1");
  G().FASE[3] = 1;
  ASSERT_EQ(held(8), 1);
  // The process ends itself after this many steps of the commit: 2 leaves both temporaries without
  // a record, 3 leaves the record with no rename done.
  platform::g_exit_after_commit_steps_for_tests = steps;
  // The statement runs in a child process, so the game in this process never makes the change of
  // room; what the child left on disk is the one trace of it.
  EXPECT_EXIT(game.enter("yard"), ::testing::ExitedWithCode(9), "");
  // Only the child has exited. Here the hook is still set and would end the test itself at the
  // next save.
  platform::g_exit_after_commit_steps_for_tests = -1;

  game.restart();
  // The clean-up happens while the game starts, so its messages are kept now for the checks at the
  // end.
  const std::vector<std::string> start_log = game.log();
  EXPECT_TRUE(leftovers(game.data() / "save").empty())
      << "after " << steps << ": " << ::testing::PrintToString(leftovers(game.data() / "save"));
  game.run("game=continue");
  game.step(3);
  // After 1 or 2 steps there is no record and the old save holds. From 3 on the new one holds,
  // even if the renames are still to be done.
  const bool whole_new = steps >= 3;  // committed once the record is written
  EXPECT_EQ(game.c().ROOM.text(), whole_new ? "yard" : "hall") << steps;
  EXPECT_EQ(G().FASE[3], whole_new ? 1 : 0) << steps;
  EXPECT_EQ(held(8), whole_new ? 1 : 0) << steps;
  // The new save continues in the yard, so the hall has to be entered to look at the hook; the old
  // save is already there.
  if (whole_new) game.enter("hall");
  ASSERT_NE(game.hotspot("a"), nullptr);
  EXPECT_EQ(game.hotspot("a")->visible, !whole_new) << steps;
  EXPECT_EQ(game.hotspot("a")->VAR, whole_new ? 1 : 0) << steps;
  EXPECT_LE(held(8), 1) << steps;

  auto said = [&](const std::string& text) {
    for (const auto& l : start_log)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  // Without a record the temporaries belong to no save and are removed at the start.
  EXPECT_EQ(said("save: removed [game.ini.tmp"), steps <= 2) << steps;
  // After 3 to 5 steps the record is still there and the start finishes the save. After 6 it is
  // gone and nothing is left to do.
  EXPECT_EQ(said("now in place"), steps >= 3 && steps <= 5) << steps;
}

// The browser's page fetches ahead the packages of the room Continue would enter, before any
// Continue or relaunch finishes the interrupted save: it must name the room of the last whole save,
// even while "save/game.ini" itself still holds the previous one.
TEST_P(SaveKilled, TheRoomToContinueInIsThatOfTheLastWholeSave) {
  const int steps = GetParam();
  EXPECT_EQ(Game_continue_room(), "") << "no save yet";
  game.enter("hall");
  game.enter("yard");
  game.enter("hall");
  ASSERT_EQ(Game_continue_room(), "hall");
  platform::g_exit_after_commit_steps_for_tests = steps;
  EXPECT_EXIT(game.enter("yard"), ::testing::ExitedWithCode(9), "");
  platform::g_exit_after_commit_steps_for_tests = -1;
  EXPECT_EQ(Game_continue_room(), steps >= 3 ? "yard" : "hall") << steps;
}

// The end of the range is excluded, so this gives 1 to 6, one test for each step of the commit.
INSTANTIATE_TEST_SUITE_P(Saves, SaveKilled, ::testing::Range(1, 7),
                         [](const auto& info) { return "after_" + std::to_string(info.param); });

// A folder standing where the hall's file goes: the save is committed but cannot be put in place.
// The log says so, Continue still finds the whole new save, and the next start finishes it once
// the folder is gone.
TEST_F(Saves, ASaveThatCannotBePutInPlaceIsReadThroughItsRecord) {
  game.enter("hall");
  // A file cannot be renamed over a folder, and the folder inside keeps this one from being empty.
  fs::create_directories(game.data() / "save" / "hall.ini" / "in_the_way");
  game.run("item=add,8;obj=a,visible,0");
  G().FASE[3] = 1;
  game.log();
  game.enter("yard");
  EXPECT_TRUE(
      game.logged("save [save/game.ini, save/hall.ini] written, not all in place yet "
                  "(save/hall.ini: Is a directory); the new save is read through "
                  "[save/save.commit]"));
  game.restart();
  EXPECT_TRUE(
      game.logged("save: the last save is not all in place (save/hall.ini: Is a directory)"));
  // hall.ini is still blocked here, so the game continues while the save is only partly in place.
  game.run("game=continue");
  game.step(3);
  EXPECT_EQ(game.c().ROOM.text(), "yard");
  EXPECT_EQ(G().FASE[3], 1);
  fs::remove_all(game.data() / "save" / "hall.ini");
  // With the folder gone, this start can do the rename that failed before and then drop the
  // record.
  game.restart();
  EXPECT_TRUE(game.logged("now in place"));
  EXPECT_TRUE(leftovers(game.data() / "save").empty());
  game.run("game=continue");
  game.step(3);
  EXPECT_EQ(held(8), 1);
  game.enter("hall");
  EXPECT_FALSE(game.hotspot("a")->visible);
  // Entering the hall again must not hand out the key a second time.
  EXPECT_EQ(held(8), 1);
}

// The temporary files of writes a crash cut short go at start-up: only our own temporary names,
// only in the save folder and beside the settings.
TEST_F(Saves, StaleTemporariesAreRemovedAtStartUp) {
  write_text(game.data() / "save" / "game.ini", "[GAME]\nroom=yard\n");
  // A file goes only if its name and its folder both fit: a temporary of an unknown file in the
  // save folder stays, as does one of hall.ini in the rooms folder.
  const struct {
    const char* file;
    bool removed;
  } cases[] = {{"save/game.ini.tmp4242", true}, {"save/hall.ini.tmp17", true},
               {"save/save.commit.tmp3", true}, {"config.ini.tmp99", true},
               {"save/notes.txt.tmp5", false},  {"db.r.tmp8", false},
               {"rooms/hall.ini.tmp2", false},  {"save/game.ini", false}};
  // save/game.ini already exists and keeps its real content; the others are made here.
  for (const auto& c : cases)
    if (!fs::exists(game.data() / c.file)) write_text(game.data() / c.file, "x");
  game.log();
  game.restart();
  const std::vector<std::string> lines = game.log();
  for (const auto& c : cases) {
    EXPECT_EQ(fs::exists(game.data() / c.file), !c.removed) << c.file;
    if (!c.removed) continue;
    const std::string name = fs::path(c.file).filename().string();
    // The log names the file without its folder, as in "removed [game.ini.tmp4242]".
    EXPECT_NE(
        std::find_if(lines.begin(), lines.end(),
                     [&](const auto& l) { return l.find("removed [" + name + "]") != l.npos; }),
        lines.end())
        << c.file;
  }
}

}  // namespace
}  // namespace gloam::testing
