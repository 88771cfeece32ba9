// How few GL draws a frame takes: every image in one array of texture pages, so a layer draws in
// one call per blend mode whatever it mixes; and a world that did not change is not drawn again,
// while one that did is repainted where it changed, exactly as a whole new frame would be.
#include <gtest/gtest.h>

#include "platform/fixtures/gl_fixture.h"

namespace gloam::platform::testing {
namespace {

class GlBatchingTest : public GlFixture {
 protected:
  void SetUp() override {
    room_ = add_picture("bg_room", 1920, 1080, [](int x, int) {
      return Rgba8{static_cast<std::uint8_t>(x / 8), 40, 60, 255};
    });
    // A character's frame is far larger than an icon; each frame tells itself by its colour.
    tall_ = add_sprite("spr_tall", 3, 700, 1000, 350, 1000, [](int f, int, int) {
      return Rgba8{static_cast<std::uint8_t>(f == 0 ? 255 : 0), 0,
                   static_cast<std::uint8_t>(f == 1 ? 255 : 0), 255};
    });
    icon_ = add_sprite("spr_icon", 2, 40, 40, 0, 0, [](int, int, int) {
      return Rgba8{0, 255, 0, 255};
    });
    add_font("font_default", 28);
    big_font_ = add_font("font_big", 60);
    start();
  }
  void frame(const std::function<void()>& draw) {
    r().begin_frame();
    draw();
    r().end_frame();
  }
  // How many bytes of the frame on the screen differ from the same scene drawn whole by a new
  // renderer: a repaint in boxes must leave none.
  size_t bytes_unlike_a_whole_frame(const std::function<void()>& draw_scene) {
    grab();
    const std::vector<unsigned char> kept = frame_;
    gl_.reset();
    start();
    draw_scene();
    grab();
    size_t differ = 0;
    for (size_t i = 0; i < frame_.size(); ++i) differ += frame_[i] != kept[i];
    return differ;
  }
  int room_ = -1, tall_ = -1, icon_ = -1, big_font_ = -1;
};

// Picture, large and small frames, two fonts and shapes, interleaved in both layers: one call
// for the world, one for the interface, one for the final pass; the painter's order holds.
TEST_F(GlBatchingTest, AMixedFrameIsOneCallPerLayer) {
  GLOAM_REQUIRE_GL(*gl_);
  TextStyle big;
  big.font = big_font_;
  frame([&] {
    r().picture(room_, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    for (int i = 0; i < 3; ++i) {
      r().sprite(tall_, i, 400 + 500 * i, 1050, 1, 1, 0, 0xFFFFFF, 1);
      r().sprite(icon_, i, 300 + 500 * i, 300, 1, 1, 0, 0xFFFFFF, 1);
      r().text(300 + 500 * i, 500, "Hollis", TextStyle{});
      r().text(300 + 500 * i, 600, "Ada", big);
      r().rect(310 + 500 * i, 310, 320 + 500 * i, 320, 0x0000FF, 1, false);
      r().set_layer(Layer::Interface);
      r().sprite(icon_, 0, 100 + 500 * i, 950, 1, 1, 0, 0xFFFFFF, 1);
      r().text(100 + 500 * i, 1000, "Answer", big);
      r().set_layer(Layer::World);
    }
  });
  EXPECT_EQ(r().frame_draw_calls(), 3);
  grab();
  EXPECT_TRUE(near_rgb(px(60, 20), 7, 40, 60)) << "the room";
  EXPECT_TRUE(near_rgb(px(400, 900), 255, 0, 0)) << "frame 0 over the room";
  EXPECT_TRUE(near_rgb(px(900, 900), 0, 0, 255)) << "frame 1";
  EXPECT_TRUE(near_rgb(px(305, 305), 0, 255, 0)) << "the icon over the character";
  EXPECT_TRUE(near_rgb(px(315, 315), 255, 0, 0)) << "the square over the icon";
  EXPECT_TRUE(near_rgb(px(120, 970), 0, 255, 0)) << "the interface's icon";
}

// Only another blend mode starts another call.
TEST_F(GlBatchingTest, ABlendModeChangeIsTheOnlyBreak) {
  GLOAM_REQUIRE_GL(*gl_);
  frame([&] {
    r().picture(room_, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    r().sprite(tall_, 0, 400, 1050, 1, 1, 0, 0xFFFFFF, 1);
    r().set_blend(Blend::Add);
    r().sprite(icon_, 0, 300, 300, 1, 1, 0, 0xFFFFFF, 1);
    r().text(300, 500, "light", TextStyle{});
    r().set_blend(Blend::Normal);
    r().rect(10, 10, 20, 20, 0xFFFFFF, 1, false);
  });
  EXPECT_EQ(r().frame_draw_calls(), 4) << "normal, add, normal, and the final pass";
}

// More room pictures than the first layers hold: the pages grow and what they held before still
// draws as it did; a picture given back leaves its layer to the next one.
TEST_F(GlBatchingTest, PagesGrowAndKeepWhatTheyHold) {
  GLOAM_REQUIRE_GL(*gl_);
  std::vector<int> rooms;
  for (int i = 0; i < 7; ++i) {
    const auto v = static_cast<std::uint8_t>(30 * i + 20);
    rooms.push_back(add_picture("bg_room" + std::to_string(i), 1920, 1080,
                                [v](int, int) { return Rgba8{v, v, v, 255}; }));
  }
  for (int i = 0; i < 7; ++i)
    frame([&] { r().picture(rooms[static_cast<size_t>(i)], 0, 0, 1, 1, 0, 0xFFFFFF, 1); });
  for (int i = 0; i < 7; ++i) {
    frame([&] {
      r().picture(rooms[static_cast<size_t>(i)], 0, 0, 1, 1, 0, 0xFFFFFF, 1);
      r().text(100, 100, "still here", TextStyle{});
    });
    grab();
    const int v = 30 * i + 20;
    EXPECT_TRUE(near_rgb(px(900, 700), v, v, v)) << "room " << i;
    EXPECT_TRUE(near_rgb(px(1900, 1070), v, v, v)) << "room " << i << ", its far corner";
  }
  EXPECT_EQ(r().textures_held(), 7);
  const int grown = r().page_layers();
  EXPECT_EQ(grown, 7) << "the first room's picture beside the glyphs, each other one in a layer";
  // The first room alone for a while: the others are given back and the pages shrink.
  for (int i = 0; i < 250; ++i)
    frame([&] { r().picture(rooms[0], 0, 0, 1, 1, 0, 0xFFFFFF, 1); });
  EXPECT_EQ(r().textures_held(), 1);
  EXPECT_LT(r().page_layers(), grown);
  frame([&] {
    r().picture(rooms[0], 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    r().text(100, 100, "still here", TextStyle{});
  });
  grab();
  EXPECT_TRUE(near_rgb(px(900, 700), 20, 20, 20)) << "the room kept through the shrinking";
  int lit = 0;
  for (int y = 100; y < 140; ++y)
    for (int x = 100; x < 260; ++x) lit += px(x, y).r > 150;
  EXPECT_GT(lit, 100) << "and the glyphs";
}

// A picture wider than a page layer gets a texture of its own and draws all the same.
TEST_F(GlBatchingTest, APictureLargerThanAPageDraws) {
  GLOAM_REQUIRE_GL(*gl_);
  const int wide = add_picture("bg_wide", 2400, 20, [](int x, int) {
    return x < 2000 ? Rgba8{200, 0, 0, 255} : Rgba8{0, 0, 200, 255};
  });
  frame([&] {
    r().picture(wide, -1000, 100, 1, 1, 0, 0xFFFFFF, 1);
    r().text(10, 300, "text", TextStyle{});
  });
  grab();
  EXPECT_TRUE(near_rgb(px(500, 110), 200, 0, 0));
  EXPECT_TRUE(near_rgb(px(1200, 110), 0, 0, 200));
}

// A still world is not drawn again; an icon moved and a line typed on repaint their parts, and
// the frame shows what a whole new frame would.
TEST_F(GlBatchingTest, TheWorldIsRepaintedOnlyWhereItChanged) {
  GLOAM_REQUIRE_GL(*gl_);
  auto scene = [&](double x, const char* line) {
    frame([&] {
      r().picture(room_, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
      r().grain(icon_, 0, 0, 0, 0.3);
      r().sprite(tall_, 1, 400, 1050, 1, 1, 0, 0xFFFFFF, 1);
      r().sprite(icon_, 0, x, 100, 1, 1, 0, 0xFFFFFF, 0.5);
      r().text(1400, 800, line, TextStyle{});
      r().set_layer(Layer::Interface);
      r().rect(0, 0, 10, 10, 0xFFFFFF, 1, false);
      r().set_layer(Layer::World);
    });
  };
  // The world: what lies under the grain and what covers it, then the interface and the final
  // pass: the frame, the grain around what covers it, and the shader inside that.
  scene(1500, "The boiler hums.");
  const int whole = r().frame_draw_calls();
  scene(1500, "The boiler hums.");
  const int still_draws = r().frame_draw_calls();
  EXPECT_EQ(still_draws, 4) << "the interface and the final pass only";
  EXPECT_EQ(whole, still_draws + 2) << "and the world's two runs";
  grab();
  const std::vector<unsigned char> still = frame_;
  scene(1500, "The boiler hums.");
  grab();
  EXPECT_EQ(frame_, still) << "a frame not drawn again shows the same";

  scene(1600, "The boiler hums..");
  // Two boxes, the icon's and the line's: in each the runs that reach it.
  EXPECT_GT(r().frame_draw_calls(), still_draws + 2);
  EXPECT_LE(r().frame_draw_calls(), still_draws + 2 * 2);
  grab();
  const std::vector<unsigned char> moved = frame_;
  const int repainted = r().frame_repainted_pixels();
  EXPECT_GT(repainted, 0);
  EXPECT_LT(repainted, VIEW_W * VIEW_H / 10) << "the box around the icon's two places and the line";
  auto green = [&](const std::vector<unsigned char>& f, int x, int y) {
    return f[(static_cast<size_t>(y) * VIEW_W + x) * 4 + 1];
  };
  EXPECT_NE(green(moved, 1610, 110), green(still, 1610, 110)) << "the icon where it went";
  EXPECT_NE(green(moved, 1510, 110), green(still, 1510, 110)) << "the room where it was";
  EXPECT_EQ(bytes_unlike_a_whole_frame([&] { scene(1600, "The boiler hums.."); }), 0u)
      << "the repainted frame is the whole frame";
}

// A character talking: its next frame and the letters of its line change in the same frames, far
// apart. Each is repainted in its own box, not in one box over the view between them, and the
// frame still shows exactly what a whole new frame would.
TEST_F(GlBatchingTest, FarApartChangesRepaintOnlyTheirOwnBoxes) {
  GLOAM_REQUIRE_GL(*gl_);
  auto scene = [&](int pose, const char* line) {
    frame([&] {
      r().picture(room_, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
      r().grain(icon_, 0, 0, 0, 0.3);
      r().sprite(tall_, pose, 400, 1050, 1, 1, 0, 0xFFFFFF, 1);  // x 50..750, y 50..1050
      r().sprite(icon_, 0, 1000, 100, 1, 1, 0, 0xFFFFFF, 0.5);   // between them, still
      r().text(1300, 900, line, TextStyle{});
    });
  };
  struct Case {
    const char* what;
    int pose_before, pose_after;
    const char* before;
    const char* after;
    bool pose_changes;
  };
  const Case cases[] = {
      {"a letter typed as the pose changes", 0, 1, "The boiler", "The boilers", true},
      {"a letter typed, the same pose", 1, 1, "The boiler h", "The boiler hu", false},
      {"a letter taken back as the pose changes", 1, 2, "The boiler hu", "The boiler h", true},
      {"a letter changed in its place as the pose changes", 2, 0, "The boiler hums",
       "The boiler hump", true},
  };
  constexpr int POSE_BOX = 702 * 1002;  // the character's frame and a pixel around it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gl_.reset();
    start();
    scene(c.pose_before, c.before);
    scene(c.pose_before, c.before);
    ASSERT_EQ(r().frame_repainted_pixels(), 0) << "a still frame is not repainted";
    scene(c.pose_after, c.after);
    const int repainted = r().frame_repainted_pixels();
    EXPECT_GT(repainted, c.pose_changes ? POSE_BOX : 0);
    EXPECT_LT(repainted, (c.pose_changes ? POSE_BOX : 0) + 200 * 60) << "the line's box only";
    EXPECT_EQ(bytes_unlike_a_whole_frame([&] { scene(c.pose_after, c.after); }), 0u)
        << "the repainted frame is the whole frame";
  }
}

// A talking character's frames differ only around the mouth: a pose change in place repaints that
// part of the figure, upright, mirrored, scaled or turned, and the frame still shows exactly what a
// whole new frame would. Moved or tinted as well, the whole figure is repainted.
TEST_F(GlBatchingTest, APoseChangeRepaintsOnlyWhereTheFramesDiffer) {
  GLOAM_REQUIRE_GL(*gl_);
  // 300 × 400 frames, the same but for a 40 × 20 mouth whose colour is the frame's.
  const int talker = add_sprite("spr_talker", 3, 300, 400, 150, 400, [](int f, int x, int y) {
    if (x >= 130 && x < 170 && y >= 250 && y < 270)
      return Rgba8{static_cast<std::uint8_t>(80 * f), 200, 90, 255};
    return Rgba8{static_cast<std::uint8_t>(x * 255 / 300), static_cast<std::uint8_t>(y * 255 / 400),
                 120, 255};
  });
  struct Pose {
    int frame;
    double x, scale_x, scale_y, angle;
    int color;
  };
  struct Case {
    const char* what;
    Pose before, after;
    int most;  // pixels repainted at most
    int least;
  };
  constexpr int MOUTH = 44 * 24;  // the mouth and a texel around it
  const Case cases[] = {
      {"upright", {0, 900, 1, 1, 0, 0xFFFFFF}, {1, 900, 1, 1, 0, 0xFFFFFF}, 2 * MOUTH, 1},
      {"mirrored and scaled", {1, 900, -2, 1.5, 0, 0xFFFFFF}, {2, 900, -2, 1.5, 0, 0xFFFFFF},
       6 * MOUTH, 1},  // twice as wide, half again as tall
      {"turned", {2, 900, 1, 1, 30, 0xFFFFFF}, {0, 900, 1, 1, 30, 0xFFFFFF}, 4 * MOUTH, 1},
      {"moved a pixel", {0, 900, 1, 1, 0, 0xFFFFFF}, {1, 901, 1, 1, 0, 0xFFFFFF}, VIEW_W * VIEW_H,
       300 * 400},
      {"tinted", {0, 900, 1, 1, 0, 0xFFFFFF}, {1, 900, 1, 1, 0, 0xC0C0C0}, VIEW_W * VIEW_H,
       300 * 400},
  };
  auto scene = [&](const Pose& p) {
    frame([&] {
      r().picture(room_, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
      r().sprite(talker, p.frame, p.x, 900, p.scale_x, p.scale_y, p.angle, p.color, 1);
    });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gl_.reset();
    start();
    scene(c.before);
    scene(c.before);
    ASSERT_EQ(r().frame_repainted_pixels(), 0);
    scene(c.after);
    const int repainted = r().frame_repainted_pixels();
    EXPECT_GE(repainted, c.least);
    EXPECT_LE(repainted, c.most);
    EXPECT_EQ(bytes_unlike_a_whole_frame([&] { scene(c.after); }), 0u)
        << "the repainted frame is the whole frame";
  }
}

// A world of runs that reach all over it: a box costs a call for every run that reaches it, so
// two far-apart changes are repainted in one box rather than in two, and the world keeps to its calls.
TEST_F(GlBatchingTest, AWorldOfManyRunsRepaintsInOneBox) {
  GLOAM_REQUIRE_GL(*gl_);
  auto scene = [&](int pose, const char* line) {
    frame([&] {
      r().picture(room_, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
      r().sprite(tall_, pose, 400, 1050, 1, 1, 0, 0xFFFFFF, 1);  // x 50..750, y 50..1050
      r().set_blend(Blend::Add);
      r().rect(0, 0, VIEW_W, VIEW_H, 0x202010, 0.3, false);  // a still glow over all of it
      r().set_blend(Blend::Normal);
      r().text(1300, 900, line, TextStyle{});
    });
  };
  scene(0, "The boiler");
  scene(0, "The boiler");
  const int still_draws = r().frame_draw_calls();
  scene(1, "The boilers");
  EXPECT_GT(r().frame_repainted_pixels(), 0);
  EXPECT_GT(r().frame_draw_calls(), still_draws) << "the world is repainted";
  EXPECT_LE(r().frame_draw_calls(), still_draws + 3) << "one box: a call for each of three runs";
}

}  // namespace
}  // namespace gloam::platform::testing
