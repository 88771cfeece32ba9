#include "app/system/system_kind.h"

#include "controller/hooks.h"
#include "controller/startup.h"
#include "runtime/kinds.h"
#include "runtime/world.h"

namespace gloam {
namespace {

// The interface — the bottom HUD, and in draw-end the HUD with the cursor and everything over it
// (the title splash, the effect overlay, the countdown) — is drawn over the frame's final pass,
// so the film grain, the vignette and the high contrast never dim it; a fade still covers it.
void run_interface_phase(Phase p) {
  platform::Renderer* r = rt::has_world() ? rt::world().services().renderer : nullptr;
  if (r) r->set_layer(platform::Layer::Interface);
  run_phase(p);
  if (r) r->set_layer(platform::Layer::World);
}

}  // namespace

void SYSTEM::on_create() {
  depth = CONTROLLER_DEPTH;
  controller_create(*this);
}

void SYSTEM::on_destroy() {
  controller_destroy(*this);
}

void SYSTEM::on_room_start() {
  run_room_start();
}

void SYSTEM::on_alarm(int slot) {
  run_alarm(slot);
}

void SYSTEM::on_step() {
  controller_bookkeeping(*this);
  run_step_phases();
}

// The controller's own sprite is the cursor, drawn by the HUD in draw-end, not here.
void SYSTEM::on_draw() {
  for (Phase p : {Phase::DrawNoise, Phase::DrawDarkness, Phase::DrawInventory}) run_phase(p);
  run_interface_phase(Phase::DrawHud);
}

void SYSTEM::on_draw_end() {
  run_phase(Phase::DrawEndDialog);
  // The splash belongs to the title room and the HUD to the play room; in the title room the
  // HUD phase draws only the cursor, and the splash fades out over it.
  for (Phase p : {Phase::DrawEndHud, Phase::DrawEndTitleSplash, Phase::DrawEndEffects,
                  Phase::DrawEndTimer})
    run_interface_phase(p);
}

void SYSTEM::on_draw_screen() {
  run_phase(Phase::ScreenShaders);
}

void SYSTEM::on_global_press(rt::Button b) {
  run_press(b);
}
void SYSTEM::on_global_release(rt::Button b) {
  run_release(b);
}
void SYSTEM::on_global_wheel(int notches) {
  run_wheel(notches);
}
void SYSTEM::on_question(int id, int status) {
  run_question(id, status);
}

void register_system_kind() {
  rt::register_kind_of<SYSTEM>("SYSTEM", "");
}

}  // namespace gloam
