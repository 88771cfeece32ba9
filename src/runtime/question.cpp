// The yes/no question box: its answers and its look.
#include "runtime/question.h"

#include "platform/window.h"

namespace gloam::rt {
namespace {

using QB = QuestionBox;

bool inside(double px, double py, double x, double y, double w, double h) {
  return px >= x && px < x + w && py >= y && py < y + h;
}

constexpr int kPanel = 0x201814;  // a dark, slightly warm grey (red in the low byte)
constexpr int kBorder = 0x8C8C8C;
constexpr int kButton = 0x3C3430;
constexpr int kButtonHot = 0x5A4E48;
constexpr int kText = 0xFFFFFF;

}  // namespace

int QuestionBox::ask(const std::string& text) {
  if (open_) answer(false);
  id_ = next_id_++;
  text_ = text;
  open_ = true;
  hot_ = 0;
  return id_;
}

void QuestionBox::answer(bool yes) {
  if (!open_) return;
  answers_.push_back({id_, yes ? 1 : 0});
  open_ = false;
}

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

void QuestionBox::draw_button(platform::Renderer& r, const Rect& b, const char* label,
                              bool hot) const {
  r.rect(b.x, b.y, b.x + b.w, b.y + b.h, hot ? kButtonHot : kButton, 1, false);
  r.rect(b.x, b.y, b.x + b.w, b.y + b.h, kBorder, 1, true);
  platform::TextStyle st;
  st.halign = platform::HAlign::Center;
  st.valign = platform::VAlign::Middle;
  st.color = kText;
  st.xscale = st.yscale = scale_;
  r.text(b.x + b.w / 2, b.y + b.h / 2, label, st);
}

// The view is dimmed so the box reads as modal; the question sits centred above the buttons.
void QuestionBox::draw(platform::Renderer& r) const {
  if (!open_) return;
  r.set_blend(platform::Blend::Normal);
  r.rect(0, 0, platform::VIEW_W, platform::VIEW_H, 0x000000, 0.5, false);
  const Rect box = panel(), yes = yes_button(), no = no_button();
  r.rect(box.x, box.y, box.x + box.w, box.y + box.h, kPanel, 0.95, false);
  r.rect(box.x, box.y, box.x + box.w, box.y + box.h, kBorder, 1, true);
  platform::TextStyle st;
  st.halign = platform::HAlign::Center;
  st.valign = platform::VAlign::Middle;
  st.wrap_width = QB::box_w - 80;  // before scaling: the text scales with the box
  st.color = kText;
  st.xscale = st.yscale = scale_;
  r.text(box.x + box.w / 2, (box.y + yes.y) / 2, text_, st);
  draw_button(r, yes, "Yes", hot_ == 1);
  draw_button(r, no, "No", hot_ == 2);
}

}  // namespace gloam::rt
