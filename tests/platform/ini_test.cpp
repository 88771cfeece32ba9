/*
 * Pins down the INI reader and writer: what parse accepts, skips and merges, how missing values
 * fall back to defaults, and that text written out parses back to the same sections, keys and
 * values. Most tests parse a literal string and query it; the later ones build an Ini with write,
 * then pass it through text or a file into a second Ini. The order of sections and keys is part of
 * what is checked.
 */
#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace gloam::platform {
namespace {

// Everything between the brackets is the name, outer blanks included, so a lookup must repeat them
// exactly. Keys and values are trimmed: "v = 1" reads back as "1".
TEST(Ini, SectionNamesKeepCommasAndBlanks) {
  Ini ini;
  ini.parse("[OBJECT,120,300,0,spr_door]\nx=120\n[ my room , 2 ]\nv = 1\n");
  EXPECT_EQ(ini.sections(),
            (std::vector<std::string>{"OBJECT,120,300,0,spr_door", " my room , 2 "}));
  EXPECT_EQ(ini.read("OBJECT,120,300,0,spr_door", "x"), "120");
  EXPECT_EQ(ini.read(" my room , 2 ", "v"), "1");
}

TEST(Ini, GarbageLinesAreSkipped) {
  Ini ini;
  // Only room and 3 survive. The CRLF lines at the end show that the carriage return is dropped,
  // since otherwise the section would be "FASE\r" and the value "1\r".
  ini.parse(
      "orphan=before any section\n"
      "[GAME]\n"
      "no equals sign here\n"
      "=no key\n"
      "; a comment\n"
      "# another\n"
      "room = corridor \n"
      "[broken header\n"
      "lost=1\n"
      "[FASE]\r\n"
      "3=1\r\n");
  EXPECT_EQ(ini.sections(), (std::vector<std::string>{"GAME", "FASE"}));
  EXPECT_EQ(ini.keys("GAME"), std::vector<std::string>{"room"});
  EXPECT_EQ(ini.read("GAME", "room"), "corridor");
  EXPECT_FALSE(ini.has("GAME", "lost"));  // a key under a broken header belongs to no section
  EXPECT_EQ(ini.read("FASE", "3"), "1");
}

TEST(Ini, DuplicateSectionsMergeAndLastKeyWins) {
  Ini ini;
  ini.parse("[A]\nk=1\nj=x\n[B]\nk=2\n[A]\nk=3\nm=4\n");
  EXPECT_EQ(ini.sections(), (std::vector<std::string>{"A", "B"}));
  // A key written again takes the new value but keeps its first place, so k stays ahead of j
  // although its 3 arrives later.
  EXPECT_EQ(ini.keys("A"), (std::vector<std::string>{"k", "j", "m"}));
  EXPECT_EQ(ini.read("A", "k"), "3");
  EXPECT_EQ(ini.read("B", "k"), "2");
}

TEST(Ini, MissingValuesAndDefaults) {
  Ini ini;
  ini.parse("[CONFIG]\nvolume=\nscreen_size=abc\nscreen_full=1\nscale= 2.5 \nbig=1e3\n");
  EXPECT_TRUE(ini.has("CONFIG", "volume"));
  // A key that is present but empty counts as a value for read, so the default is not used;
  // read_number falls back because there is no number in it.
  EXPECT_EQ(ini.read("CONFIG", "volume", "dflt"), "");
  EXPECT_EQ(ini.read("CONFIG", "missing", "dflt"), "dflt");
  EXPECT_EQ(ini.read("NOPE", "volume", "dflt"), "dflt");
  EXPECT_EQ(ini.read_number("CONFIG", "volume", 7), 7);  // empty is not a number
  EXPECT_EQ(ini.read_number("CONFIG", "screen_size", 1), 1);
  EXPECT_EQ(ini.read_number("CONFIG", "screen_full", 0), 1);
  EXPECT_EQ(ini.read_number("CONFIG", "scale", 0), 2.5);
  EXPECT_EQ(ini.read_number("CONFIG", "big", 0), 1000);
  EXPECT_EQ(ini.read_number("CONFIG", "missing", -1), -1);
}

TEST(Ini, RoundTripGivesBackWhatWasWritten) {
  Ini a;
  a.write("ROOM", "name", "corridor");
  a.write("OBJECT,10,20,-5,spr_door", "i.a", "30");
  a.write("OBJECT,10,20,-5,spr_door", "x", "-12.5");
  // Plain trimming would lose these outer blanks, so the writer has to mark them in a way the
  // reader undoes. The quotes, line breaks and backslash below test the same pair.
  a.write("TEXT", "padded", "  two blanks  ");
  a.write("TEXT", "quoted", "\"in quotes\"");
  a.write("TEXT", "lines", "one\ntwo\r\nthree \\ back");
  a.write("TEXT", "command", "dialog=info,3;FASE=2,1");
  a.write("TEXT", "empty", "");
  a.write("bad\nname", "k", "v");  // a line break cannot live in a header
  Ini b;
  b.parse(a.text());
  EXPECT_EQ(b.sections(), a.sections());
  for (const auto& s : a.sections()) {
    ASSERT_EQ(b.keys(s), a.keys(s)) << s;
    // A key that got lost reads as "<missing>", which cannot be mistaken for the empty value
    // stored above.
    for (const auto& k : a.keys(s))
      EXPECT_EQ(b.read(s, k, "<missing>"), a.read(s, k)) << s << "/" << k;
  }
  EXPECT_EQ(b.read("bad name", "k"), "v");
}

TEST(Ini, SaveAndLoadThroughAFile) {
  test::TempDir dir;
  Ini a;
  a.write("GAME", "kills", "3");
  ASSERT_TRUE(a.save(dir / "game.ini"));
  Ini b;
  // Loading replaces the contents instead of merging, so this section must be gone afterwards. A
  // failed load empties the Ini as well.
  b.write("STALE", "k", "v");
  ASSERT_TRUE(b.load(dir / "game.ini"));
  EXPECT_EQ(b.sections(), std::vector<std::string>{"GAME"});
  EXPECT_EQ(b.read_number("GAME", "kills", 0), 3);
  EXPECT_FALSE(b.load(dir / "missing.ini"));
  EXPECT_TRUE(b.sections().empty());
}

// A section of 100,000 keys (about 1 MB) reads and writes like a small one: every key kept in
// the order first written, a key written again keeps its place. (Its speed is in bench/ini.cpp.)
TEST(Ini, ASectionOfAHundredThousandKeys) {
  constexpr int N = 100000;
  Ini a;
  for (int i = 0; i < N; ++i) a.write("OBJECT,1,1,0,spr_a", "k" + std::to_string(i), "v");
  // Rewrites 100 of the keys with "w". Their places must not move, which the loop below checks by
  // index.
  for (int i = 0; i < N; i += 1000) a.write("OBJECT,1,1,0,spr_a", "k" + std::to_string(i), "w");
  const std::string text = a.text();
  Ini b;
  b.parse(text);
  const std::vector<std::string> keys = b.keys("OBJECT,1,1,0,spr_a");
  // Stops the test on a wrong count, since the loop indexes keys up to N.
  ASSERT_EQ(keys.size(), static_cast<size_t>(N));
  for (int i = 0; i < N; ++i) {
    ASSERT_EQ(keys[i], "k" + std::to_string(i));
    ASSERT_EQ(b.read("OBJECT,1,1,0,spr_a", keys[i]), i % 1000 == 0 ? "w" : "v") << i;
  }
  EXPECT_EQ(b.text(), text);
}

}  // namespace
}  // namespace gloam::platform
