// Fuzzes TRIGGER: any text is decided as a hotspot, with objects, flags and a marker around.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/script/fixture.h"

namespace {

gloam::test::ScriptWorld& fuzz_world() {
  static gloam::test::ScriptWorld* w = [] {
    auto* world = new gloam::test::ScriptWorld();
    world->object("lamp", "OBJECT,5,5,0,spr_lamp")->image_index = 2.7;
    world->world->create("oPlayer", 0, 0);
    gloam::G().FASE[3] = 1;
    gloam::G().VARIABLE[4] = 2;
    return world;
  }();
  return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gloam::test::ScriptWorld& w = fuzz_world();
  std::string text(reinterpret_cast<const char*>(data), size);
  int r = gloam::TRIGGER(w.ctl, text);
  if (r != 0 && r != 1) __builtin_trap();
  gloam::TRIGGER(w.ctl, gloam::Value(text));
  return 0;
}
