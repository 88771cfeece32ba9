// The disk failing under the saves and the settings: a disk that fills up part-way through a
// write, and a save folder the game cannot write into. The last good save and settings survive
// every one, the log says why, and the next save on a working disk succeeds.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/files.h"
#include "rooms/game_fixture.h"
#include "rooms/rooms.h"

namespace gloam::testing {
namespace {

// While it lives, no file this process writes grows past `bytes`: writes stop part-way as on a
// full disk (the system says "File too large" where a full disk says "No space left on device").
class DiskFull {
 public:
  explicit DiskFull(rlim_t bytes) {
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~DiskFull() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  DiskFull(const DiskFull&) = delete;
  DiskFull& operator=(const DiskFull&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

// The files of a folder that are not `.ini` files: temporaries or records a failed write left.
std::vector<std::string> leftovers(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() != ".ini") out.push_back(e.path().filename().string());
  return out;
}

class DiskFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    game.database(fixture_database());
    // Enough hotspots that the hall's file is longer than the game's.
    json spots = json::array({spot("a", 100, 100)});
    for (int i = 1; i <= 8; ++i) spots.push_back(spot("s" + std::to_string(i), 100 * i, 400));
    game.room_file("hall", room("Hall", spots));
    game.room_file("yard", room("Yard", json::array()));
    game.room_file("info", room("Info", json::array()));
    game.start();
    // A good save to lose: the hall left once, then entered again from the yard.
    game.enter("hall");
    game.enter("yard");
    game.enter("hall");
    game_before = read_text(game.data() / "save" / "game.ini");
    hall_before = read_text(game.data() / "save" / "hall.ini");
    ASSERT_NE(game_before, "");
    ASSERT_NE(hall_before, "");
    // What the next save would change.
    game.run("obj=a,pos,700,700");
    G().FASE[2] = 5;
    game.log();
  }
  Game game;
  std::string game_before, hall_before;
};

// The disk fills before anything fits, part-way through the first file, and part-way through
// the second: none leaves a half-written save, and the save after the disk is freed is whole.
TEST_F(DiskFaults, ADiskFullPartWayKeepsThePreviousSave) {
  ASSERT_GT(hall_before.size(), game_before.size() + 20);
  const struct {
    rlim_t bytes;
    const char* stops_at;
  } cases[] = {
      {0, "save/game.ini"},
      {40, "save/game.ini"},
      {game_before.size() + 20, "save/hall.ini"},
  };
  for (const auto& c : cases) {
    game_before = read_text(game.data() / "save" / "game.ini");
    {
      DiskFull full(c.bytes);
      game.enter("yard");
    }
    EXPECT_TRUE(game.logged("save [save/game.ini, save/hall.ini] failed (" +
                            std::string(c.stops_at) +
                            ": File too large); the previous save is kept"))
        << c.bytes;
    EXPECT_EQ(read_text(game.data() / "save" / "game.ini"), game_before) << c.bytes;
    EXPECT_EQ(read_text(game.data() / "save" / "hall.ini"), hall_before) << c.bytes;
    EXPECT_TRUE(leftovers(game.data() / "save").empty())
        << c.bytes << ": " << ::testing::PrintToString(leftovers(game.data() / "save"));
    game.enter("hall");  // back for the next case; entering from the yard writes no hall file
    game.run("obj=a,pos,700,700");
  }
  game.enter("yard");
  EXPECT_NE(read_text(game.data() / "save" / "hall.ini"), hall_before);
  platform::Ini saved;
  ASSERT_TRUE(saved.load((game.data() / "save" / "game.ini").string()));
  EXPECT_EQ(saved.read("GAME", "room"), "yard");
  EXPECT_EQ(saved.read("FASE", "2"), "5");
}

// The settings keep their last good file when the disk fills while they are written.
TEST_F(DiskFaults, ADiskFullKeepsTheSettings) {
  game.run("setting=save");
  const std::string before = read_text(game.data() / "config.ini");
  ASSERT_NE(before, "");
  G().VOLUME = 0.25;
  {
    DiskFull full(10);
    game.run("setting=save");
  }
  EXPECT_TRUE(game.logged("config: [config.ini] can't be written (File too large)"));
  EXPECT_EQ(read_text(game.data() / "config.ini"), before);
  for (const auto& e : fs::directory_iterator(game.data()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A save folder the game cannot write into: a file standing where the folder goes, or a folder
// without write permission. Nothing is saved, the game goes on, and the log says why.
TEST_F(DiskFaults, ASaveFolderThatCannotBeWrittenKeepsTheGameGoing) {
  const fs::path save = game.data() / "save";
  const struct {
    const char* name;
    void (*make)(const fs::path&);
    void (*undo)(const fs::path&);
  } cases[] = {
      {"a file in the folder's place",
       [](const fs::path& dir) {
         fs::remove_all(dir);
         write_text(dir, "not a folder");
       },
       [](const fs::path& dir) { fs::remove(dir); }},
      {"a read-only folder",
       [](const fs::path& dir) {
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
       },
       [](const fs::path& dir) { fs::permissions(dir, fs::perms::owner_all); }},
  };
  for (const auto& c : cases) {
    c.make(save);
    if (fs::is_directory(save) && ::access(save.c_str(), W_OK) == 0) {
      c.undo(save);
      std::printf("[ note ] %s: skipped, this user may write anywhere\n", c.name);
      continue;
    }
    game.log();
    game.enter("yard");
    EXPECT_TRUE(game.logged("save [save/game.ini, save/hall.ini] failed (")) << c.name;
    EXPECT_FALSE(game.world().ended()) << c.name;
    EXPECT_EQ(game.c().ROOM.text(), "yard") << c.name;
    c.undo(save);
    game.enter("hall");
  }
}

// A save cut short (copied off a full card, or by a crash of another program): Continue goes on
// with what the file still holds and the defaults for the rest.
TEST_F(DiskFaults, ACutShortSaveContinuesWithWhatItHolds) {
  G().KILLS = 4;
  game.enter("yard");
  const std::string whole = read_text(game.data() / "save" / "game.ini");
  const auto upto = [&](const std::string& text) { return whole.substr(0, whole.find(text)); };
  const struct {
    std::string kept;
    double kills, fase2;
  } cases[] = {
      {whole, 4, 5},
      {upto("[FASE]") + "[FASE]\n2=", 4, 0},
      {upto("[FASE]") + "[FA", 4, 0},
      {upto("[KEYS]") + "[KEYS]\n0=-", 4, 0},
      {upto("kills=") + "kil", 0, 0},
  };
  for (const auto& c : cases) {
    write_text(game.data() / "save" / "game.ini", c.kept);
    game.restart();
    game.run("game=continue");
    game.step(3);
    ASSERT_FALSE(game.world().ended()) << c.kept;
    EXPECT_EQ(game.c().ROOM.text(), c.kills == 0 ? "info" : "yard") << c.kept;
    EXPECT_EQ(G().KILLS, c.kills) << c.kept;
    EXPECT_EQ(G().FASE[2], c.fase2) << c.kept;
  }
}

}  // namespace
}  // namespace gloam::testing
