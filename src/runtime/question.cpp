// The yes/no question box: its answers and its look.
#include "runtime/question.h"

#include <algorithm>

#include "platform/window.h"

namespace gloam::rt {
namespace {

using QB = QuestionBox;

// Left and top edges count as inside, right and bottom ones do not: the Yes button covers 660 <= x
// < 860.
bool inside(double px, double py, double x, double y, double w, double h) {
  return px >= x && px < x + w && py >= y && py < y + h;
}

// The box is an enamelled tin notice in a brass frame, its two answers enamel plates on it: the
// one under the pointer caught in the light, warmer, its rim stained mercurochrome.
using platform::rgb;
constexpr int PANEL = rgb(14, 18, 16);      // near-black green enamel
constexpr int BRASS = rgb(168, 133, 71);    // the frame's rim
constexpr int BRASS_DIM = rgb(92, 71, 38);  // its inner edge, in shadow
constexpr int BUTTON = rgb(24, 28, 25);
constexpr int BUTTON_HOT = rgb(46, 34, 24);  // the plate in the flashlight's warm light
constexpr int STAIN = rgb(232, 4, 116);      // mercurochrome
constexpr int TEXT = rgb(222, 212, 184);     // cream, like the lettering of a sign
constexpr int TEXT_HOT = rgb(255, 246, 222);
constexpr int SLOT = rgb(31, 20, 8);       // a screw's slot, cut dark into the brass
constexpr int SHEEN = rgb(255, 230, 178);  // the light along a plate's upper edge

// A round-headed brass screw with its slot, r across at scale 1.
void screw(platform::Renderer& r, double x, double y, double radius, double s, bool lit) {
  r.disc(x, y, radius * s, lit ? BRASS : BRASS_DIM, SLOT, 1, false);
  r.line(x - 0.7 * radius * s, y - 0.3 * radius * s, x + 0.7 * radius * s, y + 0.3 * radius * s, s,
         SLOT, 1);
}

}  // namespace

int QuestionBox::ask(const std::string& text) {
  // The old box must be answered before id_ is overwritten, so that its no is queued under its own
  // id.
  if (open_) answer(false);
  id_ = next_id_++;
  text_ = text;
  open_ = true;
  hot_ = 0;
  return id_;
}

// Only queues the result and closes the box; World::deliver_answers drains the queue later through
// take_answer.
void QuestionBox::answer(bool yes) {
  if (!open_) return;
  answers_.push_back({id_, yes ? 1 : 0});
  open_ = false;
}

// Oldest first, so a replaced box is reported before its successor. When the queue is empty, id
// and status are left untouched.
bool QuestionBox::take_answer(int& id, int& status) {
  if (answers_.empty()) return false;
  id = answers_.front().id;
  status = answers_.front().status;
  answers_.pop_front();
  return true;
}

QB::Rect QuestionBox::scaled(double x, double y, double w, double h) const {
  const double cx = platform::VIEW_W / 2.0, cy = platform::VIEW_H / 2.0;
  return {cx + (x - cx) * scale_, cy + (y - cy) * scale_, w * scale_, h * scale_};
}

QB::Rect QuestionBox::panel() const {
  return scaled(QB::box_x, QB::box_y, QB::box_w, QB::box_h);
}

QB::Rect QuestionBox::yes_button() const {
  return scaled(QB::yes_x, QB::btn_y, QB::btn_w, QB::btn_h);
}

QB::Rect QuestionBox::no_button() const {
  return scaled(QB::no_x, QB::btn_y, QB::btn_w, QB::btn_h);
}

bool QuestionBox::handle_input(const platform::InputState& in) {
  if (!open_) return false;
  const double px = in.pointer_x, py = in.pointer_y;
  const Rect yes = yes_button(), no = no_button();
  const bool on_yes = inside(px, py, yes.x, yes.y, yes.w, yes.h);
  const bool on_no = inside(px, py, no.x, no.y, no.w, no.h);
  hot_ = on_yes ? 1 : on_no ? 2 : 0;
  const bool press = in.pressed[0];
  if ((press && on_yes) || in.key_press(platform::Key::Enter)) {
    answer(true);
  } else if ((press && on_no) || in.key_press(platform::Key::Escape)) {
    answer(false);
  }
  return true;
}

// A plate sprite is laid across the answer's width and centred in its height, stretched upwards
// no more than keeps its screws nearly round; the whole answer rectangle still takes the press.
constexpr double PLATE_MOST_TALL = 1.35;

void QuestionBox::draw_button(platform::Renderer& r, const Rect& b, const char* label,
                              bool hot) const {
  const platform::Box& v = plate_.visible;
  const double vw = v.right - v.left + 1, vh = v.bottom - v.top + 1;
  if (plate_.sprite >= 0 && vw > 0 && vh > 0 && plate_.frame_w > 0 && plate_.frame_h > 0) {
    const double sx = b.w / vw, sy = std::min(b.h / vh, sx * PLATE_MOST_TALL);
    const double top = b.y + (b.h - vh * sy) / 2;
    r.sprite_stretched(plate_.sprite, hot ? 1 : 0, b.x - v.left * sx, top - v.top * sy,
                       plate_.frame_w * sx, plate_.frame_h * sy, rgb(255, 255, 255), 1);
    draw_label(r, b, label, hot);
    return;
  }
  const double in = 5 * scale_;
  r.rect(b.x, b.y, b.x + b.w, b.y + b.h, hot ? BUTTON_HOT : BUTTON, 1, false);
  r.rect(b.x, b.y, b.x + b.w, b.y + b.h, BRASS, 1, true);
  r.rect(b.x + 1, b.y + 1, b.x + b.w - 1, b.y + b.h - 1, BRASS_DIM, 1, true);
  r.rect(b.x + in, b.y + in, b.x + b.w - in, b.y + b.h - in, hot ? STAIN : TEXT, hot ? 0.8 : 0.25,
         true);
  r.line(b.x + 2 * in, b.y + 2.5 * scale_, b.x + b.w - 2 * in, b.y + 2.5 * scale_, scale_, SHEEN,
         hot ? 0.35 : 0.15);
  // The plate is screwed on at both ends, like the buttons of the menus; the label keeps between.
  const double sx = 13 * scale_;
  screw(r, b.x + sx, b.y + b.h / 2, 4.5, scale_, hot);
  screw(r, b.x + b.w - sx, b.y + b.h / 2, 4.5, scale_, hot);
  draw_label(r, b, label, hot);
}

void QuestionBox::draw_label(platform::Renderer& r, const Rect& b, const char* label,
                             bool hot) const {
  platform::TextStyle st;
  st.halign = platform::HAlign::Center;
  st.valign = platform::VAlign::Middle;
  st.color = hot ? TEXT_HOT : TEXT;
  st.xscale = st.yscale = scale_;
  r.text(b.x + b.w / 2, b.y + b.h / 2, label, st);
}

// The view is dimmed so the box reads as modal; the question sits centred above the buttons.
void QuestionBox::draw(platform::Renderer& r) const {
  if (!open_) return;
  r.set_blend(platform::Blend::Normal);
  r.rect(0, 0, platform::VIEW_W, platform::VIEW_H, rgb(0, 0, 0), 0.5, false);
  const Rect box = panel(), yes = yes_button(), no = no_button();
  const double rim = 4 * scale_, stripe = 12 * scale_;
  r.rect(box.x, box.y, box.x + box.w, box.y + box.h, PANEL, 0.96, false);
  for (double k = 0; k < rim; k += 1)
    r.rect(box.x + k, box.y + k, box.x + box.w - k, box.y + box.h - k,
           k < rim / 2 ? BRASS : BRASS_DIM, 1, true);
  r.rect(box.x + stripe, box.y + stripe, box.x + box.w - stripe, box.y + box.h - stripe, TEXT, 0.22,
         true);
  // The notice hangs from a screw in each corner, between its rim and its pinstripe.
  const double cs = (rim + stripe) / 2;
  for (const double sx : {box.x + cs, box.x + box.w - cs})
    for (const double sy : {box.y + cs, box.y + box.h - cs}) screw(r, sx, sy, 3, scale_, true);
  platform::TextStyle st;
  st.halign = platform::HAlign::Center;
  st.valign = platform::VAlign::Middle;
  st.wrap_width = QB::box_w - 80;  // before scaling: the text scales with the box
  st.color = TEXT;
  st.xscale = st.yscale = scale_;
  r.text(box.x + box.w / 2, (box.y + yes.y) / 2, text_, st);
  draw_button(r, yes, "Yes", hot_ == 1);
  draw_button(r, no, "No", hot_ == 2);
}

}  // namespace gloam::rt
