// The saved game: what "save/game.ini" and "save/<ROOM>.ini" hold, that they read back as
// written, that a failed write keeps the previous save, and continuing a game.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "rooms/game_fixture.h"
#include "rooms/rooms.h"

namespace gloam::testing {
namespace {

class Saves : public ::testing::Test {
 protected:
  void SetUp() override {
    game.database(fixture_database());
    game.room_file("hall",
                   room("Hall", json::array({spot("a", 100, 100), spot("b", 300, 100),
                                             spot("twin1", 500, 100), spot("twin2", 500, 100)})));
    game.room_file("yard", room("Yard", json::array()));
    game.room_file("info", room("Info", json::array()));
    game.start();
  }
  platform::Ini ini_of(const std::string& file) {
    platform::Ini ini;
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
  G().FASE[99] = 0.25;
  G().FASE[100] = 7;
  G().VARIABLE[0] = -3;
  Game_save("yard");
  platform::Ini ini = ini_of("game.ini");
  EXPECT_EQ(ini.read("GAME", "kills"), "3");
  EXPECT_EQ(ini.read("GAME", "room"), "yard");
  EXPECT_FALSE(ini.has("GAME", "volume"));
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
    G().FASE[i] = i % 3 == 0 ? 0 : i * 0.5;
    G().VARIABLE[i] = -i;
  }
  const auto fase = G().FASE;
  const auto vars = G().VARIABLE;
  Game_save("yard");
  G().KILLS = 0;
  G().FASE = {};
  G().VARIABLE = {};
  for (auto& row : G().KEY) row[0] = -1;
  for (auto& row : G().ITEMS) row[0] = -1;
  Game_load();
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
  G().FASE[5] = 0;
  Game_save("yard");
  EXPECT_FALSE(ini_of("game.ini").has("FASE", "5"));
}

TEST_F(Saves, RoomIniHoldsEveryHotspotUnderItsIdentity) {
  game.enter("hall");
  game.run("obj=a,pos,120,130;obj=a,var,4;obj=b,visible,0;obj=b,image.index,2.5");
  game.run("obj=twin1,var,1;obj=twin2,var,2;obj=b,rotate,30");
  game.run("obj.create=OBJECT,50,60,other,made");
  game.step(1);
  Game_room_save();
  platform::Ini ini = ini_of("hall.ini");
  EXPECT_EQ(ini.read("ROOM", "name"), "hall");
  EXPECT_EQ(ini.read("ROOM", "visited"), "1");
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
  EXPECT_EQ(ini.read("OBJECT,500,100,0,spr_box", "VAR"), "2") << "the twin saved last wins";
  EXPECT_TRUE(ini.has("OBJECT,50,60,0,spr_other", "x")) << "created objects are saved too";
}

TEST_F(Saves, ARevisitReadsBackWhatWasSaved) {
  game.enter("hall");
  game.run("obj=a,pos,120,130;obj=a,var,4;obj=b,visible,0;obj=b,image.index,2.5");
  game.run("obj=twin1,var,1;obj=twin2,var,2;obj.create=OBJECT,50,60,other,made");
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
  game.run("obj=a,pos,700,700");
  G().FASE[1] = 0;
  G().FASE[2] = 5;
  platform::g_fail_rename_for_tests = true;
  game.log();
  game.enter("yard");
  platform::g_fail_rename_for_tests = false;
  EXPECT_EQ(read_text(game.data() / "save" / "game.ini"), game_before);
  EXPECT_EQ(read_text(game.data() / "save" / "hall.ini"), hall_before);
  EXPECT_TRUE(game.logged("the previous save is kept"));
  for (const auto& e : fs::directory_iterator(game.data() / "save"))
    EXPECT_EQ(e.path().extension(), ".ini") << "left behind: " << e.path();
}

TEST_F(Saves, ContinuingPacksToolsFromSlotZero) {
  write_text(game.data() / "save" / "game.ini",
             "[GAME]\nkills=4\nroom=yard\n[KEYS]\n2=1001\n7=50\n9=777\n");
  G().KEY[5][0] = 11;  // a tool of the game before continuing
  Game_load();
  game.step(3);
  EXPECT_EQ(G().KEY[0][0].number(), 1001);
  EXPECT_EQ(G().KEY[0][1].text(), "flashlight");
  EXPECT_EQ(G().KEY[1][0].number(), 50);
  EXPECT_EQ(G().KEY[1][4].text(), "a map");
  for (int i = 2; i < 20; ++i) EXPECT_EQ(G().KEY[i][0].number(), -1) << "slot " << i;
  EXPECT_EQ(game.c().flashlight, 0);
  EXPECT_TRUE(game.logged("command = item=global.add,1001")) << "through the inventory's statement";
  EXPECT_EQ(G().KILLS, 4);
  EXPECT_EQ(game.c().ROOM.text(), "yard");
}

TEST_F(Saves, ContinuingKeepsBoundItemsInTheirSlots) {
  write_text(game.data() / "save" / "game.ini",
             "[GAME]\nroom=yard\nvolume=0.3\n[ITEMS]\n4=8\n5=7\n6=999\n[FASE]\n3=1\n[VAR]\n2=-4\n");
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
  EXPECT_EQ(G().VOLUME, 0.3);
}

TEST_F(Saves, ContinuingWithoutARoomEntersInfo) {
  write_text(game.data() / "save" / "game.ini", "[GAME]\nkills=1\n");
  Game_load();
  game.step(3);
  EXPECT_EQ(game.c().ROOM.text(), "info");
  EXPECT_EQ(G().VOLUME, 1);
}

TEST_F(Saves, AnEditedSaveCannotNameAFileOutsideTheGame) {
  write_text(game.data() / "save" / "game.ini", "[GAME]\nroom=../rooms/hall\n");
  Game_load();
  game.step(2);
  EXPECT_TRUE(game.world().ended());
  EXPECT_EQ(game.world().exit_message(), "ERROR 31: Parser error");
}

TEST_F(Saves, AnUnvisitedRoomFileRestoresNothing) {
  write_text(game.data() / "save" / "hall.ini",
             "[ROOM]\nvisited=0\n[OBJECT,100,100,0,spr_box]\nx=5\n");
  game.enter("hall");
  EXPECT_EQ(game.c().ROOM_VISITED, 0);
  EXPECT_EQ(game.c().FX, "title");
  ASSERT_NE(game.hotspot("b"), nullptr) << "no section, but nothing is removed";
  EXPECT_EQ(game.hotspot("a")->x, 100);
}

TEST_F(Saves, GarbageInARoomFileGivesDefaults) {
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
  EXPECT_EQ(game.hotspot("b"), nullptr) << "a broken section header names no section";
  ASSERT_NE(game.hotspot("twin1"), nullptr);
  EXPECT_FALSE(game.hotspot("twin1")->visible);
}

}  // namespace
}  // namespace gloam::testing
