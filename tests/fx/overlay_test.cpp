// What the effect overlay draws over the view for each effect.
#include <gtest/gtest.h>

#include "script/fixture.h"

namespace gloam {
namespace {

// Each test sets controller fields, and draw() then runs the one phase under test. No game step
// runs in between, so the effect state is drawn exactly as it was set.
class Overlay : public ::testing::Test {
 protected:
  test::ScriptWorld w;
  ControllerState& c() { return *w.ctl; }
  void SetUp() override {
    // The origin is off zero and differs per axis, so an overlay drawn at room 0,0 or with swapped
    // axes fails the checks.
    w.world->view_x = 100;
    w.world->view_y = 2000;
  }
  // Draws the overlay alone for the given effect state.
  std::vector<test::DrawCall> draw(const std::string& fx, double step, double max) {
    c().FX = fx;
    c().FX_step = step;
    c().FX_step_max = max;
    // Drops what earlier draws recorded, so the sizes checked by the tests count this phase's
    // calls alone.
    w.renderer.calls.clear();
    run_phase(Phase::DrawEndEffects);
    return w.renderer.calls;
  }
};

void expect_cover(const test::DrawCall& d, int color, double alpha) {
  EXPECT_EQ(d.op, "rect");
  EXPECT_EQ(d.x1, 100);
  EXPECT_EQ(d.y1, 2000);
  EXPECT_EQ(d.x2, 100 + 1920);
  EXPECT_EQ(d.y2, 2000 + 1080);
  EXPECT_EQ(d.color, color);
  EXPECT_NEAR(d.alpha, alpha, 1e-9);
}

TEST_F(Overlay, FadesAndFlashCoverTheViewByTheRemainingFraction) {
  struct Case {
    const char* fx;
    double step, max;
    int color;
    double alpha;
  };
  // Only the flash takes this colour; the fades must stay black although it is set.
  c().color = 0x336699;
  // With step/max = 30/120 a fade in has 0.25 of its black left, and a fade out has reached 1 -
  // 0.25 = 0.75. The flash adds 0.1 to its fraction: 6/12 gives 0.6.
  const Case cases[] = {
      {"fade.in", 30, 120, 0x000000, 0.25}, {"fade.out", 30, 120, 0x000000, 0.75},
      {"flash", 6, 12, 0x336699, 0.6},      {"flash", 12, 12, 0x336699, 1.0},  // 1.1 draws as 1
      {"fade.out", 0, 0, 0x000000, 1.0},  // no length: fully faded out
  };
  for (const Case& k : cases) {
    auto calls = draw(k.fx, k.step, k.max);
    ASSERT_EQ(calls.size(), 1u) << k.fx;
    expect_cover(calls[0], k.color, k.alpha);
  }
}

TEST_F(Overlay, AlarmIsRedAtItsAlphaAndNothingBelowZero) {
  // The alarm keeps its alpha in FX_shake_x, so step and max are passed as 0.
  c().FX_shake_x = 0.3;
  auto calls = draw("alarm", 0, 0);
  ASSERT_EQ(calls.size(), 1u);
  // Colours hold red in the low byte, so 0x0000FF is red.
  expect_cover(calls[0], 0x0000FF, 0.3);
  c().FX_shake_x = -0.08;
  EXPECT_TRUE(draw("alarm", 0, 0).empty());
}

TEST_F(Overlay, ShakeUnknownAndNoEffectDrawNothing) {
  // A shake acts by moving the view, so it leaves nothing to draw here.
  EXPECT_TRUE(draw("shake", 5, 10).empty());
  EXPECT_TRUE(draw("sparkle", 5, 10).empty());
  EXPECT_TRUE(draw("", 5, 10).empty());
  EXPECT_TRUE(draw("fade.in", 0, 10).empty());  // alpha 0
}

TEST_F(Overlay, TitleCardBandLinesAndShrinkingBar) {
  c().FX_text = "Corridor";
  c().FX_text2 = "the first floor";
  auto calls = draw("title", 45, 180);
  // The order matters, since later calls lie on top: band, title, line, second text.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].op, "rect");
  EXPECT_EQ(calls[0].y1, 2000 + 360);
  EXPECT_EQ(calls[0].y2, 2000 + 720);
  EXPECT_EQ(calls[0].alpha, 0.5);
  EXPECT_EQ(calls[1].text, "Corridor");
  EXPECT_EQ(calls[1].x1, 100 + 960);
  EXPECT_EQ(calls[1].y1, 2000 + 540 - 120);
  EXPECT_EQ(calls[1].font, w.assets.font("font_title"));
  EXPECT_EQ(calls[1].halign, platform::HAlign::Center);
  EXPECT_EQ(calls[2].op, "line");
  EXPECT_EQ(calls[2].x1, 100 + 910);
  // At 45 of 180 the fraction is 0.25, and the line is 12.5 long, a quarter of 50.
  EXPECT_EQ(calls[2].x2, 100 + 910 + 12.5);
  EXPECT_EQ(calls[2].y1, 2000 + 580);
  EXPECT_EQ(calls[2].width, 3);
  EXPECT_EQ(calls[2].color, 0xFFFF00);
  EXPECT_EQ(calls[3].text, "the first floor");
  EXPECT_EQ(calls[3].y1, 2000 + 600);
  EXPECT_EQ(calls[3].font, w.assets.font("font_default"));
  // FX_text2 is still set here: an empty FX_text alone drops both texts and the line.
  c().FX_text = "";
  EXPECT_EQ(draw("title", 45, 180).size(), 1u);  // only the band
}

TEST_F(Overlay, FadeInCaptionFadesWithTheBlack) {
  c().FX_text = "Cellar";
  auto calls = draw("fade.in", 60, 120);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].text, "Cellar");
  EXPECT_EQ(calls[1].y1, 2000 + 540 - 80);
  EXPECT_NEAR(calls[1].alpha, 0.5, 1e-9);
}

TEST_F(Overlay, CountdownIsDrawnAfterTheOverlay) {
  COMMAND(nullptr, std::string("timer=10,;FX=fade.out,1"));
  // A whole step is needed, because draw() would run the overlay phase without the countdown.
  w.steps(1);
  auto& calls = w.renderer.calls;
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].op, "rect");
  EXPECT_EQ(calls[1].text, "0:10");
}

}  // namespace
}  // namespace gloam
