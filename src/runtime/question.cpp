// The yes/no question box: its answers and its look.
#include "runtime/question.h"

#include "platform/window.h"

namespace gloam::rt {
namespace {

using QB = QuestionBox;

// Left and top edges count as inside, right and bottom ones do not: the Yes button covers 660 <= x
// < 860.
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

// Returns true even in the step that closes the box, so World::poll_input still hides the
// answering press from the instances.
bool QuestionBox::handle_input(const platform::InputState& in) {
  if (!open_) return false;
  const double px = in.pointer_x, py = in.pointer_y;
  const bool on_yes = inside(px, py, QB::yes_x, QB::btn_y, QB::btn_w, QB::btn_h);
  const bool on_no = inside(px, py, QB::no_x, QB::btn_y, QB::btn_w, QB::btn_h);
  hot_ = on_yes ? 1 : on_no ? 2 : 0;
  const bool press = in.pressed[0];
  // Yes is tested first: Enter wins over Escape, or over a press on No, in the same step.
  if ((press && on_yes) || in.key_press(platform::Key::Enter)) {
    answer(true);
  } else if ((press && on_no) || in.key_press(platform::Key::Escape)) {
    answer(false);
  }
  return true;
}

void QuestionBox::draw_button(platform::Renderer& r, double x, const char* label, bool hot) const {
  r.rect(x, QB::btn_y, x + QB::btn_w, QB::btn_y + QB::btn_h, hot ? kButtonHot : kButton, 1, false);
  r.rect(x, QB::btn_y, x + QB::btn_w, QB::btn_y + QB::btn_h, kBorder, 1, true);
  platform::TextStyle st;
  st.halign = platform::HAlign::Center;
  st.valign = platform::VAlign::Middle;
  st.color = kText;
  r.text(x + QB::btn_w / 2, QB::btn_y + QB::btn_h / 2, label, st);
}

// The view is dimmed so the box reads as modal; the question sits centred above the buttons.
void QuestionBox::draw(platform::Renderer& r) const {
  if (!open_) return;
  r.set_blend(platform::Blend::Normal);
  r.rect(0, 0, platform::VIEW_W, platform::VIEW_H, 0x000000, 0.5, false);
  r.rect(QB::box_x, QB::box_y, QB::box_x + QB::box_w, QB::box_y + QB::box_h, kPanel, 0.95, false);
  r.rect(QB::box_x, QB::box_y, QB::box_x + QB::box_w, QB::box_y + QB::box_h, kBorder, 1, true);
  platform::TextStyle st;
  st.halign = platform::HAlign::Center;
  st.valign = platform::VAlign::Middle;
  // Wrapping at 800 - 80 = 720 leaves 40 free on either side of the centred text.
  st.wrap_width = QB::box_w - 80;
  st.color = kText;
  // Centred at x = 960 and halfway between the box top and the button tops, (390 + 580) / 2 = 485.
  r.text(QB::box_x + QB::box_w / 2, (QB::box_y + QB::btn_y) / 2, text_, st);
  draw_button(r, QB::yes_x, "Yes", hot_ == 1);
  draw_button(r, QB::no_x, "No", hot_ == 2);
}

}  // namespace gloam::rt
