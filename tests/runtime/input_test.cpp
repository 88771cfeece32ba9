// Pointer and global input handlers, io_clear, and the question box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support.h"

namespace gloam::rt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Clears the step's input when pressed, and reads the input again while drawing.
class Clearer : public Logger {
 public:
  void on_left_press() override {
    Logger::on_left_press();
    world().io_clear();
  }
  // The tag is logged only if button 0 still reads as pressed in the draw phase, so its absence
  // from the log shows that a cleared press stays cleared to the end of the step.
  void on_draw() override {
    Logger::on_draw();
    if (world().input().pressed[0]) log("draw_sees_press");
  }
};

class PointerTest : public WorldTest {
 public:
  void point(double x, double y) {
    input.point(x, y);
  }
  // The log is emptied before the world steps, so the checks that follow see the events of this
  // one step and nothing from the setup or from earlier steps.
  void step() {
    events().clear();
    w.step();
  }
};

// The point (40, 10) lies in the boxes of the first four instances, which begin at x 0, 10, 20 and
// 30. `elsewhere` is out of reach, and `no_sprite` stands exactly at the pointer but has no box to
// be hit.
TEST_F(PointerTest, PressReachesEveryInstanceUnderThePointerTopMostFirst) {
  make("back", 0, 0, box)->depth = 5;
  make("old_top", 10, 0, box)->depth = -1;
  make("new_top", 20, 0, box)->depth = -1;
  make("hidden", 30, 0, box)->visible = false;  // hidden instances still take presses
  make("elsewhere", 500, 500, box);
  make("no_sprite", 40, 10);
  point(40, 10);
  input.press();
  step();
  // Lower depth comes first; `new_top` and `old_top` share depth -1, so the one created later
  // wins. `hidden` keeps its default depth and falls between -1 and 5.
  EXPECT_THAT(only({"left_press"}), ElementsAre("new_top:left_press", "old_top:left_press",
                                                "hidden:left_press", "back:left_press"));
  // Global handlers ignore the pointer and the depth: each instance gets the press, in creation
  // order, even without a sprite.
  EXPECT_THAT(
      only({"global_press0"}),
      ElementsAre("back:global_press0", "old_top:global_press0", "new_top:global_press0",
                  "hidden:global_press0", "elsewhere:global_press0", "no_sprite:global_press0"));
  input.release();
  step();
  // The handlers run instance by instance, not event by event: each one gets its hover and then
  // its release before the next instance has its turn.
  EXPECT_THAT(
      only({"left_release", "hover"}),
      ElementsAre("new_top:hover", "new_top:left_release", "old_top:hover", "old_top:left_release",
                  "hidden:hover", "hidden:left_release", "back:hover", "back:left_release"));
}

// Room position is view plus pointer: 900 + 120 = 1020 and 450 + 60 = 510. The bare pointer (120,
// 60) would miss the box at (1000, 500), so a press that arrives proves the view was added.
TEST_F(PointerTest, PointerUsesRoomCoordinates) {
  make("a", 1000, 500, box);
  w.view_x = 900;
  w.view_y = 450;
  point(120, 60);  // room (1020, 510)
  input.press();
  step();
  EXPECT_THAT(only({"left_press"}), ElementsAre("a:left_press"));
  EXPECT_DOUBLE_EQ(w.pointer_room_x(), 1020);
  EXPECT_DOUBLE_EQ(w.pointer_room_y(), 510);
}

// `top` lies at depth -10 over `below`, so it takes the press first and clears the input while
// `below`, the global handlers, the wheel and the drawing are still to come.
TEST_F(PointerTest, IoClearSilencesEveryLaterHandlerOfTheStep) {
  const Kind* clearer = register_kind_of<Clearer>("test_Clearer", logger_kind()->name);
  make("below", 0, 0, box)->depth = 0;
  next_tag() = "top";
  w.create(clearer, 0, 0)->sprite_index = box;
  w.instances(clearer).front()->depth = -10;
  w.instances(clearer).front()->image_speed = 0;
  point(5, 5);
  input.press();
  input.next.wheel = 1;
  input.tap(platform::Key::Space);
  step();
  EXPECT_THAT(only({"left_press", "global_press0", "wheel1", "draw_sees_press"}),
              ElementsAre("top:left_press"));
  // Clearing wipes the edges, such as a key tapped in this step, but not the levels: the button is
  // still held, so `down` has to stay true.
  EXPECT_FALSE(w.input().key_press(platform::Key::Space));
  EXPECT_TRUE(w.input().down[0]) << "levels stay";
  EXPECT_TRUE(w.io_cleared());
  // The next step starts with fresh input.
  input.release();
  step();
  EXPECT_FALSE(w.io_cleared());
  // Both get the release, `below` too, although it never saw the press that belongs to it.
  EXPECT_THAT(only({"left_release"}), ElementsAre("top:left_release", "below:left_release"));
}

// Destroys the instance with id `victim` when pressed.
class PressKiller : public Logger {
 public:
  InstanceId victim = NO_INSTANCE;
  void on_left_press() override {
    Logger::on_left_press();
    world().destroy(world().get(victim));
  }
};

// `below` was created first, so it would head the global handlers and draw as well. Destroyed by
// the press on `top`, it shows up only with its destroy event and misses its own left press, the
// global press and the draw.
TEST_F(PointerTest, InstanceDestroyedByAPressHandlerGetsNoMoreInput) {
  Logger* below = make("below", 0, 0, box);
  next_tag() = "top";
  auto* top = static_cast<PressKiller*>(
      w.create(register_kind_of<PressKiller>("test_PressKiller", logger_kind()->name), 0, 0));
  top->sprite_index = box;
  top->depth = -1;
  top->victim = below->id;
  point(5, 5);
  input.press();
  step();
  EXPECT_THAT(only({"left_press", "global_press0", "destroy", "draw"}),
              ElementsAre("top:left_press", "below:destroy", "top:global_press0", "top:draw"));
}

// The instance has no sprite and the pointer is never placed, since these handlers need neither. A
// wheel value of -2 arrives as two separate calls of -1, not as one call carrying -2.
TEST_F(PointerTest, GlobalHandlersGetEveryButtonAndEachWheelNotch) {
  make("a");
  input.press(Button::Right);
  input.press(Button::Middle);
  input.next.wheel = -2;
  step();
  EXPECT_THAT(only({"global_press1", "global_press2", "wheel-1"}),
              ElementsAre("a:global_press1", "a:global_press2", "a:wheel-1", "a:wheel-1"));
  input.release(Button::Right);
  step();
  EXPECT_THAT(only({"global_release1"}), ElementsAre("a:global_release1"));
}

TEST_F(PointerTest, HoverEachStepWhileOverAndLeaveOnce) {
  Logger* a = make("a", 0, 0, box);
  Logger* b = make("b", 100, 0, box);
  point(10, 10);
  step();
  step();
  // Two steps ran, but step() empties the log, so only the hover of the second one is left.
  EXPECT_THAT(only({"hover", "leave"}), ElementsAre("a:hover"));
  input.press();
  step();
  EXPECT_THAT(only({"hover", "leave"}), IsEmpty()) << "no hover while a button is down";
  input.release();
  point(110, 10);  // from a onto b: a's leave comes before b's hover
  step();
  EXPECT_THAT(only({"hover", "leave"}), ElementsAre("a:leave", "b:hover"));
  step();
  EXPECT_THAT(only({"hover", "leave"}), ElementsAre("b:hover"));
  b->x = 300;  // the instance moves away from a still pointer
  step();
  EXPECT_THAT(only({"hover", "leave"}), ElementsAre("b:leave"));
  // This step makes `a` the hovered instance again; without it there would be no leave to hold
  // back when `a` is destroyed.
  point(10, 10);
  step();
  w.destroy(a);
  step();
  EXPECT_THAT(only({"hover", "leave"}), IsEmpty()) << "a destroyed instance gets no leave";
}

// --- the question box ---

class QuestionTest : public PointerTest {
 public:
  void press_at(double x, double y) {
    point(x, y);
    input.press();
  }
  // These points lie ten pixels inside the left and top edges of the buttons, not at their
  // centres.
  static constexpr double yes_cx = QuestionBox::yes_x + 10, no_cx = QuestionBox::no_x + 10;
  static constexpr double btn_cy = QuestionBox::btn_y + 10;
};

TEST_F(QuestionTest, PressOnYesAnswersAndTheInstancesSeeNothing) {
  make("a", yes_cx, btn_cy, box);
  make("b");
  // A step with the pointer at (5, 5) before the box opens gives the world a known position, which
  // is later compared to show that the pointer did not follow the press.
  point(5, 5);
  step();
  const int id = w.questions().ask("Start again?");
  EXPECT_TRUE(w.questions().open());
  press_at(yes_cx, btn_cy);
  step();
  // The answer goes to every instance, `b` included, which has no box. The press that gave it is
  // used up by the question box, although `a` stands right under the pointer.
  EXPECT_THAT(only({"question1=1", "left_press", "global_press0", "hover"}),
              ElementsAre("a:question1=1", "b:question1=1"));
  EXPECT_EQ(id, 1);
  EXPECT_FALSE(w.questions().open());
  EXPECT_DOUBLE_EQ(w.input().pointer_x, 5) << "the pointer is held while the box has the input";
  input.release();
  step();  // the box is gone: input flows again
  EXPECT_THAT(only({"hover"}), ElementsAre("a:hover"));
}

// The cases share one world, so the ids climb from case to case and the expected event is built
// from the id that ask() returned. The script's answer is given before step() empties the log, so
// finding its event afterwards shows that answers are handed out inside the step.
TEST_F(QuestionTest, AnswersByButtonKeyOrScript) {
  struct Case {
    const char* how;
    std::function<void(QuestionTest&)> act;
    int status;
  };
  const Case cases[] = {
      {"no button", [](QuestionTest& t) { t.press_at(no_cx, btn_cy); }, 0},
      {"Enter", [](QuestionTest& t) { t.input.tap(platform::Key::Enter); }, 1},
      {"Escape", [](QuestionTest& t) { t.input.tap(platform::Key::Escape); }, 0},
      {"script yes", [](QuestionTest& t) { t.w.questions().answer(true); }, 1},
  };
  make("a");
  for (const Case& c : cases) {
    const int id = w.questions().ask("?");
    c.act(*this);
    step();
    // The button must be up again before the next case, so that a later press counts as a new one.
    input.release();
    EXPECT_THAT(only({"question" + std::to_string(id) + "=" + std::to_string(c.status)}),
                ElementsAre("a:question" + std::to_string(id) + "=" + std::to_string(c.status)))
        << c.how;
    EXPECT_FALSE(w.questions().open()) << c.how;
  }
}

// The point (10, 10) is inside the box of `a`, so `a` would take the press if the question did not
// hold all input while it is open.
TEST_F(QuestionTest, PressBesideTheButtonsKeepsTheBoxOpen) {
  make("a", 0, 0, box);
  w.questions().ask("?");
  press_at(10, 10);
  step();
  EXPECT_TRUE(w.questions().open());
  EXPECT_THAT(only({"left_press", "global_press0"}), IsEmpty());
}

// Enlarged half as much again about the view's centre, the yes button spans 510..810 across
// and 600..705 down: a press below the normal button but on the enlarged one answers, a press
// where the normal button's corner was, now beside both buttons, does not.
TEST_F(QuestionTest, EnlargedBoxTakesPressesWhereItsButtonsAreDrawn) {
  make("a");
  // Undoing the factor of 1.5 gives the normal size: 300 across becomes 200, and 105 down becomes
  // 70.
  w.questions().set_scale(1.5);
  const QuestionBox::Rect yes = w.questions().yes_button();
  EXPECT_DOUBLE_EQ(yes.x, 510);
  EXPECT_DOUBLE_EQ(yes.y, 600);
  EXPECT_DOUBLE_EQ(yes.w, 300);
  const struct {
    double x, y;
    bool answered;
  } presses[] = {{800, 690, true}, {QuestionBox::yes_x + 5, QuestionBox::btn_y + 5, false}};
  for (const auto& p : presses) {
    w.questions().ask("?");
    press_at(p.x, p.y);
    step();
    input.release();
    step();
    EXPECT_EQ(w.questions().open(), !p.answered) << p.x << "," << p.y;
    // The press that missed leaves its question open; it is answered here and the following step
    // hands the answer out, so no question is carried over.
    if (w.questions().open()) w.questions().answer(false);
    step();
  }
  w.questions().set_scale(1);
}

// Asking again closes the open question with status 0. Both answers are handed out in the next
// step, the replaced one first, and Enter counts only for the second question.
TEST_F(QuestionTest, ReplacedQuestionIsAnsweredNo) {
  make("a");
  const int first = w.questions().ask("one");
  const int second = w.questions().ask("two");
  EXPECT_GT(second, first);
  EXPECT_EQ(w.questions().text(), "two");
  input.tap(platform::Key::Enter);
  step();
  EXPECT_THAT(only({"question1=0", "question2=1"}), ElementsAre("a:question1=0", "a:question2=1"));
}

TEST_F(QuestionTest, BoxIsDrawnOverEverything) {
  make("a");
  w.questions().ask("Lose all progress?");
  step();
  ASSERT_GE(renderer.calls.size(), 4u);
  auto text = std::find(renderer.calls.begin(), renderer.calls.end(), "text Lose all progress?");
  ASSERT_NE(text, renderer.calls.end());
  // The search for the buttons starts at the question's text, so finding them also proves that
  // they are drawn after it.
  auto yes = std::find(text, renderer.calls.end(), "text Yes");
  auto no = std::find(text, renderer.calls.end(), "text No");
  EXPECT_NE(yes, renderer.calls.end());
  EXPECT_NE(no, renderer.calls.end());
  auto screen_origin = std::find(renderer.calls.begin(), renderer.calls.end(), "origin 0 0");
  EXPECT_LT(screen_origin, text) << "drawn on the screen layer";
  EXPECT_EQ(renderer.calls.back(), "end");
}

}  // namespace
}  // namespace gloam::rt::test
