// Fuzzes the saved game and the settings as a player's folder may hold them after an editor, a
// crash or a bad disk: the input is "save/game.ini", then (after a line "%%") the state file of
// the room it names, then (after another "%%") "config.ini". The game starts on the settings,
// continues from the save, is played a little, leaves the room (writing both files again from
// what it restored), continues once more from what it wrote, and goes through the settings room,
// writing the settings back.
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
  std::string_view room_ini = cut == std::string_view::npos ? "" : input.substr(cut + 4);
  const size_t cut2 = room_ini.find("\n%%\n");
  const std::string_view config_ini =
      cut2 == std::string_view::npos ? "" : room_ini.substr(cut2 + 4);
  room_ini = room_ini.substr(0, cut2);

  gloam::platform::Ini ini;
  ini.parse(std::string(game_ini));
  std::string room = ini.read("GAME", "room", FALLBACK_ROOM);
  if (!plain_room_name(room)) room = FALLBACK_ROOM;
  const fs::path save = fs::path(s.dir) / "save";
  gloam::fuzz::write_file(save / "game.ini", game_ini);
  if (cut != std::string_view::npos) gloam::fuzz::write_file(save / (room + ".ini"), room_ini);
  if (cut2 != std::string_view::npos)
    gloam::fuzz::write_file(fs::path(s.dir) / "config.ini", config_ini);

  {
    gloam::fuzz::InDataFolder in_data(s);
    gloam::replay::Session session(gloam::fuzz::session_options(s));
    if (session.start()) {
      const std::string leave = room == OTHER_ROOM ? FALLBACK_ROOM : OTHER_ROOM;
      gloam::fuzz::play(session, "run game=continue\nstep 120\nmouse 960 540\nclick\nstep 20\n") &&
          gloam::fuzz::play(session, "run room=" + leave + "\nstep 60\n") &&
          gloam::fuzz::play(session, "run game=continue\nstep 60\n") &&
          gloam::fuzz::play(session,
                            "run game=setting\nstep 30\nmouse 960 540\nclick\nstep 5\n"
                            "mouse 700 700\nclick\nstep 5\nrun setting=save\nrun game=back\n"
                            "step 10\n");
    }
  }
  gloam::fuzz::forget_written_files(s);
  s.sink.str("");
  return 0;
}
