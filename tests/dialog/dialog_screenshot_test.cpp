// A conversation drawn by the real OpenGL renderer: three characters on a backdrop, the box
// portrait, four answers and the mood box. The frame is kept in the build folder to look at.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "dialog/dialog_fixture.h"

namespace gloam::test {
namespace {

namespace fs = std::filesystem;

// The stage pictures drawn by tests/dialog/fixtures/make_stage_art.sh.
void write_stage_assets(const TempDir& dir) {
  const fs::path art = fs::path(GLOAM_SOURCE_DIR) / "tests/dialog/fixtures/stage";
  for (const auto& f : fs::directory_iterator(art)) {
    fs::copy_file(f.path(), dir / f.path().filename().string());
  }
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir / "sans.ttf");
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf", dir / "italic.ttf");
  nlohmann::json m;
  auto portrait = [](const char* file, int frames) {
    return sprite_entry(file, frames, 640, 960, 320, 960);
  };
  m["sprites"] = {{"spr_ann", portrait("ann.png", 3)},
                  {"spr_bob", portrait("bob.png", 2)},
                  {"spr_cid", portrait("cid.png", 1)},
                  {"spr_box", sprite_entry("box.png", 4, 300, 300, 150, 300)},
                  {"spr_Answer", sprite_entry("answer.png", 1, 213, 46, 0, 0)},
                  {"spr_Answers", sprite_entry("answers.png", 2, 96, 84, 48, 42)},
                  {"spr_none", sprite_entry("none.png", 1, 4, 4, 0, 0)}};
  m["pictures"] = {{"bg_ui_dialog", {{"file", "ui_dialog.png"}}},
                   {"bg_black", {{"file", "black.png"}}},
                   {"bg_cellar", {{"file", "cellar.png"}}}};
  m["fonts"] = {{"font_default", {{"file", "sans.ttf"}, {"size", 30}}},
                {"font_default_italic", {{"file", "italic.ttf"}, {"size", 30}}},
                {"font_submenu", {{"file", "sans.ttf"}, {"size", 24}}},
                {"font_menu", {{"file", "sans.ttf"}, {"size", 36}}}};
  dir.write("manifest.json", m.dump(2));
}

struct Rgb {
  int r, g, b;
};

Rgb pixel(SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const unsigned char*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2]};
}

// True when some pixel of the rectangle is close to the colour.
bool has_colour(SDL_Surface* s, int x1, int y1, int x2, int y2, Rgb c, int tol = 40) {
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) {
      Rgb p = pixel(s, x, y);
      if (std::abs(p.r - c.r) < tol && std::abs(p.g - c.g) < tol && std::abs(p.b - c.b) < tol)
        return true;
    }
  return false;
}

using DialogScreenshot = DialogWorld;

TEST_F(DialogScreenshot, ConversationWithThreeCharactersAnswersAndMoodBox) {
  TempDir art;
  write_stage_assets(art);
  const std::string shot = std::string(GLOAM_BUILD_DIR) + "/dialog_conversation.png";
  fs::remove(shot);
  ReplayResult r = run_replay(
      "step 2\nrun dialog=load,test\nrun dialog=show,60\nrun dialog=background,cellar\n"
      "run char=mood,3,5\nuntil dialog.TEXT_i==26 3000\nstep 60\nmouse 960 594\nstep 2\n"
      "dump\nscreenshot " +
          shot + "\n",
      {.data = data_->path(), .assets = art.path(), .render_gl = true, .timeout_seconds = 180});
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_EQ(r.last()["dialog"]["CHOICE_info"], "They look tired.");
  SDL_Surface* raw = IMG_Load(shot.c_str());
  ASSERT_NE(raw, nullptr) << shot;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_EQ(s->w, 1920);
  ASSERT_EQ(s->h, 1080);
  // Cid speaks from the front slot in his own tint; Ann, who stood there, has moved to his slot on
  // the right and Bob stays on the left, both tinted silver.
  auto silver = [](Rgb c) { return Rgb{c.r * 192 / 255, c.g * 192 / 255, c.b * 192 / 255}; };
  EXPECT_TRUE(has_colour(s, 900, 560, 1020, 640, {0x5a, 0x5f, 0x80}));
  EXPECT_TRUE(has_colour(s, 1380, 620, 1500, 700, silver({0x8a, 0x5a, 0x4a})));
  EXPECT_TRUE(has_colour(s, 420, 620, 540, 700, silver({0x4d, 0x6b, 0x5e})));
  // The hovered answer button glows magenta; the mood box text is dark green (mood 5).
  EXPECT_TRUE(has_colour(s, 930, 570, 990, 620, {0xe8, 0x04, 0x74}));
  EXPECT_TRUE(has_colour(s, 118, 240, 430, 330, {0, 128, 0}, 60));
  SDL_FreeSurface(s);
}

}  // namespace
}  // namespace gloam::test
