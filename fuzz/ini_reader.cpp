// Fuzzes the INI reader with the files a player can edit or a crash can damage (save/game.ini,
// save/<ROOM>.ini): any bytes must parse without a crash, every value must read back as text and
// as a number the way the saves read it, and writing what was read must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace {

// The keys the saved-game readers ask every section for.
constexpr const char* SAVE_KEYS[] = {"x",     "y",    "z",      "v",       "i",
                                     "i.a",   "VAR",  "o",      "visited", "name",
                                     "kills", "room", "volume", "0",       "99"};

void read_like_the_saves(const gloam::platform::Ini& ini) {
  for (const std::string& section : ini.sections()) {
    for (const char* key : SAVE_KEYS) {
      (void)ini.read_number(section, key, -1);
      (void)ini.read(section, key, "");
    }
    for (const std::string& key : ini.keys(section))
      if (!ini.has(section, key)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gloam::platform::Ini ini;
  ini.parse(std::string(reinterpret_cast<const char*>(data), size));
  read_like_the_saves(ini);
  const std::string once = ini.text();
  gloam::platform::Ini again;
  again.parse(once);
  if (again.text() != once) std::abort();
  return 0;
}
