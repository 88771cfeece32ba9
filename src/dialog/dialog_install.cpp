// The dialog's place in the game: its kinds, statements, keys, the tap and the draw-end layout.
#include "content/tree.h"
#include "controller/hooks.h"
#include "controller/state.h"
#include "dialog/dialog.h"
#include "dialog/dialog_internal.h"
#include "runtime/kinds.h"
#include "runtime/world.h"

namespace gloam {

void dialog_touch(double button) {
  oDialog* d = the_dialog();
  if (!d || !controller()) return;
  rt::World& w = rt::world();
  const double px = w.input().pointer_x, py = w.input().pointer_y;
  w.io_clear();
  if (!controller()->FX_command.empty()) return;
  if (dialog_buttons_exist()) return;
  if (button == 1 && inside(px, py, 0, 0, rt::World::view_w, rt::World::view_h)) dialog_next(*d);
}

namespace {

// Escape advances directly; Space taps (and so is ignored while answers wait).
void key_dialog() {
  rt::World& w = rt::world();
  if (w.io_cleared()) return;
  if (w.input().key_press(platform::Key::Escape)) {
    if (oDialog* d = the_dialog()) dialog_next(*d);
  }
  if (!w.io_cleared() && w.input().key_press(platform::Key::Space)) dialog_touch(1);
}

void tap_dialog(rt::Button b) {
  if (b != rt::Button::Left || rt::world().io_cleared()) return;
  dialog_touch(1);
}

}  // namespace

void install_dialog() {
  rt::register_kind_of<oDialog>("oDialog", "");
  rt::register_kind_of<oDialogChar>("oDialogChar", "");
  rt::register_kind_of<oDialogButton>("oDialogButton", "");
  install_dialog_statements();
  set_dialog_query(dialog_open);
  add_hook(Phase::KeyDialog, key_dialog);
  add_press_hook(tap_dialog);
  add_hook(Phase::DrawEndDialog, dialog_draw);
}

}  // namespace gloam
