// Fuzzes COMMAND: any text runs as a hotspot, then the world steps through what it left pending
// (waits, timers, effects and their continuations).
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/script/fixture.h"

namespace {

gloam::test::ScriptWorld& fuzz_world() {
  static gloam::test::ScriptWorld* w = new gloam::test::ScriptWorld();
  return *w;
}

// Everything an input may have left behind goes before the next one.
void reset(gloam::test::ScriptWorld& w) {
  w.ctl->reset_fields();
  w.ctl->alarm.fill(-1);
  for (gloam::rt::Instance* i : w.world->instances("OBJECT")) w.world->destroy(i);
  w.world->view_x = w.world->view_y = 0;
  gloam::test::probes().clear();
  w.log();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gloam::test::ScriptWorld& w = fuzz_world();
  std::string text(reinterpret_cast<const char*>(data), size);
  gloam::test::TestObject* self = w.object("fuzz", "OBJECT,100,100,0,");
  gloam::COMMAND(self, text);
  w.steps(3);
  w.ctl->alarm[1] = w.ctl->alarm[1] > 0 ? 1 : -1;  // let a pending wait resume now
  w.ctl->alarm[6] = w.ctl->alarm[6] > 0 ? 1 : -1;
  w.steps(2);
  reset(w);
  return 0;
}
