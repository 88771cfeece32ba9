// Fuzzes the saved game as a player's folder may hold it after an editor, a crash or a bad disk:
// the input is "save/game.ini", then (after a line "%%") the state file of the room it names.
// The game continues from them, is played a little, leaves the room (writing both files again
// from what it restored) and continues once more from what it wrote.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "harness.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// A room of the demo to leave to, and the room that is used when the save names none the game
// could have written.
constexpr const char* OTHER_ROOM = "corridor";
constexpr const char* FALLBACK_ROOM = "ward";

bool plain_room_name(const std::string& name) {
  if (name.empty() || name.size() > 40) return false;
  for (const char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gloam::fuzz::GameData& s = gloam::fuzz::game_data();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find("\n%%\n");
  const std::string_view game_ini = input.substr(0, cut);
  const std::string_view room_ini = cut == std::string_view::npos ? "" : input.substr(cut + 4);

  gloam::platform::Ini ini;
  ini.parse(std::string(game_ini));
  std::string room = ini.read("GAME", "room", FALLBACK_ROOM);
  if (!plain_room_name(room)) room = FALLBACK_ROOM;
  const fs::path save = fs::path(s.dir) / "save";
  gloam::fuzz::write_file(save / "game.ini", game_ini);
  if (cut != std::string_view::npos) gloam::fuzz::write_file(save / (room + ".ini"), room_ini);

  {
    gloam::fuzz::InDataFolder in_data(s);
    gloam::replay::Session session(gloam::fuzz::session_options(s));
    if (session.start()) {
      const std::string leave = room == OTHER_ROOM ? FALLBACK_ROOM : OTHER_ROOM;
      gloam::fuzz::play(session, "run game=continue\nstep 120\nmouse 960 540\nclick\nstep 20\n") &&
          gloam::fuzz::play(session, "run room=" + leave + "\nstep 60\n") &&
          gloam::fuzz::play(session, "run game=continue\nstep 60\n");
    }
  }
  gloam::fuzz::forget_written_files(s);
  s.sink.str("");
  return 0;
}
