#include "puzzles/puzzles.h"
#include "runtime/kinds.h"

namespace gloam {

// The three puzzle hotspots derive from OBJECT, which the scene registers first.
void install_puzzles() {
  rt::register_kind_of<oKey>("oKey", "");
  rt::register_kind_of<oKeypad>("oKeypad", "OBJECT");
  rt::register_kind_of<oWaterRoomPanel>("oWaterRoomPanel", "OBJECT");
  rt::register_kind_of<oLight>("oLight", "OBJECT");
}

}  // namespace gloam
