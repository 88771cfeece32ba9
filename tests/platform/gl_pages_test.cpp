// How many layers of the texture pages a screen costs: each layer is 11 MB whether it is full or
// not, and growing the array holds the old one and the new one at once. The room's picture shares
// the first layer with the glyphs, a character's frames stand side by side in a layer of their
// own, a splash the size of the view keeps out of the pages, and a room change takes the layers
// the last room left instead of growing the array for the next one.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/assets_pool.h"
#include "platform/fixtures/gl_fixture.h"

namespace gloam::platform::testing {
namespace {

class GlPagesTest : public GlFixture {
 protected:
  void SetUp() override {
    for (int i = 0; i < 2; ++i) {
      const auto v = static_cast<std::uint8_t>(i == 0 ? 50 : 200);
      rooms_[i] = add_picture("bg_room" + std::to_string(i), 1920, 1080,
                              [v](int, int) { return Rgba8{v, v, v, 255}; });
      // A character: three frames of 700 × 1300, red in the first room, blue in the second.
      people_[i] = add_sprite("spr_person" + std::to_string(i), 3, 700, 1300, 0, 0,
                              [i](int, int, int) {
                                return i == 0 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 0, 255, 255};
                              });
    }
    splash_ = add_picture("bg_splash", 1920, 1080, [](int, int) { return Rgba8{0, 255, 0, 255}; });
    dialog_ = add_picture("bg_dialog", 1460, 320, [](int, int) { return Rgba8{0, 90, 0, 255}; });
    portrait_ = add_sprite("spr_portrait", 3, 300, 290, 0, 0,
                           [](int, int, int) { return Rgba8{90, 90, 0, 255}; });
    grain_ = add_sprite("spr_grain", 5, 256, 256, 0, 0,
                        [](int, int, int) { return Rgba8{255, 255, 255, 255}; });
    add_font("font_default", 28);
  }
  void TearDown() override { gl_.reset(); }  // the renderer goes before its pool

  // A room as the game draws it: its picture, a character over it, the grain's five tiles and a
  // line of text.
  void room(int i) {
    r().picture(rooms_[i], 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    r().sprite(people_[i], 0, 100, 0, 1, 1, 0, 0xFFFFFF, 1);
    for (int f = 0; f < 5; ++f) r().sprite(grain_, f, 1000 + 20 * f, 20, 0.05, 0.05, 0, 0xFFFFFF, 1);
    r().text(1000, 300, "The boiler hums.", TextStyle{});
  }
  // Frames of `draw` until nothing is being decoded any more.
  template <class F>
  void settle(F draw) {
    for (int i = 0; i < 2000; ++i) {
      frame(draw);
      if (r().images_decoding() == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    frame(draw);
  }

  // Four lines of a 150 px font: more glyphs than the first layer leaves beside a room's picture.
  static constexpr const char* BIG_LINES[] = {"ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "abcdefghijklm",
                                              "nopqrstuvwxyz"};
  TextStyle big_font() {
    TextStyle big;
    big.font = add_font("font_big", 150);
    return big;
  }
  void big_lines(const TextStyle& big) {
    for (int i = 0; i < 4; ++i) r().text(20, 20 + 260 * i, BIG_LINES[i], big);
  }

  int rooms_[2] = {-1, -1}, people_[2] = {-1, -1};
  int splash_ = -1, dialog_ = -1, portrait_ = -1, grain_ = -1;
};

TEST_F(GlPagesTest, AScreenTakesAsFewLayersAsItsImagesNeed) {
  struct Case {
    const char* what;
    int layers;
    Rgba8 corner;  // the room's far corner, with what is drawn over it
    bool person;   // the first room's character is drawn
    std::function<void()> draw;
  };
  const Case cases[] = {
      {"the room's picture beside the glyphs and the grain's tiles", 1, {50, 50, 50, 255}, false,
       [this] {
         r().picture(rooms_[0], 0, 0, 1, 1, 0, 0xFFFFFF, 1);
         for (int f = 0; f < 5; ++f)
           r().sprite(grain_, f, 1000 + 20 * f, 20, 0.05, 0.05, 0, 0xFFFFFF, 1);
         r().text(1000, 300, "The boiler hums.", TextStyle{});
       }},
      {"a character's three frames fill one layer; the dialog's pictures share another", 3,
       {50, 50, 50, 255}, true,
       [this] {
         room(0);
         for (int f = 0; f < 3; ++f) r().sprite(portrait_, f, 1300, 700, 0.1, 0.1, 0, 0xFFFFFF, 1);
         r().picture(dialog_, 460, 1000, 0.1, 0.1, 0, 0xFFFFFF, 1);
       }},
      {"a view-sized picture in the interface keeps out of the pages", 1, {25, 152, 25, 255},
       false,
       [this] {
         r().picture(rooms_[0], 0, 0, 1, 1, 0, 0xFFFFFF, 1);
         r().set_layer(Layer::Interface);
         r().picture(splash_, 0, 0, 1, 1, 0, 0xFFFFFF, 0.5);
         r().set_layer(Layer::World);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    GLOAM_REQUIRE_GL(*gl_);
    frame([&] { c.draw(); });
    EXPECT_EQ(r().page_layers(), c.layers);
    EXPECT_TRUE(near_rgb(px(1900, 1070), c.corner.r, c.corner.g, c.corner.b))
        << "the room's far corner";
    if (c.person) {
      EXPECT_TRUE(near_rgb(px(400, 500), 255, 0, 0)) << "the character";
    }
    gl_.reset();
  }
}

// Glyphs stay for good. Once they fill what the first layer leaves beside the room's picture (a
// large font), the rest go beside the room's other images instead of into a layer of their own.
TEST_F(GlPagesTest, GlyphsPastTheFirstLayerGoBesideTheRoomsImages) {
  const TextStyle big = big_font();
  start();
  GLOAM_REQUIRE_GL(*gl_);
  frame([&] {
    r().picture(rooms_[0], 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    r().picture(dialog_, 460, 1000, 0.1, 0.1, 0, 0xFFFFFF, 1);
    big_lines(big);
  });
  EXPECT_EQ(r().page_layers(), 2) << "the first layer, and the dialog picture's with the glyphs";
  // The last line's glyphs, laid out last, are drawn in white over the room's grey.
  const int right = 20 + static_cast<int>(r().text_width(BIG_LINES[3], big));
  int white = 0;
  for (int y = 800; y < 1000; ++y)
    for (int x = 20; x < right; ++x) white += px(x, y).r > 200;
  EXPECT_GT(white, 2000);
  for (int x = right + 10; x < right + 200; x += 10)
    EXPECT_TRUE(near_rgb(px(x, 900), 50, 50, 50)) << "beside the last line, x " << x;
}

// Drawn from files decoded at once and from files decoded on threads: the second room's picture
// and character take what the first room's left, so the pages never hold both rooms at once.
TEST_F(GlPagesTest, ARoomChangeTakesTheLayersTheLastRoomLeft) {
  for (const bool threads : {false, true}) {
    SCOPED_TRACE(threads ? "decoded on threads" : "decoded at once");
    DecodePool pool(2);
    start();
    GLOAM_REQUIRE_GL(*gl_);
    if (threads) r().decode_in_background(&pool);
    settle([&] { room(0); });
    EXPECT_TRUE(near_rgb(px(400, 500), 255, 0, 0));
    const int layers = r().page_layers();
    EXPECT_EQ(layers, 2) << "the first layer with the room's picture, and the character's";
    r().forget_previous_scene();
    frame([&] { room(1); });
    EXPECT_EQ(r().page_layers(), layers) << "the first frame of the next room";
    settle([&] { room(1); });
    EXPECT_EQ(r().page_layers(), layers);
    EXPECT_TRUE(near_rgb(px(400, 500), 0, 0, 255)) << "the next room's character";
    EXPECT_TRUE(near_rgb(px(1900, 1070), 200, 200, 200)) << "and its picture";
    gl_.reset();
  }
}

// A large font's glyphs spill beside the first room's wall and dialog pictures, in a layer that is never
// emptied as a whole. The next room's small frames take the dialog's place there once it is given
// back; when they go in turn, the pieces they were cut from join again, so the first room, seen
// again, finds its dialog picture's place where it was instead of taking another layer.
// Still open: the wall's place, cut across when it was first placed, does not join whole again,
// and the room seen again takes a fourth layer; enable once the layer's free places are rebuilt.
TEST_F(GlPagesTest, DISABLED_ARoomSeenAgainTakesNoMoreLayersThanTheFirstTime) {
  const TextStyle big = big_font();
  auto text = [&] { big_lines(big); };
  const int wall = add_picture("bg_wall", 1800, 900, [](int, int) { return Rgba8{0, 0, 90, 255}; });
  auto first = [&] {
    r().picture(rooms_[0], 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    r().picture(wall, 1500, 1000, 0.1, 0.1, 0, 0xFFFFFF, 1);
    r().picture(dialog_, 460, 1000, 0.1, 0.1, 0, 0xFFFFFF, 1);
    text();
  };
  auto second = [&] {
    r().picture(rooms_[1], 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    for (int f = 0; f < 3; ++f) r().sprite(portrait_, f, 1300 + 40 * f, 700, 0.1, 0.1, 0, 0xFFFFFF, 1);
    text();
  };
  start();
  GLOAM_REQUIRE_GL(*gl_);
  settle(first);
  const int layers = r().page_layers();
  for (const auto& [what, draw] : {std::pair{"the second room", std::function<void()>(second)},
                                   std::pair{"the first room again", std::function<void()>(first)},
                                   std::pair{"the second room again", std::function<void()>(second)},
                                   std::pair{"the first room a third time", std::function<void()>(first)}}) {
    SCOPED_TRACE(what);
    r().forget_previous_scene();
    settle(draw);
    for (int i = 0; i < 70; ++i) frame(draw);  // past the renderer's periodic trim
    EXPECT_LE(r().page_layers(), layers);
  }
  // The first room's dialog picture is drawn from its place: dark green over the room's grey.
  EXPECT_TRUE(near_rgb(px(470, 1005), 0, 90, 0));
  EXPECT_TRUE(near_rgb(px(1900, 1070), 50, 50, 50));
}

}  // namespace
}  // namespace gloam::platform::testing
