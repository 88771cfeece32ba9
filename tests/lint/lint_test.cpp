// The checker on whole games: the clean fixture scrambled, the shipped game, the command line,
// and the forms it reads statements by, which must match the language the game runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "content/encrypt_all.h"
#include "lint/lint_fixture.h"
#include "script/parse.h"
#include "script/script.h"
#include "script/table.h"

namespace gloam::test {
namespace {

std::vector<std::string> formatted(const lint::Report& r) {
  std::vector<std::string> out;
  for (const lint::Finding& f : r.findings) out.push_back(lint::format(f));
  return out;
}

// The clean game scrambled the way the build scrambles it: the ".json" files become ".r".
void scramble(const TempDir& dir) {
  for (const char* sub : {"", "rooms", "dialogs"}) {
    const std::string folder = dir / sub;
    ASSERT_TRUE(encrypt_all(folder, "json", "r").ok()) << folder;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().extension() == ".json") std::filesystem::remove(e.path());
  }
}

TEST(LintScrambled, CleanGameScrambledHasNoFindings) {
  LintedGame game(clean_game());
  scramble(game.dir());
  const lint::Report r = game.run(/*scrambled=*/true);
  EXPECT_EQ(formatted(r), std::vector<std::string>{});
  EXPECT_EQ(r.files, 4);
}

TEST(LintScrambled, DamagedFileDoesNotParse) {
  LintedGame game(clean_game());
  scramble(game.dir());
  game.dir().write("rooms/cellar.r", "00FF00\n");
  const lint::Report r = game.run(/*scrambled=*/true);
  // One finding: the file. The corridor's door names a room whose file is there.
  ASSERT_EQ(r.findings.size(), 1u) << testing::PrintToString(formatted(r));
  EXPECT_EQ(r.findings[0].file, "rooms/cellar.r");
  EXPECT_EQ(r.findings[0].severity, lint::Severity::Error);
  EXPECT_EQ(r.findings[0].message.rfind("does not parse: ", 0), 0u) << r.findings[0].message;
}

TEST(LintAssets, WithoutAnAssetFolderAssetsAreNotChecked) {
  std::map<std::string, std::string> files = clean_game();
  std::string& cellar = files["rooms/cellar.json"];
  cellar.replace(cellar.find("\"nav\""), 5, "\"navv\"");
  LintedGame game(files);
  lint::Options o;
  o.content_dir = game.dir().path();
  EXPECT_EQ(formatted(lint::lint_content(o)), std::vector<std::string>{});
  o.assets_dir = GLOAM_ASSETS_DIR;
  EXPECT_EQ(lint::lint_content(o).errors(), 1);
}

TEST(LintScrambled, MissingDatabaseIsAnError) {
  std::map<std::string, std::string> files = clean_game();
  files.erase("db.json");
  const lint::Report r = LintedGame(files).run();
  EXPECT_EQ(formatted(r),
            std::vector<std::string>{
                "db.json: error: missing: the game has no items, characters or texts"});
}

// The shipped game, as the build checks it: its known findings accepted, nothing else.
lint::Report shipped(const std::string& dir, bool scrambled) {
  lint::Options o;
  o.content_dir = dir;
  o.scrambled = scrambled;
  o.assets_dir = GLOAM_ASSETS_DIR;
  lint::Report r = lint::lint_content(o);
  std::vector<std::string> known;
  EXPECT_TRUE(lint::read_known(GLOAM_SOURCE_DIR "/game/known_findings.txt", known));
  lint::accept_known(r, known);
  return r;
}

TEST(LintShippedGame, SourcesAreClean) {
  const lint::Report r = shipped(GLOAM_SOURCE_DIR "/game", false);
  EXPECT_EQ(formatted(r), std::vector<std::string>{});
  EXPECT_GE(r.files, 1);
}

// The build's data folder holds the same content scrambled: the checker must read it the same.
TEST(LintShippedGame, ScrambledDataReadsLikeTheSources) {
  lint::Options o;
  o.assets_dir = GLOAM_ASSETS_DIR;
  o.content_dir = GLOAM_SOURCE_DIR "/game";
  const lint::Report sources = lint::lint_content(o);
  o.content_dir = GLOAM_DATA_DIR;
  o.scrambled = true;
  const lint::Report data = lint::lint_content(o);
  std::vector<std::string> renamed;
  for (lint::Finding f : data.findings) {
    f.file = f.file.substr(0, f.file.size() - 2) + ".json";
    renamed.push_back(lint::format(f));
  }
  EXPECT_EQ(renamed, formatted(sources));
  EXPECT_EQ(data.files, sources.files);
}

TEST(LintKnown, AcceptsListedFindingsAndReportsFixedOnes) {
  lint::Report r;
  r.findings = {{lint::Severity::Error, "a.json", "x", "one"},
                {lint::Severity::Warning, "a.json", "", "two"}};
  const std::vector<std::string> stale =
      lint::accept_known(r, {"a.json: x: error: one", "a.json: error: gone"});
  EXPECT_EQ(formatted(r), std::vector<std::string>{"a.json: warning: two"});
  EXPECT_EQ(r.accepted, 1);
  EXPECT_EQ(stale, std::vector<std::string>{"a.json: error: gone"});
}

// The command line: 0 when clean, 1 with errors, 2 when it is used wrongly.
int run_cli(const std::string& args) {
  const std::string cmd = std::string(GLOAM_BUILD_DIR "/gloam-lint ") + args + " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LintCommandLine, ExitStatus) {
  LintedGame clean(clean_game());
  std::map<std::string, std::string> files = clean_game();
  files["rooms/cellar.json"] = "{";
  LintedGame broken(files);
  EXPECT_EQ(run_cli("--source " + clean.dir().path() + " --assets " GLOAM_ASSETS_DIR), 0);
  EXPECT_EQ(run_cli("--source " + broken.dir().path()), 1);
  EXPECT_EQ(run_cli("--source"), 2);
  EXPECT_EQ(run_cli("--data a --source b"), 2);
  EXPECT_EQ(run_cli("--source " + clean.dir().path() + " --known /nonexistent"), 2);
}

// The checker installs the game's subsystems as the game does, so it reads the very rows the
// game runs: every keyword of the languages is there, each with a handler.
TEST(LintRows, EveryKeywordOfTheLanguagesIsRegisteredWithAHandler) {
  lint::install_lint();
  for (const char* kw :
       {"if",      "wait",  "timer",      "room",       "room.loaded", "game",
        "setting", "sound", "background", "nav",        "mouse",       "obj.create",
        "obj",     "fase",  "var",        "view",       "player",      "enemy",
        "haptic",  "FX",    "light",      "flashlight", "shader",      "dialog",
        "chat",    "char",  "item",       "menu",       "fusion.fast", "ads"}) {
    EXPECT_TRUE(statement_handled(kw)) << kw;
  }
  EXPECT_FALSE(statement_known("fx"));
  EXPECT_FALSE(statement_known("Wait"));
  for (const char* key : {"ROOM.visited", "obj", "player", "char", "image.index", "visible",
                          "item.hold", "fase", "var"}) {
    EXPECT_TRUE(condition_known(key)) << key;
  }
  for (const std::string& kw : statement_keywords())
    for (const StatementRow* row : statement_rows(kw)) EXPECT_TRUE(row->run) << kw;
}

// A subsystem's new row is all the checker needs: its sub-action is offered and suggested, and
// its fields are checked by their forms, with no second table to edit.
bool lantern_handler(Statement&) {
  return true;
}
constexpr StatementRow LANTERN_ROWS[] = {
    {"lantern",
     {3,
      3,
      {form::W("paint"), form::F(FieldKind::Color, "colour"),
       form::F(FieldKind::Sprite, "sprite")}},
     lantern_handler,
     "paints the lantern"},
    {"lantern", {1, 1, {form::W("douse")}}, lantern_handler, "douses the lantern"},
};

TEST(LintRows, ARegisteredRowIsCheckedByItsForm) {
  lint::install_lint();
  register_statements(LANTERN_ROWS);
  std::map<std::string, std::string> files = clean_game();
  std::string& corridor = files["rooms/corridor.json"];
  const std::string from = "view=goto,0,0;fase=1,1";
  ASSERT_NE(corridor.find(from), std::string::npos);
  corridor.replace(corridor.find(from), from.size(),
                   "lantern=paint,#1E2A3B,hotspot;lantern=paint,#12,nosuch;lantern=dowse;"
                   "lantern=douse,1;lantern=paint;lantren=douse");
  const std::string at = "rooms/corridor.json: objs[2].command: statement ";
  EXPECT_EQ(formatted(LintedGame(files).run()),
            (std::vector<std::string>{
                at + "1: error: colour \"#12\" is not a colour \"#RRGGBB\"",
                at + "1: error: sprite \"nosuch\" is not among the assets (no \"spr_nosuch\")",
                at + "2: error: unknown action \"dowse\" of \"lantern\" (did you mean \"douse\"?); "
                     "it takes paint, douse",
                at + "3: warning: \"lantern=douse\" reads 1 fields (douse); the rest is ignored",
                at + "4: error: \"lantern=paint\" needs 3 fields (paint, colour, sprite), it has 1",
                at + "5: error: unknown keyword \"lantren\" (did you mean \"lantern\"?)",
            }));
}

// The cutting that COMMAND, TRIGGER and the checker share.
TEST(LintParsing, PiecesAndParts) {
  std::vector<std::string> pieces;
  StatementCursor cursor(";a=1;;b=2;");
  StatementPiece p;
  while (cursor.next(p)) pieces.emplace_back(p.text);
  EXPECT_EQ(pieces, (std::vector<std::string>{"", "a=1", "", "b=2", ""}));
  EXPECT_EQ(p.index, 4);
  EXPECT_TRUE(p.last);

  const StatementParts dropped = statement_parts("fase=1,1=5");
  EXPECT_EQ(dropped.keyword, "fase");
  EXPECT_EQ(dropped.params, "1,1");
  EXPECT_TRUE(dropped.text_dropped);
  EXPECT_FALSE(statement_parts("look").has_equals);
  EXPECT_EQ(unescape_nested("fase@2+1:var@1+2"), "fase=2,1;var=1,2");
  EXPECT_EQ(unescape_condition("obj@door,visible,1"), "obj=door,visible,1");
  EXPECT_EQ(view_goto_text(0.5, "0", "2000"), "FX=fade.out,0.5;view=move,0,2000");
}

}  // namespace
}  // namespace gloam::test
