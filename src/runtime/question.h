// The asynchronous yes/no question box: drawn by the engine over everything, answered by
// pointer, touch or Enter (yes) / Escape (no). While a box is open it takes all input; the answer
// reaches every instance's on_question handler at the start of the next step that runs (in the
// same step when that step's own input answered it).
#pragma once

#include <deque>
#include <string>

#include "platform/assets.h"
#include "platform/input.h"
#include "platform/renderer.h"

namespace gloam::rt {

class QuestionBox {
 public:
  // Opens a question; returns its id (>= 1). A box already open is replaced (its answer is no).
  int ask(const std::string& text);
  bool open() const { return open_; }
  int id() const { return id_; }
  const std::string& text() const { return text_; }
  // Answers the open box (tests and the replay script); delivered in the next step.
  // Does nothing when no box is open.
  void answer(bool yes);

  // Runs the box for one step with the raw input; returns true when it consumed the input.
  bool handle_input(const platform::InputState& in);
  // Draws the box over the finished frame (view coordinates, origin 0).
  void draw(platform::Renderer& r) const;
  // Takes the oldest answer not yet delivered: false when none.
  bool take_answer(int& id, int& status);

  // Button rectangles in view coordinates at scale 1 (for input and tests).
  static constexpr double box_x = 560, box_y = 390, box_w = 800, box_h = 300;
  static constexpr double yes_x = 660, no_x = 1060, btn_y = 580, btn_w = 200, btn_h = 70;

  // Draws the box and its buttons, and takes presses on them, enlarged by `s` about the view's
  // centre (a larger interface for small screens); 1 is the size above.
  void set_scale(double s) { scale_ = s > 0 ? s : 1; }
  double scale() const { return scale_; }

  struct Rect {
    double x, y, w, h;
  };
  // The game's push-plate sprite (two frames: at rest, under the pointer) that the answers are
  // drawn on, so that they match its other buttons; `visible` is the plate's box in its frame.
  // Without one, or with a sprite < 0, the answers are plain plates drawn by the box itself.
  void set_plate(int sprite, double frame_w, double frame_h, const platform::Box& visible) {
    plate_ = {sprite, frame_w, frame_h, visible};
  }
  // The box and its buttons as drawn, at the box's scale.
  Rect panel() const;
  Rect yes_button() const;
  Rect no_button() const;

 private:
  struct Answer {
    int id = 0, status = 0;
  };
  void draw_button(platform::Renderer& r, const Rect& b, const char* label, bool hot) const;
  void draw_label(platform::Renderer& r, const Rect& b, const char* label, bool hot) const;
  Rect scaled(double x, double y, double w, double h) const;

  bool open_ = false;
  int id_ = 0;
  int next_id_ = 1;
  std::string text_;
  std::deque<Answer> answers_;  // a replaced box and its successor may both answer in one step
  int hot_ = 0;                 // button under the pointer: 1 yes, 2 no, 0 none
  double scale_ = 1;
  struct Plate {
    int sprite = -1;
    double frame_w = 0, frame_h = 0;
    platform::Box visible;
  } plate_;
};

}  // namespace gloam::rt
