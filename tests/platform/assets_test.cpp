/*
 * Checks how a manifest.json and the files it names become the entries of Assets. Each test writes
 * its manifest beside a fixed set of small files in a temporary directory, loads it, looks a name
 * up to get an index, then reads the entry at that index. Values given in the manifest are told
 * apart from those worked out from the files, such as frame size, box and wav length. The log is
 * collected throughout, because a rejected entry shows only as index -1 and a line there.
 */
#include "platform/assets.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/log.h"
#include "support/fixture_png.h"
#include "support/temp_dir.h"

namespace gloam::platform {
namespace {

using test::Pixel;
using test::TempDir;

// Collects the log for the test and keeps stderr quiet.
struct LogCapture {
  // Lines left from before are taken and thrown away, so the counts cover this test alone.
  LogCapture() { log_collect(true), log_quiet(true), log_take(); }
  ~LogCapture() { log_collect(false), log_quiet(false); }
  // Taking the log empties it, so new lines are added to `all` and the whole list is searched.
  // Later calls still see earlier lines, and one line may count for several needles.
  int count(const std::string& needle) {
    auto lines = log_take();
    all.insert(all.end(), lines.begin(), lines.end());
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::string& l) {
      return l.find(needle) != std::string::npos;
    }));
  }
  std::vector<std::string> all;
};

// Right and bottom are the last pixels inside the box, not one past it: a whole 10 × 4 frame is 0,
// 0, 9, 3.
void expect_box(const Box& b, double l, double t, double r, double bo) {
  EXPECT_EQ(b.left, l);
  EXPECT_EQ(b.top, t);
  EXPECT_EQ(b.right, r);
  EXPECT_EQ(b.bottom, bo);
}

class AssetsManifest : public ::testing::Test {
 protected:
  // The font, the shaders and the wav hold placeholder text, which is enough for their entries to
  // load. The false wav also serves as a file that is no image.
  void SetUp() override {
    dir.write("sounds/beep.wav", "not really a wav");
    dir.write("fonts/f.ttf", "x");
    dir.write("shaders/pass.vert", "x");
    dir.write("shaders/hi.frag", "x");
    // Three 8 × 6 frames: a pixel at (2,1) in frame 0 and (5,4) in frame 2, half-transparent.
    ASSERT_TRUE(test::write_png(dir / "sprites/strip.png", 24, 6, {{2, 1}, {16 + 5, 4, 10}}));
    ASSERT_TRUE(test::write_png(dir / "sprites/clear.png", 10, 4, {}));
    ASSERT_TRUE(test::write_png(dir / "pictures/bg.png", 30, 20, {{0, 0}}));
  }
  // Loads into the same Assets each time, so a second call shows what a reload does to earlier
  // entries. True means the manifest itself was usable, even when some of its entries were left
  // out.
  bool load(const std::string& manifest) {
    dir.write("manifest.json", manifest);
    return assets.load(dir.path());
  }
  TempDir dir;
  Assets assets;
  LogCapture log;
};

TEST_F(AssetsManifest, ReadsEveryKindOfEntry) {
  ASSERT_TRUE(load(R"({
    "sprites": {"spr_given": {"file": "sprites/strip.png", "frames": 3, "origin": [4, 5],
                              "size": [8, 6], "bbox": [1, 2, 3, 4]}},
    "pictures": {"bg_given": {"file": "pictures/bg.png", "size": [1920, 1080]}},
    "sounds": {"sound_beep": {"file": "sounds/beep.wav", "gain": 0.5, "seconds": 0.12}},
    "fonts": {"font_default": {"file": "fonts/f.ttf", "size": 40}},
    "shaders": {"hiContrast": {"vertex": "shaders/pass.vert", "fragment": "shaders/hi.frag"}}
  })"));
  const SpriteAsset& s = assets.sprite_at(assets.sprite("spr_given"));
  EXPECT_EQ(s.frames, 3);
  EXPECT_EQ(s.width, 8);
  EXPECT_EQ(s.height, 6);
  EXPECT_EQ(s.xorigin, 4);
  EXPECT_EQ(s.yorigin, 5);
  // The pixels alone would give 2, 1, 5, 4, so this box can only come from the manifest.
  expect_box(s.bbox, 1, 2, 3, 4);
  EXPECT_EQ(assets.picture_at(assets.picture("bg_given")).width, 1920);
  EXPECT_EQ(assets.sound_at(assets.sound("sound_beep")).gain, 0.5);
  EXPECT_EQ(assets.sound_at(assets.sound("sound_beep")).seconds, 0.12);
  EXPECT_EQ(assets.font_at(assets.font("font_default")).size, 40);
  EXPECT_EQ(assets.shader_at(assets.shader("hiContrast")).fragment_file, "shaders/hi.frag");
  EXPECT_EQ(assets.path(s.file), dir / "sprites/strip.png");
  // The message is built only on failure, when count() has already put at least one line in `all`,
  // so front() has something to return.
  EXPECT_TRUE(log.count("assets:") == 0) << log.all.front();
}

TEST_F(AssetsManifest, ComputesSizeAndBoxFromThePixels) {
  ASSERT_TRUE(load(R"({
    "sprites": {"spr_strip": {"file": "sprites/strip.png", "frames": 3},
                "spr_clear": {"file": "sprites/clear.png"},
                "spr_sized": {"file": "sprites/strip.png", "frames": 3, "size": [8, 6]}},
    "pictures": {"bg": {"file": "pictures/bg.png"}}
  })"));
  const SpriteAsset& s = assets.sprite_at(assets.sprite("spr_strip"));
  EXPECT_EQ(s.width, 8);
  EXPECT_EQ(s.height, 6);
  // 24 / 3 makes frames 8 wide, so the pixel at x = 21 is x = 5 in frame 2. Joined with (2,1) from
  // frame 0, the box spans 2..5 by 1..4.
  expect_box(s.bbox, 2, 1, 5, 4);  // both frames' pixels, relative to a frame
  const SpriteAsset& c = assets.sprite_at(assets.sprite("spr_clear"));
  expect_box(c.bbox, 0, 0, 9, 3);  // nothing opaque: the whole frame
  // A size without a bbox still has its box read from the pixels.
  expect_box(assets.sprite_at(assets.sprite("spr_sized")).bbox, 2, 1, 5, 4);
  EXPECT_EQ(assets.picture_at(assets.picture("bg")).width, 30);
  EXPECT_EQ(assets.picture_at(assets.picture("bg")).height, 20);
}

// The strip of three 8 × 6 frames read as kept at half its drawn size: everything the game
// measures (frame size, origin, box) is in drawn pixels, twice the stored ones.
TEST_F(AssetsManifest, StripStoredSmallerIsMeasuredInDrawnPixels) {
  ASSERT_TRUE(load(R"({
    "sprites": {"spr_half": {"file": "sprites/strip.png", "frames": 3, "stored": 0.5},
                "spr_given": {"file": "sprites/strip.png", "frames": 3, "stored": 0.5,
                              "origin": [8, 12], "size": [16, 12], "bbox": [4, 2, 11, 9]},
                "spr_boxed": {"file": "sprites/strip.png", "frames": 3, "stored": 0.5,
                              "size": [16, 12]},
                "spr_zero": {"file": "sprites/strip.png", "stored": 0},
                "spr_text": {"file": "sprites/strip.png", "stored": "half"},
                "spr_huge": {"file": "sprites/strip.png", "stored": 1e-9}}
  })"));
  const SpriteAsset& h = assets.sprite_at(assets.sprite("spr_half"));
  EXPECT_EQ(h.width, 16);
  EXPECT_EQ(h.height, 12);
  EXPECT_EQ(h.stored, 0.5);
  // stored pixels (2,1) and (5,4) cover drawn pixels 4..5 × 2..3 and 10..11 × 8..9
  expect_box(h.bbox, 4, 2, 11, 9);
  // Given sizes, origins and boxes are already in drawn pixels and must not be scaled again by
  // `stored`.
  const SpriteAsset& g = assets.sprite_at(assets.sprite("spr_given"));
  EXPECT_EQ(g.width, 16);
  EXPECT_EQ(g.xorigin, 8);
  EXPECT_EQ(g.yorigin, 12);
  expect_box(g.bbox, 4, 2, 11, 9);
  expect_box(assets.sprite_at(assets.sprite("spr_boxed")).bbox, 4, 2, 11, 9);
  EXPECT_EQ(assets.sprite_at(assets.sprite("spr_given")).stored, 0.5);
  // Zero cannot divide a size, text is no number, and 1e-9 would make the 24-pixel strip 24
  // billion pixels wide, more than an int holds.
  for (const char* name : {"spr_zero", "spr_text", "spr_huge"}) {
    EXPECT_EQ(assets.sprite(name), -1) << name;
    EXPECT_EQ(log.count(std::string(name) + " left out: bad \"stored\""), 1) << name;
  }
}

TEST_F(AssetsManifest, BrokenEntriesAreLeftOutWithOneLineEach) {
  ASSERT_TRUE(load(R"({
    "sprites": {"spr_nofile": {"file": "sprites/missing.png"},
                "spr_nokey": {"frames": 2},
                "spr_frames": {"file": "sprites/strip.png", "frames": 0},
                "spr_bbox": {"file": "sprites/strip.png", "bbox": [1, 2]},
                "spr_notimage": {"file": "sounds/beep.wav"},
                "spr_scalar": 5,
                "spr_ok": {"file": "sprites/strip.png", "frames": 3}},
    "pictures": {"bg_missing": {"file": "pictures/none.png", "size": [1, 1]}},
    "sounds": {"sound_gain": {"file": "sounds/beep.wav", "gain": "loud"}},
    "fonts": {"font_missing": {"file": "fonts/none.ttf"}},
    "shaders": {"fx": {"vertex": "shaders/pass.vert", "fragment": "shaders/none.frag"}},
    "unknown_section": {"x": 1}
  })"));
  for (const char* name :
       {"spr_nofile", "spr_nokey", "spr_frames", "spr_bbox", "spr_notimage", "spr_scalar"}) {
    EXPECT_EQ(assets.sprite(name), -1) << name;
    // The spaces around the name keep it from matching inside a path or a longer name.
    EXPECT_EQ(log.count(std::string(" ") + name + " "), 1) << name;
  }
  EXPECT_GE(assets.sprite("spr_ok"), 0);
  // Its size is given, yet the missing file still rules the entry out.
  EXPECT_EQ(assets.picture("bg_missing"), -1);
  EXPECT_EQ(assets.sound("sound_gain"), -1);
  EXPECT_EQ(assets.font("font_missing"), -1);
  EXPECT_EQ(assets.shader("fx"), -1);
  // Six sprites and one each of picture, sound, font and shader; spr_ok adds none.
  EXPECT_EQ(log.count("left out"), 10);
  EXPECT_EQ(log.count("unknown_section"), 1);
}

TEST_F(AssetsManifest, MissingOrBrokenManifestGivesAnEmptySet) {
  ASSERT_TRUE(load(R"({"sprites": {"spr_ok": {"file": "sprites/strip.png"}}})"));
  EXPECT_EQ(assets.sprite_count(), 1);
  // A failed load empties the set instead of keeping the entries of the last good one.
  EXPECT_FALSE(load("{ not json"));
  EXPECT_EQ(assets.sprite_count(), 0);
  EXPECT_FALSE(load("[1, 2]"));
  // Called directly, since the helper would write a manifest first.
  EXPECT_FALSE(assets.load(dir / "nowhere"));
  EXPECT_EQ(assets.sprite("spr_ok"), -1);
  // One line for each of the three failed loads, none for the good one.
  EXPECT_EQ(log.count("manifest"), 3);
}

TEST_F(AssetsManifest, UnknownNamesAndIndexesGiveNothing) {
  ASSERT_TRUE(load(R"({"sprites": {"spr_ok": {"file": "sprites/strip.png"}}})"));
  EXPECT_EQ(assets.sprite("spr_nothing"), -1);
  EXPECT_EQ(assets.sprite("spr_OK"), -1);   // names match exactly
  EXPECT_EQ(assets.picture("spr_ok"), -1);  // each kind has its own names
  // -1 is what a failed lookup returns, so that result can be passed on without a check.
  EXPECT_EQ(assets.sprite_name(-1), "");
  EXPECT_EQ(assets.sprite_name(99), "");
  EXPECT_EQ(assets.sprite_name(0), "spr_ok");
}

TEST_F(AssetsManifest, WavLengthIsReadWhenNotGiven) {
  // One second of 8-bit mono silence at 8000 Hz.
  std::string wav = "RIFF";
  // WAV numbers are little-endian, lowest byte first: 8000 is 0x1F40 and is written 40 1F 00 00.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) wav += char((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](uint16_t v) { wav += char(v & 0xFF), wav += char(v >> 8); };
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36, then the samples.
  u32(36 + 8000);
  wav += "WAVEfmt ";
  // In order: chunk length, PCM, one channel, sample rate, bytes per second, bytes per sample
  // frame, bits per sample.
  u32(16), u16(1), u16(1), u32(8000), u32(8000), u16(1), u16(8);
  wav += "data";
  // 8000 bytes of data at 8000 bytes per second give the 1.0 expected below.
  u32(8000);
  wav += std::string(8000, char(128));
  dir.write("sounds/one.wav", wav);
  ASSERT_TRUE(load(R"({"sounds": {"sound_one": {"file": "sounds/one.wav"}}})"));
  EXPECT_NEAR(assets.sound_at(assets.sound("sound_one")).seconds, 1.0, 1e-9);
}

}  // namespace
}  // namespace gloam::platform
