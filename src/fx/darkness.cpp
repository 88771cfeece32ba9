// The room light, the flashlight beam and the darkness around it.
#include "fx/darkness.h"

#include <string>

#include "controller/hooks.h"
#include "controller/state.h"
#include "dialog/dialog.h"
#include "runtime/world.h"
#include "script/script.h"
#include "script/table.h"

namespace gloam {
namespace {

constexpr int BLACK = 0x000000;

// Four bands around the square at the pointer, the picture drawn after the left band. The
// picture is a mask: only its alpha counts, so it is drawn black and its rim meets the bands
// without a seam, whatever colour the picture's pixels have.
void draw_beam(platform::Renderer& r, const rt::World& w, int picture) {
  const double vx = w.view_x, vy = w.view_y, vr = vx + w.view_w, vb = vy + w.view_h;
  const double mx = w.pointer_room_x(), my = w.pointer_room_y();
  r.rect(vx, vy, vr, my - BEAM_HALF, BLACK, 1, false);
  r.rect(vx, my - BEAM_HALF, mx - BEAM_HALF, my + BEAM_HALF, BLACK, 1, false);
  if (picture >= 0) r.picture(picture, mx - BEAM_HALF, my - BEAM_HALF, 1, 1, 0, BLACK, 1);
  r.rect(vx, my + BEAM_HALF, vr, vb, BLACK, 1, false);
  r.rect(mx + BEAM_HALF, my - BEAM_HALF, vr, my + BEAM_HALF, BLACK, 1, false);
}

// light=<n>
bool cmd_light(Statement& st) {
  if (ControllerState* c = controller()) c->LIGHT = st.number(0, 1);
  return true;
}

// flashlight=<anything>: the beam toggles in the dark; in the light the flashlight has nothing
// to show but a line of text.
bool cmd_flashlight(Statement& st) {
  ControllerState* c = controller();
  if (!c) return true;
  if (c->LIGHT == 0)
    c->FOCO = c->FOCO == 1 ? 0 : 1;
  else
    COMMAND(st.self, std::string(FLASHLIGHT_IN_LIGHT));
  return true;
}

using namespace form;

constexpr StatementRow STATEMENTS[] = {
    {"light", {1, 1, {ON_OFF}}, cmd_light, "turns the room light off (0) or on"},
    {"flashlight",
     {0, 1, {F(K::Any, "anything")}, FieldSplit::Whole},
     cmd_flashlight,
     "switches the beam in the dark; in the light shows the lit room's text"},
};

}  // namespace

void draw_darkness() {
  const ControllerState* c = controller();
  if (!c || c->LIGHT != 0 || !rt::has_world()) return;
  rt::World& w = rt::world();
  platform::Renderer* r = w.services().renderer;
  if (!r) return;
  // A room's title card comes before the flashlight is raised: a dark room shows nothing of
  // itself until the card has passed.
  if (c->FOCO == 1 && c->FX != "title") {
    const platform::Assets* a = w.services().assets;
    draw_beam(*r, w, a ? a->picture(FLASHLIGHT_PICTURE) : -1);
  } else {
    r->rect(w.view_x, w.view_y, w.view_x + w.view_w, w.view_y + w.view_h, BLACK, 1, false);
  }
  dialog_draw_buttons();
}

void install_darkness() {
  register_statements(STATEMENTS);
  add_hook(Phase::DrawDarkness, draw_darkness);
}

}  // namespace gloam
