// A fixture scene drawn through every kind of call, compared with a committed reference
// picture. Set GLOAM_UPDATE_SCREENSHOTS=1 to write a new reference after a deliberate change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/fixtures/gl_fixture.h"

namespace gloam::platform::testing {
namespace {

// Built from the source directory, so the test finds the picture from any working directory and an
// update writes straight into the source tree.
const std::string REFERENCE =
    std::string(GLOAM_SOURCE_DIR) + "/tests/platform/fixtures/gl_scene.png";
constexpr int TOLERANCE = 24;  // per channel; llvmpipe is stable, other drivers round differently
// For a frame of 1920 × 1080 this allows 4147 pixels.
constexpr double ALLOWED = 0.002;  // fraction of pixels that may differ by more

// Inverts the frame between two x positions (in 0..1).
constexpr const char* INVERT = R"(
uniform float u_left;
uniform float u_right;
vec3 pass_color(vec3 c, vec2 uv) {
  bool inside = uv.x >= u_left && uv.x <= u_right;
  return inside ? 1.0 - c : c;
}
)";

// Tints the bottom fifth of the frame by a picture, so the picture's orientation shows.
constexpr const char* TINT = R"(
uniform sampler2D sampler0;
uniform float u_strength;
vec3 pass_color(vec3 c, vec2 uv) {
  vec4 t = texture(sampler0, uv);
  return uv.y > 0.8 ? mix(c, c * 0.3 + t.rgb * 0.7, u_strength) : c;
}
)";

// draw_scene() calls the other draw methods, and each fills its own area of one frame. They share
// the renderer's state: draw_blend_row() puts the blend mode back itself, while draw_shapes()
// leaves a moved origin for draw_scene() to reset.
class GlScreenshotTest : public GlFixture {
 protected:
  void SetUp() override {
    // Two by two squares of 24 pixels make one tile, so the pattern continues across tile edges
    // without a seam.
    checker_ = add_picture("bg_checker", 48, 48, [](int x, int y) {
      std::uint8_t v = ((x / 24) + (y / 24)) % 2 ? 58 : 40;
      return Rgba8{v, v, static_cast<std::uint8_t>(v + 6), 255};
    });
    gradient_ = add_picture("bg_gradient", 16, 64, [](int, int y) {
      // The last row gives 63 * 4 = 252, which still fits a byte.
      auto t = static_cast<std::uint8_t>(y * 4);
      return Rgba8{static_cast<std::uint8_t>(255 - t), 40, t, 255};  // red top, blue bottom
    });
    orb_ = add_sprite("spr_orb", 1, 96, 96, 48, 48, [](int, int x, int y) {
      // The distance from the centre is measured in radii and alpha falls from nearly 255 there to
      // 0 at the rim. In the corners it is about 1.4, so the clamp is needed to keep alpha from
      // going negative.
      double d = std::hypot(x - 47.5, y - 47.5) / 48;
      auto a = static_cast<std::uint8_t>(std::lround(255 * std::clamp(1 - d, 0.0, 1.0)));
      return Rgba8{255, 255, 255, a};
    });
    // Two frames: an arrow pointing right, and a ring.
    shapes_ = add_sprite("spr_shapes", 2, 64, 32, 16, 16, [](int f, int x, int y) {
      // The shaft fills rows 12 to 19 up to column 43. The head starts at column 44 with a half
      // height of 16 and narrows by one per column to its tip at column 59.
      bool on = f == 0 ? (y >= 12 && y < 20 && x < 44) || (x >= 44 && std::abs(y - 16) < 64 - x - 4)
                       : std::abs(std::hypot(x - 32, y - 16) - 12) < 3;
      return on ? Rgba8{255, 220, 120, 255} : Rgba8{0, 0, 0, 0};
    });
    add_font("font_default", 32);
    small_ = add_font("font_small", 20);
    invert_ = add_shader("invert", INVERT);
    tint_ = add_shader("tint", TINT);
    start();
  }

  // Each orb has a radius of about 77 and is centred on the middle band, so every blend mode is
  // shown over red, green and blue at once.
  void draw_blend_row() {
    const int bands[] = {0x2020C0, 0x20C020, 0xC02020};
    for (int i = 0; i < 3; ++i) r().rect(40, 40 + 60 * i, 760, 100 + 60 * i, bands[i], 1, false);
    const Blend modes[] = {Blend::Normal, Blend::Add, Blend::Max, Blend::Subtract};
    const int tints[] = {0xFFFFFF, 0x40A0FF, 0xFFFFFF, 0xFF8040};
    for (int i = 0; i < 4; ++i) {
      r().set_blend(modes[i]);
      r().sprite(orb_, 0, 130 + 180 * i, 130, 1.6, 1.6, 0, tints[i], 0.9);
    }
    // The methods that follow set no blend mode and rely on Normal.
    r().set_blend(Blend::Normal);
  }

  void draw_sprites() {
    r().sprite(shapes_, 0, 860, 80, 1, 1, 0, 0xFFFFFF, 1);
    r().sprite(shapes_, 0, 1000, 120, 1.5, 1.5, 30, 0x80FF80, 1);
    r().sprite(shapes_, 0, 1160, 80, -1, 1, 0, 0xFFFFFF, 0.6);
    r().sprite(shapes_, 1, 1260, 80, 2, 2, 0, 0xFFFFFF, 1);
    r().sprite_part(shapes_, 1, 16, 0, 32, 20, 1400, 40, 2, 2, 0xFF80FF, 1);
    r().sprite_stretched(shapes_, 0, 1520, 40, 300, 60, 0xFFFFFF, 1);
    r().picture(gradient_, 1860, 40, 2, 1, 0, 0xFFFFFF, 1);
  }

  void draw_text() {
    const char* para =
        "The corridor smells of rust and old rain. A door at the end stands ajar, and "
        "something behind it breathes.\nA second line starts here.";
    // The outline is exactly as wide as the wrap width, 520, so a line that runs over would cross
    // it visibly.
    r().rect(40, 260, 560, 560, 0xA0A0A0, 1, true);
    TextStyle left;
    left.wrap_width = 520;
    left.color = 0xE0F0FF;
    r().text(40, 260, para, left);
    TextStyle centre;
    centre.font = small_;
    centre.halign = HAlign::Center;
    centre.valign = VAlign::Middle;
    centre.wrap_width = 360;
    centre.line_sep = 30;
    centre.color = 0x60D0FF;
    r().text(820, 420, "Centred text, wrapped to a narrow column, with #hash# marks kept", centre);
    TextStyle turned;
    turned.halign = HAlign::Right;
    turned.valign = VAlign::Bottom;
    // Alignment, turning and one-sided scaling are combined here, so a change in the order they
    // are applied in moves the text.
    turned.angle = 15;
    turned.xscale = 1.25;
    turned.color = 0xFFFFFF;
    turned.alpha = 0.8;
    r().text(1500, 560, "Right, bottom, turned", turned);
  }

  void draw_shapes() {
    r().rect(40, 620, 240, 760, 0x3060F0, 0.8, false);
    r().rect(270, 620, 470, 760, 0xF0F0F0, 1, true);
    r().line(520, 620, 760, 760, 8, 0x00FFFF, 1);
    r().line(520, 760, 760, 620, 2, 0xFF00FF, 0.7);
    r().disc(900, 690, 80, 0xFFFFFF, 0x800000, 1, false);
    r().disc(1100, 690, 70, 0, 0x00FF80, 1, true);
    r().triangle(1220, 760, 1320, 610, 1420, 760, 0x00A0FF, 1, false);
    r().triangle(1440, 760, 1540, 610, 1640, 760, 0xFFFFFF, 1, true);
    r().bar(1680, 640, 1880, 680, 65, 0x202020, 0x0000FF, 0x00FF00, true, true);
    r().bar(1680, 700, 1880, 740, 20, 0x202020, 0x0000FF, 0x00FF00, false, true);
    // The origin is subtracted, so the rectangle at (0, 0) appears at (40, 800).
    r().set_origin(-40, -800);  // room coordinates: the view's origin is not (0, 0)
    r().rect(0, 0, 400, 60, 0x808000, 1, false);
  }

  void draw_scene() {
    r().begin_frame();
    r().picture_tiled(checker_, 10, 20, 0xFFFFFF, 1);
    draw_blend_row();
    draw_sprites();
    draw_text();
    draw_shapes();
    r().set_origin(0, 0);
    // Inverts columns 1536 to 1824. The tint comes second and therefore works on the already
    // inverted frame.
    r().shader_pass(invert_, {{"u_left", 0.80f}, {"u_right", 0.95f}}, "", -1);
    // An upright gradient is mostly blue in the bottom fifth; a flipped one would tint it red.
    r().shader_pass(tint_, {{"u_strength", 0.8f}}, "sampler0", gradient_);
    r().end_frame();
  }

  int checker_ = -1, gradient_ = -1, orb_ = -1, shapes_ = -1, small_ = -1;
  int invert_ = -1, tint_ = -1;
};

// Returns an empty vector and leaves w and h untouched if the file cannot be loaded or converted,
// so the caller has to preset them.
std::vector<unsigned char> load_rgba(const std::string& path, int& w, int& h) {
  std::vector<unsigned char> out;
  SDL_Surface* s = IMG_Load(path.c_str());
  SDL_Surface* rgba =
      s != nullptr ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (rgba != nullptr) {
    w = rgba->w, h = rgba->h;
    for (int y = 0; y < h; ++y) {
      // Rows are copied one at a time because a surface's pitch can be larger than w * 4.
      auto* row = static_cast<unsigned char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
      out.insert(out.end(), row, row + static_cast<size_t>(w) * 4);
    }
  }
  if (rgba != nullptr) SDL_FreeSurface(rgba);
  // The conversion makes a new surface, so the loaded one has to be freed as well, even when the
  // conversion failed.
  if (s != nullptr) SDL_FreeSurface(s);
  return out;
}

TEST_F(GlScreenshotTest, FixtureSceneMatchesTheReference) {
  GLOAM_REQUIRE_GL(*gl_);
  LogCapture log;
  draw_scene();
  grab();
  // Checked before anything is written, though it does not stop the test.
  EXPECT_TRUE(log.take().empty()) << "the scene's assets all load and its shaders compile";
  const char* update = std::getenv("GLOAM_UPDATE_SCREENSHOTS");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(save_png(REFERENCE, frame_, VIEW_W, VIEW_H));
    // Reported as skipped, since a run that has just written the reference has compared nothing.
    GTEST_SKIP() << "reference written to " << REFERENCE;
  }
  int w = 0, h = 0;
  std::vector<unsigned char> want = load_rgba(REFERENCE, w, h);
  // The sizes must match before the loop below, which uses the reference's length to index frame_.
  ASSERT_EQ(w, VIEW_W) << "reference missing or of the wrong size: " << REFERENCE;
  ASSERT_EQ(h, VIEW_H);
  size_t differing = 0;
  for (size_t i = 0; i < want.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(want[i + c]) - int(frame_[i + c])) > TOLERANCE) {
        // A pixel counts once however many channels are off, hence the break. A channel of 40
        // against 64 still passes and against 65 does not; alpha is not compared.
        ++differing;
        break;
      }
  double fraction = static_cast<double>(differing) / (VIEW_W * VIEW_H);
  if (fraction > ALLOWED) {
    // Goes to the build directory, so a failed run never touches the reference.
    std::string actual = std::string(GLOAM_BUILD_DIR) + "/gl_scene_actual.png";
    save_png(actual, frame_, VIEW_W, VIEW_H);
    ADD_FAILURE() << fraction * 100 << " % of the pixels differ (allowed " << ALLOWED * 100
                  << " %); this run's picture: " << actual;
  }
}

}  // namespace
}  // namespace gloam::platform::testing
