// Fuzzes a room file: the input is the plain JSON of "rooms/fuzz.r" (scrambled here as the build
// scrambles content, so the fuzzer works on the room's keys and objects rather than on the
// scrambling). The game enters the room, steps it, clicks on every hotspot population made,
// leaves it (writing its state file) and enters it again, so the state file is read back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"
#include "runtime/world.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t CLICKS_PER_VISIT = 12;

// Clicks on the middle of every instance that has a box (hotspots, navigation arrows, buttons),
// as a player trying everything would; stops when the game ends.
bool click_everything(gloam::replay::Session& session) {
  std::vector<std::string> points;
  for (gloam::rt::Instance* i : session.world().instances()) {
    gloam::rt::BBox box;
    if (points.size() >= CLICKS_PER_VISIT || !session.world().bbox(*i, box)) continue;
    const double x = std::clamp((box.left + box.right) / 2, -1e6, 1e6);
    const double y = std::clamp((box.top + box.bottom) / 2, -1e6, 1e6);
    points.push_back("mouse-room " + std::to_string(x) + " " + std::to_string(y) +
                     "\nclick\nstep 10\n");
  }
  for (const std::string& p : points)
    if (!gloam::fuzz::play(session, p)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gloam::fuzz::GameData& s = gloam::fuzz::game_data();
  const std::string_view plain(reinterpret_cast<const char*>(data), size);
  gloam::fuzz::write_file(fs::path(s.dir) / "rooms" / "fuzz.r", gloam::fuzz::as_content_file(plain));

  {
    gloam::fuzz::InDataFolder in_data(s);
    gloam::replay::Session session(gloam::fuzz::session_options(s));
    if (session.start()) {
      gloam::fuzz::play(session, "run room=ward\nstep 30\nrun room=fuzz\nstep 120\n") &&
          click_everything(session) &&
          gloam::fuzz::play(session, "step 30\nrun room=ward\nstep 30\nrun room=fuzz\nstep 60\n") &&
          click_everything(session);
    }
  }
  gloam::fuzz::forget_written_files(s);
  s.sink.str("");
  return 0;
}
