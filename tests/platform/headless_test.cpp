#include <gtest/gtest.h>

#include <filesystem>

#include "platform/headless/adverts.h"
#include "platform/headless/recording_audio.h"
#include "platform/headless/recording_renderer.h"
#include "platform/headless/recording_window.h"
#include "platform/headless/scripted_input.h"
#include "platform/headless/text_layout.h"
#include "platform/log.h"
#include "support/temp_dir.h"

namespace gloam::platform {
namespace {

using nlohmann::json;

// --- text layout, with a font where every character is 10 pixels wide ---

double ten_per_char(std::string_view s) {
  // Counts bytes, which equal characters here because the cases are plain ASCII.
  return 10.0 * static_cast<double>(s.size());
}

// One row of the table below. The name ends up in the test's own name, so it must be unique and
// hold only letters, digits and underscores.
struct LayoutCase {
  const char* name;
  std::string text;
  double wrap;
  std::vector<std::string> lines;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, BreaksLikeTheRenderer) {
  EXPECT_EQ(layout_lines(GetParam().text, GetParam().wrap, ten_per_char), GetParam().lines);
}

// A wrap of -1 turns wrapping off, so only newlines break. At 75, "one two" (70) fits but the
// whole text (130) does not, so the break falls on the second blank. A word wider than the limit
// stays whole, and in " abcdef gh" the leading blank is no break point, since breaking there would
// leave an empty first line.
INSTANTIATE_TEST_SUITE_P(
    Headless, Layout,
    ::testing::Values(
        LayoutCase{"no_wrap", "one two three", -1, {"one two three"}},
        LayoutCase{"newline_always_breaks", "a\nb c", -1, {"a", "b c"}},
        LayoutCase{"wraps_at_last_fitting_blank", "one two three", 75, {"one two", "three"}},
        LayoutCase{"exact_fit_stays", "one two", 70, {"one two"}},
        LayoutCase{
            "long_word_alone_unbroken", "a extraordinary b", 50, {"a", "extraordinary", "b"}},
        LayoutCase{"wrap_and_newline", "ab cd\nef gh", 30, {"ab", "cd", "ef", "gh"}},
        LayoutCase{"empty_text_is_one_line", "", 100, {""}},
        LayoutCase{"double_blank_kept_inside", "a  b", 100, {"a  b"}},
        LayoutCase{"trailing_newline", "a\n", -1, {"a", ""}},
        LayoutCase{"crlf_breaks_once", "ab\r\ncd", -1, {"ab", "cd"}},
        LayoutCase{"leading_blank_no_empty_line", " abcdef gh", 40, {" abcdef", "gh"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The widest line is "abcd", 4 × 10 = 40, and the empty third line still counts for height: 3 × 25
// = 75.
TEST(Headless, LayoutSizeIsWidestLineTimesLineCount) {
  TextSize s = layout_size({"ab", "abcd", ""}, 25, ten_per_char);
  EXPECT_EQ(s.w, 40);
  EXPECT_EQ(s.h, 75);
}

// --- the recording renderer ---

template <class T>
T named(std::string name, std::string file = "") {
  T a;
  a.name = std::move(name);
  // Assigned only when the asset type has a file member, so one helper also serves types without
  // it; for those a file passed in is dropped.
  if constexpr (requires { a.file; }) a.file = std::move(file);
  return a;
}
SoundAsset sound(std::string name, double seconds) {
  SoundAsset s = named<SoundAsset>(std::move(name));
  s.seconds = seconds;
  return s;
}
// The file name matches the copy that the Recording fixture makes, so a font built here can be
// loaded there. A test that wants a missing font overwrites the file afterwards.
FontAsset font(std::string name, int size) {
  FontAsset f = named<FontAsset>(std::move(name), "font.ttf");
  f.size = size;
  return f;
}

// Gives each renderer test a small asset set filled by hand. The image files it names are not
// created, because recording needs the asset's name and not its pixels; only the font has to be
// real.
class Recording : public ::testing::Test {
 protected:
  Recording() {
    // copy_file throws when the source is missing, which fails the test before anything is
    // measured.
    std::filesystem::copy_file(SYSTEM_FONT, dir / "font.ttf");
    assets.load(dir.path());  // no manifest: an empty set
    assets.add_sprite(named<SpriteAsset>("spr_door", "door.png"));
    assets.add_picture(named<PictureAsset>("bg_hall", "hall.png"));
    assets.add_shader(named<ShaderAsset>("hiContrast"));
    big = assets.add_font(font("font_big", 48));
    assets.add_font(font("font_default", 20));
    log_collect(true), log_quiet(true);
  }
  ~Recording() override { log_collect(false), log_quiet(false); }
  // Declared before the assets and so destroyed after them, which keeps the folder alive as long
  // as the set that refers to it.
  test::TempDir dir;
  Assets assets;
  int big = -1;
};

// The first frame holds one call and the second five, so the size alone tells which of the two
// last_frame returns.
TEST_F(Recording, RecordsCallsOfTheLastFinishedFrame) {
  RecordingRenderer r(assets);
  r.begin_frame();
  r.sprite(assets.sprite("spr_door"), 2, 10, 20, 1, 1, 0, 0xFF, 1);
  r.end_frame();
  r.begin_frame();
  r.set_origin(100, 50);
  r.set_blend(Blend::Add);
  // With the origin at (100, 50) the sprite is stored at 130 - 100 = 30 and 70 - 50 = 20. The
  // picture after it lands at 0 the same way, while its size of 1920 is left as given.
  r.sprite(assets.sprite("spr_door"), 1.5, 130, 70, -1, 2, 45, 0x00FF00, 0.5);
  r.picture_stretched(assets.picture("bg_hall"), 100, 50, 1920, 1080, 0xFFFFFF, 1);
  r.set_blend(Blend::Normal);
  r.set_origin(0, 0);
  r.rect(1, 2, 3, 4, 0x123456, 0.25, true);
  r.sprite(-1, 0, 0, 0, 1, 1, 0, 0, 1);
  r.shader_pass(assets.shader("hiContrast"), {{"u_amount", 0.5f}}, "s_noise",
                assets.picture("bg_hall"));
  ASSERT_EQ(r.last_frame().size(), 1u);  // the frame in progress is not visible yet
  r.end_frame();
  const auto& f = r.last_frame();
  // Five drawing calls. Setting the origin or the blend adds no entry of its own; it changes the
  // entries drawn after it.
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(f[0].asset, "spr_door");
  EXPECT_EQ(f[0].x, 30);  // origin subtracted
  EXPECT_EQ(f[0].y, 20);
  EXPECT_EQ(f[0].blend, Blend::Add);
  EXPECT_EQ(f[1].x, 0);
  EXPECT_EQ(f[1].w, 1920);
  EXPECT_EQ(f[2].x2, 3);
  EXPECT_EQ(f[2].blend, Blend::Normal);
  json j = r.last_frame_json();
  // The whole object is compared, so an extra or missing key fails as well as a wrong value. The
  // color 0x00FF00 is 65280 in decimal.
  EXPECT_EQ(j[0], json::parse(R"({"op":"sprite","asset":"spr_door","frame":1.5,"x":30.0,"y":20.0,
      "xscale":-1.0,"yscale":2.0,"angle":45.0,"color":65280,"alpha":0.5,"blend":"add"})"));
  EXPECT_EQ(j[2]["outline"], true);
  // An index that names no asset is still recorded, and the JSON then shows the number where a
  // known asset shows its name.
  EXPECT_EQ(j[3]["asset"], -1);
  EXPECT_EQ(j[4]["uniforms"]["u_amount"], 0.5);
  EXPECT_EQ(j[4]["sampler_picture"], "bg_hall");
  EXPECT_EQ(r.frames(), 2);
}

TEST_F(Recording, BeginFrameStartsClean) {
  RecordingRenderer r(assets);
  r.begin_frame();
  r.set_origin(5, 5);
  r.set_blend(Blend::Max);
  r.line(0, 0, 1, 1, 2, 0, 1);
  // Beginning again without end_frame drops the unfinished line and resets origin and blend. Had
  // the origin of 5 survived, the next line would be stored at 5 instead of 10.
  r.begin_frame();
  r.line(10, 10, 20, 20, 2, 0, 1);
  r.end_frame();
  ASSERT_EQ(r.last_frame().size(), 1u);
  EXPECT_EQ(r.last_frame()[0].x, 10);
  EXPECT_EQ(r.last_frame()[0].blend, Blend::Normal);
}

TEST_F(Recording, TextIsMeasuredWithTheRealFont) {
  RecordingRenderer r(assets);
  FontMetrics& fm = r.fonts();
  TextStyle big_style{.font = big};
  double w_one = fm.line_width(big, "one"), w_all = fm.line_width(big, "one two");
  ASSERT_GT(w_one, 10);
  EXPECT_GT(fm.line_width(big, "one"), fm.line_width(assets.font("font_default"), "one"));
  EXPECT_EQ(r.text_width("one two", big_style), w_all);
  // Without a line_sep in the style, the font's own line skip is the height of a line.
  EXPECT_EQ(r.text_height("one two", big_style), fm.line_skip(big));
  // The wrap width lies halfway between "one" and "one two", so the text must break at the blank
  // whatever font is in use. That gives two lines of the set separation, 2 × 60 = 120.
  TextStyle wrapped{.font = big, .line_sep = 60, .wrap_width = (w_one + w_all) / 2};
  EXPECT_EQ(r.text_height("one two", wrapped), 120);
  // A wrapped text is as wide as its widest line, not as wide as the wrap limit.
  EXPECT_EQ(r.text_width("one two", wrapped), std::max(w_one, fm.line_width(big, "two")));
  EXPECT_EQ(r.text_height("a\nb\nc", big_style), 3 * fm.line_skip(big));
  // Font -1 and unknown indexes are the default font.
  EXPECT_EQ(r.text_width("one", TextStyle{}), fm.line_width(assets.font("font_default"), "one"));
  EXPECT_EQ(fm.name(-1), "font_default");
  EXPECT_EQ(fm.name(77), "font_default");

  r.begin_frame();
  r.text(960, 540, "one two",
         TextStyle{.font = big, .halign = HAlign::Center, .valign = VAlign::Bottom, .color = 0xFF});
  r.end_frame();
  json t = r.last_frame()[0].to_json();
  EXPECT_EQ(t["text"], "one two");
  EXPECT_EQ(t["font"], "font_big");
  EXPECT_EQ(t["halign"], "center");
  EXPECT_EQ(t["valign"], "bottom");
  EXPECT_EQ(t["w"], w_all);
}

TEST_F(Recording, MissingFontFallsBackWithoutCrashing) {
  Assets none;
  none.load(dir / "nothing");
  FontAsset gone = font("font_gone", 30);
  // Points away from the copied font at a file that does not exist, so loading has to fail.
  gone.file = "gone.ttf";
  none.add_font(gone);
  RecordingRenderer r(none);
  double w = r.text_width("hello", TextStyle{.font = 0});
  EXPECT_GT(w, 0);  // the system font stands in
  // This style names no font and the set has no font_default either, so the default also has to
  // come from the fallback.
  EXPECT_GT(r.text_height("hello", TextStyle{}), 0);
  bool logged = false;
  // log_take returns lines here because the fixture switched collecting on. The message must name
  // the file that failed.
  for (const auto& l : log_take()) logged |= l.find("gone.ttf") != std::string::npos;
  EXPECT_TRUE(logged);
}

// --- audio ---

class AudioRec : public ::testing::Test {
 protected:
  AudioRec() {
    beep = assets.add_sound(sound("sound_beep", 0.1));  // 6 steps
    // At the 60 steps a second that give beep its 6, this one lasts 3 steps unless it loops.
    music = assets.add_sound(sound("sound_music", 0.05));
    low = assets.add_sound(sound("sound_low", 10));
  }
  Assets assets;
  int beep = -1, music = -1, low = -1;
};

TEST_F(AudioRec, OneShotPlaysForItsLengthAndLoopsUntilStopped) {
  RecordingAudio a(assets);
  // play gives a number from 0 up when the sound starts and -1 when it does not.
  EXPECT_GE(a.play(beep, 1, false), 0);
  EXPECT_GE(a.play(music, 5, true), 0);
  // Five of the six steps leave the sound playing; the single tick further down is the one that
  // ends it.
  for (int i = 0; i < 5; ++i) a.tick();
  EXPECT_TRUE(a.is_playing(beep));
  a.tick();
  EXPECT_FALSE(a.is_playing(beep));
  // A hundred steps are more than thirty times the length of music, so only its loop flag can keep
  // it playing.
  for (int i = 0; i < 100; ++i) a.tick();
  EXPECT_TRUE(a.is_playing(music));
  a.stop(music);
  EXPECT_FALSE(a.is_playing(music));
  a.play(beep, 1, false);
  a.play(beep, 1, false);
  a.stop(beep);  // every instance of it
  EXPECT_FALSE(a.is_playing(beep));
  a.play(music, 1, true);
  a.stop_all();
  EXPECT_TRUE(a.playing().empty());
}

TEST_F(AudioRec, RecordsEventsAndTakesThem) {
  RecordingAudio a(assets);
  a.play(beep, 1, false);
  a.play(-1, 2, true);
  a.stop(beep);
  a.stop_all();
  // The gain is clamped to 1 before it is stored, and the event carries the clamped value, not the
  // 1.5 asked for.
  a.set_master_gain(1.5);
  EXPECT_EQ(a.master_gain(), 1);
  json e = a.take_events();
  EXPECT_EQ(e, json::parse(R"([
    {"op":"play","sound":"sound_beep","priority":1,"loop":false},
    {"op":"play","sound":-1,"priority":2,"loop":true},
    {"op":"stop","sound":"sound_beep"}, {"op":"stop_all"}, {"op":"gain","gain":1.0}])"));
  EXPECT_TRUE(a.take_events().empty());
}

TEST_F(AudioRec, FullMixerGivesWayToHigherPriorityOnly) {
  // The last argument limits the mixer to two sounds at once, so the next two calls fill it.
  RecordingAudio a(assets, 60, 2);
  a.play(low, 1, false);
  a.play(music, 5, true);
  EXPECT_EQ(a.play(beep, 1, false), -1);  // nothing below priority 1
  EXPECT_FALSE(a.is_playing(beep));
  EXPECT_GE(a.play(beep, 3, false), 0);  // the priority-1 sound gives way
  EXPECT_FALSE(a.is_playing(low));
  EXPECT_TRUE(a.is_playing(music));
  // Priority 9 would beat both playing sounds, so the -1 comes from the unknown index and not from
  // a full mixer.
  EXPECT_EQ(a.play(99, 9, false), -1);  // unknown sound: recorded, never playing
}

// --- input ---

TEST(Headless, ScriptedEdgesLastOneStep) {
  ScriptedInput in;
  InputState s;
  in.pointer(100, 200);
  in.press(0);
  in.wheel(1);
  in.key_press(Key::Escape);
  // The same state passes through every poll. Edges and the wheel are renewed each time, while
  // held buttons, held keys and the pointer position stay until an event changes them.
  in.poll(s);
  EXPECT_TRUE(s.pressed[0] && s.down[0] && s.key_press(Key::Escape) && s.key(Key::Escape));
  EXPECT_EQ(s.wheel, 1);
  EXPECT_EQ(s.pointer_x, 100);
  in.poll(s);
  EXPECT_FALSE(s.pressed[0]);
  EXPECT_TRUE(s.down[0]);
  EXPECT_FALSE(s.key_press(Key::Escape));
  EXPECT_TRUE(s.key(Key::Escape));
  EXPECT_EQ(s.wheel, 0);
  EXPECT_EQ(s.pointer_y, 200);
  in.release(0);
  in.key_release(Key::Escape);
  in.poll(s);
  EXPECT_TRUE(s.released[0] && !s.down[0] && s.key_release(Key::Escape) && !s.key(Key::Escape));
  in.release(0);  // already up: no second edge
  in.poll(s);
  EXPECT_FALSE(s.released[0]);
  in.press(1);
  in.release(1);  // press and release before one step: both edges arrive
  in.poll(s);
  EXPECT_TRUE(s.pressed[1] && s.released[1] && !s.down[1]);
}

// --- window and adverts ---

TEST(Headless, WindowKeepsWhatWasSet) {
  RecordingWindow w;
  EXPECT_EQ(w.width(), 1280);
  EXPECT_EQ(w.height(), 720);
  EXPECT_FALSE(w.fullscreen());
  w.set_size(1366, 768);
  // A size with a zero in it is refused as a whole: the height stays 768 and does not become 100.
  w.set_size(0, 100);
  w.set_fullscreen(true);
  w.set_caption("gloam");
  EXPECT_EQ(w.width(), 1366);
  EXPECT_EQ(w.height(), 768);
  EXPECT_TRUE(w.fullscreen());
  EXPECT_EQ(w.caption(), "gloam");
  EXPECT_EQ(w.fps(), 60);
}

TEST(Headless, RecordingAdvertsAreReadyAfterPreloadUntilShown) {
  RecordingAdverts ads;
  ads.start(AdRole::Interstitial, "gatenet", "unit-id");
  EXPECT_EQ(ads.status(AdRole::Interstitial, "gatenet"), "");
  ads.preload(AdRole::Interstitial, "gatenet");
  EXPECT_EQ(ads.status(AdRole::Interstitial, "gatenet"), "Ready");
  // Readiness belongs to a role and provider together, so preloading the interstitial leaves the
  // video of the same provider not ready.
  EXPECT_EQ(ads.status(AdRole::Video, "gatenet"), "");
  ads.show(AdRole::Interstitial, "gatenet");
  EXPECT_EQ(ads.status(AdRole::Interstitial, "gatenet"), "");
  json e = ads.take_events();
  // Status queries are recorded too: start, status, preload, status, status, show, status. That is
  // why the "Ready" answer sits at index 3 and the show at index 5.
  ASSERT_EQ(e.size(), 7u);
  EXPECT_EQ(
      e[0],
      json::parse(
          R"({"op":"start","role":"interstitial","provider":"gatenet","settings":"unit-id"})"));
  EXPECT_EQ(e[3]["result"], "Ready");
  EXPECT_EQ(e[5], json::parse(R"({"op":"show","role":"interstitial","provider":"gatenet"})"));
  EXPECT_TRUE(ads.take_events().empty());
}

TEST(Headless, NullAdvertsLogEachCallAndAreNeverReady) {
  log_collect(true), log_quiet(true);
  // Discards lines collected earlier, which would upset the count and the index below.
  log_take();
  NullAdverts ads;
  ads.start(AdRole::Video, "reelnet", "secret-app-id");
  ads.preload(AdRole::PreloadInterstitial, "flipnet");
  ads.show(AdRole::Video, "reelnet");
  EXPECT_EQ(ads.status(AdRole::Interstitial, "gatenet"), "");
  auto lines = log_take();
  // Switched back before the first ASSERT, because a failing ASSERT leaves the function and would
  // leave both on for later tests.
  log_collect(false), log_quiet(false);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[2].find("show video reelnet"), std::string::npos);
  // The settings given to start must not show up in any logged line.
  for (const auto& l : lines) EXPECT_EQ(l.find("secret-app-id"), std::string::npos);
}

}  // namespace
}  // namespace gloam::platform
