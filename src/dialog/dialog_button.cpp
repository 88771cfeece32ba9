// Answer buttons: hover info, taking an answer on release, and the four mirrored shapes built
// from the two pieces of the answer sprite stretched by the label's width.
#include "content/tree.h"
#include "controller/comfort.h"
#include "dialog/dialog_internal.h"
#include "platform/log.h"
#include "runtime/world.h"

namespace gloam {
namespace {

constexpr double BODY_W = 185, CAP_W = 28, PIECE_H = 46;
// A larger interface enlarges the four answers together about the middle of their lowest edge
// (relative to the view), so they grow upwards and sideways, clear of the text box below.
constexpr double ANSWERS_AX = 960, ANSWERS_AY = 734;

// One row per button position. sx: 1 opens to the left, -1 to the right; sy: -1 mirrors the
// shape vertically. The label sits at x + label_dx + label_dw × body width, y + label_dy.
struct ButtonLayout {
  double sx, sy, label_dx, label_dw, label_dy;
};
constexpr ButtonLayout LAYOUTS[5] = {{1, 1, -50, -1, -40},
                                     {1, 1, -50, -1, -40},
                                     {-1, 1, 60, 0, -40},
                                     {-1, -1, 60, 0, 0},
                                     {1, -1, -50, -1, 0}};

const ButtonLayout& layout_of(double button) {
  return LAYOUTS[button >= 1 && button <= 4 ? static_cast<int>(button) : 0];
}

platform::TextStyle label_style(int color) {
  platform::TextStyle st;
  st.font = rt::world().services().assets->font("font_default");
  st.color = color;
  return st;
}

std::string info_text(const Value& info) {
  return is_null(info) ? "" : info.text();
}

// The answer's command under its condition, then the move to its node.
void take_answer(oDialogButton& b) {
  run_gated(&b, b.command, b.trigger, b.else1);
  if (is_null(b.node)) return;
  oDialog* d = the_dialog();
  if (!d) return;
  if (b.node.text() == "0") {
    dialog_close();
    return;
  }
  const Tree& next = dialog_node(b.node);
  d->node = next;
  // A node the dialog file does not hold: the dialog is left on no node, its answers in place.
  if (is_none(next)) {
    platform::log_line("Dialog.id[" + b.node.text() + "] no found");
    return;
  }
  dialog_buttons_destroy();
  d->ini = 0;
  dialog_next(*d);
}

}  // namespace

void oDialogButton::on_create() {
  depth = DIALOG_BUTTON_DEPTH;
  image_speed = 0;
  image_index = 0;
  sprite_index = rt::world().services().assets->sprite("spr_Answers");
}

// An answer without a label is no answer the player can see: it is neither drawn nor taken.
void oDialogButton::on_hover() {
  if (text.empty()) return;
  image_index = 1;
  if (oDialog* d = the_dialog()) d->CHOICE_info = info_text(info);
}

void oDialogButton::on_leave() {
  image_index = 0;
  if (oDialog* d = the_dialog()) d->CHOICE_info = "";
}

void oDialogButton::on_left_release() {
  if (text.empty()) return;
  rt::world().io_clear();
  oDialog* d = the_dialog();
  if (!d) return;
  if (d->typing()) {
    d->reveal();
    return;
  }
  take_answer(*this);
}

double oDialogButton::label_scale() const {
  if (text.empty()) return 0;
  return rt::world().services().renderer->text_width(text, label_style(color)) / BODY_W;
}

// The button's place in the view and the size of its plate, which is also the size of the
// shape that takes the pointer.
void oDialogButton::place() {
  rt::World& w = rt::world();
  const UiScale u = ui_about(ANSWERS_AX, ANSWERS_AY);
  x = w.view_x + u.x(xx);
  y = w.view_y + u.y(yy);
  image_xscale = image_yscale = u.s;
}

void oDialogButton::on_draw() {
  platform::Renderer& r = *rt::world().services().renderer;
  place();
  if (text.empty()) return;
  const double s = image_xscale;
  if (sprite_index >= 0) r.sprite(sprite_index, image_index, x, y, s, s, 0, WHITE, 1);
  const double ws = label_scale();
  draw_shape(r, ws);
  const ButtonLayout& l = layout_of(button);
  platform::TextStyle st = label_style(color);
  st.xscale = st.yscale = s;
  r.text(x + s * (l.label_dx + l.label_dw * BODY_W * ws), y + s * l.label_dy, text, st);
}

// The body piece stretched to the label's width, then the cap; a button without a label has
// only its cap.
void oDialogButton::draw_shape(platform::Renderer& r, double ws) const {
  const int shape = rt::world().services().assets->sprite("spr_Answer");
  if (shape < 0) return;
  const ButtonLayout& l = layout_of(button);
  const double s = image_xscale;
  const double edge_y = y - s * 44 * l.sy;
  if (!text.empty()) {
    r.sprite_part(shape, 0, 0, 0, BODY_W, PIECE_H, x - s * l.sx * (62 + BODY_W * ws), edge_y,
                  s * l.sx * ws, s * l.sy, WHITE, 1);
  }
  r.sprite_part(shape, 0, BODY_W, 0, CAP_W, PIECE_H, x - s * l.sx * 62, edge_y, s * l.sx, s * l.sy,
                WHITE, 1);
}

void oDialogButton::dump_fields(nlohmann::json& dump) const {
  nlohmann::json& out = dump["fields"];
  out["button"] = button;
  out["text"] = text;
  out["info"] = info_text(info);
  out["node"] = json_of(node);
  out["command"] = json_of(command);
  out["trigger"] = json_of(trigger);
  out["else1"] = json_of(else1);
  out["xx"] = xx;
  out["yy"] = yy;
}

}  // namespace gloam
