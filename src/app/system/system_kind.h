// The controller kind SYSTEM: the controller's fields plus handlers that run the controller's own
// work and the subsystems' hooks (controller/hooks.h) in the game's order.
#pragma once

#include "controller/state.h"

namespace gloam {

// The controller draws among the room's instances at this depth: instances behind it are covered
// by its film noise, darkness and inventory screen; the inventory's buttons sit one in front.
constexpr double CONTROLLER_DEPTH = -10000;

class SYSTEM : public ControllerState {
 public:
  void on_create() override;
  void on_destroy() override;
  void on_room_start() override;
  void on_alarm(int slot) override;
  void on_step() override;
  void on_draw() override;
  void on_draw_end() override;
  void on_draw_screen() override;
  void on_global_press(rt::Button b) override;
  void on_global_release(rt::Button b) override;
  void on_global_wheel(int notches) override;
  void on_question(int id, int status) override;
};

// Registers SYSTEM with the kind registry (once).
void register_system_kind();

}  // namespace gloam
