// The global tables, the controller pointer and the sparse table: the state every subsystem
// reaches, kept apart from the controller kind so content code links without the runtime.
#include "controller/state.h"

namespace gloam {
namespace {
ControllerState* g_controller = nullptr;
}  // namespace

Value Table2D::get(int row, int col) const {
  auto it = cells_.find({row, col});
  return it == cells_.end() ? Value(-1) : it->second;
}

Globals& G() {
  static Globals g;
  return g;
}

std::string& os_type() {
  static std::string os = "desktop";
  return os;
}

ControllerState* controller() {
  return g_controller;
}
void set_controller(ControllerState* c) {
  g_controller = c;
}

}  // namespace gloam
