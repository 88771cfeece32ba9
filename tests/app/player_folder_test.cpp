// The player's folder for saves and settings, the one-time copy of saves from the game's data
// folder where earlier versions kept them, and content read from a folder of its own.
#include "app/common/player_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "content/reader.h"
#include "content/scramble.h"
#include "inventory/inventory_fixture.h"
#include "support/temp_dir.h"

namespace gloam {
namespace {

namespace fs = std::filesystem;
using invtest::json;

TEST(PlayerFolder, FollowsXdgDataHomeElseHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* folder;
  };
  const Case cases[] = {
      {"/data/me", "/home/me", "/data/me/gloam"},
      {"/data/me/", "/home/me", "/data/me/gloam"},
      {nullptr, "/home/me", "/home/me/.local/share/gloam"},
      {"", "/home/me", "/home/me/.local/share/gloam"},          // empty counts as unset
      {"relative/dir", "/home/me", "/home/me/.local/share/gloam"},  // so does a relative one
      {nullptr, nullptr, ""},
      {nullptr, "not/absolute", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::xdg_player_folder(c.xdg, c.home), c.folder)
        << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
}

class Migration : public ::testing::Test {
 protected:
  test::TempDir old_place, home;
  std::string player() const { return home / "gloam"; }
  void prepare() {
    std::string error;
    ASSERT_TRUE(app::prepare_player_folder(player(), old_place.path(), error)) << error;
  }
};

TEST_F(Migration, CopiesTheOldSavesAndSettingsOnceAndKeepsThem) {
  old_place.write("save/game.ini", "[GAME]\nroom=ward\n");
  old_place.write("save/ward.ini", "[ROOM]\nvisited=1\n");
  old_place.write("config.ini", "[CONFIG]\nvolume=0.3\n");
  old_place.write("db.r", "content stays");
  prepare();
  EXPECT_EQ(home.read("gloam/save/game.ini"), "[GAME]\nroom=ward\n");
  EXPECT_EQ(home.read("gloam/save/ward.ini"), "[ROOM]\nvisited=1\n");
  EXPECT_EQ(home.read("gloam/config.ini"), "[CONFIG]\nvolume=0.3\n");
  EXPECT_FALSE(fs::exists(home / "gloam/db.r")) << "content is not a player's file";
  EXPECT_FALSE(fs::exists(home / "gloam/save.part"));
  EXPECT_EQ(old_place.read("save/game.ini"), "[GAME]\nroom=ward\n") << "the old save is kept";

  // Played on: the player's folder has its own files now, and the old ones never come back.
  home.write("gloam/save/game.ini", "[GAME]\nroom=cellar\n");
  fs::remove(home / "gloam/config.ini");
  prepare();
  EXPECT_EQ(home.read("gloam/save/game.ini"), "[GAME]\nroom=cellar\n");
  EXPECT_FALSE(fs::exists(home / "gloam/config.ini"));
}

TEST_F(Migration, NothingToMoveMakesAnEmptyFolder) {
  prepare();
  EXPECT_TRUE(fs::is_directory(player()));
  EXPECT_TRUE(fs::is_empty(player()));
}

TEST_F(Migration, AFolderThatCannotBeMadeIsReported) {
  home.write("gloam", "a file where the folder should be");
  std::string error;
  EXPECT_FALSE(app::prepare_player_folder(player(), old_place.path(), error));
  EXPECT_NE(error.find(player()), std::string::npos);
}

// The game reads its content from the built data folder while the player's folder is the
// working directory; an absolute path is read as it stands.
TEST(ContentFolder, RelativeContentPathsReadFromIt) {
  test::TempDir content, elsewhere;
  const std::string file = content.write("rooms/hall.r", encrypt(R"({"name": "Hall"})", CONTENT_KEY));
  Tree tree;
  set_content_folder(elsewhere.path());
  EXPECT_FALSE(JSON("rooms/hall.r", tree));
  EXPECT_TRUE(JSON(file, tree));
  set_content_folder(content.path());
  ASSERT_TRUE(JSON("rooms/hall.r", tree));
  EXPECT_EQ(tree["name"], "Hall");
  set_content_folder("");
}

// The game as it is laid out for a player: content (rooms, dialogs, the database) from the content
// folder, the saves in the working directory, which is another folder.
TEST(ContentFolder, RoomsAndDialogsComeFromItAndSavesGoToThePlayersFolder) {
  invtest::Game game;  // its data folder holds the content and is the working directory
  const fs::path content = fs::current_path();
  game.room_file("hall", invtest::room("Hall", json::array(), {{"command", "fase=3,1"}}));
  game.room_file("yard", invtest::room("Yard", json::array()));
  invtest::write_content(content / "dialogs", "hall",
                         {{"nodes", {{{"id", 1}, {"text", "Someone was here."}}}}});
  test::TempDir player;
  set_content_folder(content.string());
  fs::current_path(player.path());
  game.start();
  game.enter("hall");
  game.step(3);
  EXPECT_TRUE(game.c().ROOM_DIALOG_loaded) << "the room's dialog file was found";
  game.enter("yard");
  EXPECT_TRUE(fs::exists(player / "save/hall.ini")) << "the room left is saved with the player";
  EXPECT_FALSE(fs::exists(content / "save"));
  set_content_folder("");
  fs::current_path(content);
}

}  // namespace
}  // namespace gloam
