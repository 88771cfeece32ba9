// Rooms written as fixture content and played through gloam-replay: the shared fixture of the
// room tests that drive the game from an input script.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "rooms/game_fixture.h"
#include "support/replay_harness.h"

namespace gloam::testing {

class RoomReplay : public ::testing::Test {
 protected:
  void SetUp() override { write_fixture_assets(assets.path()); }
  // Writes the room file `rooms/<name>.json` into the fixture's content.
  void content(const std::string& name, const json& room) {
    ASSERT_TRUE(data.content("rooms/" + name + ".json", room.dump(1)));
  }
  // Plays the script on the fixture's content and assets; a run that fails is reported.
  test::ReplayResult play(const std::string& script) {
    test::ReplayResult r =
        test::run_replay(script, {.data = data.path(), .assets = assets.path()});
    EXPECT_EQ(r.exit_code, 0) << r.describe();
    return r;
  }
  test::FixtureData data;
  test::TempDir assets{"gloam-rooms"};
};

}  // namespace gloam::testing
