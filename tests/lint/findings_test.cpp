// One case per class of finding: a one-place change to the clean game and the exact findings it
// must produce, file, position and message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lint/lint_fixture.h"
#include "support/case_name.h"

namespace gloam::test {
namespace {

// Runs the content checker over many slightly damaged copies of one small game. Each row of CASES
// names a file and an edit; changed() applies it to a fresh set of files, LintedGame checks the
// result, and formatted() turns the report into lines to compare with the row's own. The
// comparison covers the whole list, so a surplus, absent or reordered finding fails just as wrong
// wording does. CleanGameHasNoFindings holds the ground the rows stand on: the unedited game
// reports nothing, so whatever a row sees comes from its edit.
struct Case {
  // Printed when the edit's text is not found and when the findings differ, so it has to tell the
  // row apart from its neighbours.
  const char* name;
  // Key into the map of clean_game(), a path relative to the content folder. A path the map lacks
  // adds a file: "rooms/attic.json" makes a fifth one beside the clean game's four.
  const char* file;  // the file to change
  // Matched byte for byte, JSON quotes and spacing included. Just the first match is changed, so
  // the text must be long enough to single out the place meant.
  const char* from;  // text replaced (once); "" replaces the whole file
  // Put in exactly as written, with no JSON escaping added. With a non-empty from, "" deletes the
  // matched text, which is how "combination without a result" loses its key.
  const char* to;
  // Empty means the edit must stay silent. Such rows mark where a finding ends: "dialog=show,1" in
  // the cellar is an error because no dialog file is loaded there, while
  // "dialog=load,corridor;dialog=show,2" in the same place gives nothing.
  std::vector<std::string> expected;  // formatted findings, in report order
};

// Keeps the order of the report and sorts nothing, so the order of findings is under test too.
// Comparing text instead of Finding values also makes a failed comparison print the messages
// themselves.
std::vector<std::string> formatted(const lint::Report& r) {
  std::vector<std::string> out;
  for (const lint::Finding& f : r.findings) out.push_back(lint::format(f));
  return out;
}

// Gives back the complete set of files, not just the edited one, because the checker follows
// references between files: a wrong room name in the corridor also changes what is reported for
// the cellar.
std::map<std::string, std::string> changed(const Case& c) {
  std::map<std::string, std::string> files = clean_game();
  // The reference makes the edits below land in the map that is returned. For an unknown path
  // operator[] first inserts an empty text, which the attic and reality rows then fill through the
  // whole-file branch.
  std::string& text = files[c.file];
  // An empty from has to be caught before find(): searching for "" succeeds at offset 0, and the
  // replacement would then be put in front of the old text instead of taking its place. "[1, 2]"
  // would stand before the old dialog file and no longer be the root by itself.
  if (*c.from == 0) {
    text = c.to;
  } else {
    const size_t at = text.find(c.from);
    // Without this check a row that expects no findings would pass on an edit that was never made,
    // since the untouched game is silent as well. It is an EXPECT because the ASSERT macros return
    // without a value and cannot be used in a function that returns one.
    EXPECT_NE(at, std::string::npos) << c.name << ": the fixture has no " << c.from;
    // The guard is needed because EXPECT does not stop the function, and replace() at npos throws
    // std::out_of_range. The length removed is that of from, whatever the length of to: "fase=3,1"
    // (8 characters) gives way to "fase=101,1" (10), and the text grows by 2.
    if (at != std::string::npos) text.replace(at, std::string(c.from).size(), c.to);
  }
  return files;
}

// When this fails, look here before the table: a finding in the unedited game may also turn up in
// the rows' reports and make them fail together.
TEST(LintFixture, CleanGameHasNoFindings) {
  const lint::Report r = LintedGame(clean_game()).run();
  EXPECT_EQ(formatted(r), std::vector<std::string>{});
  // Guards against an empty success: a checker that read no files would also have no findings. The
  // count must be raised or lowered when clean_game() gains or loses a file.
  EXPECT_EQ(r.files, 4);
}

const Case CASES[] = {
    // --- files and their shape ---
    {"parse error",
     "rooms/cellar.json",
     "\"name\": \"Cellar\",",
     "\"name\": \"Cellar\"",
     {"rooms/cellar.json: line 4, column 8: error: does not parse: syntax error while parsing "
      "object - unexpected string literal; expected '}'"}},
    {"unscramblable character",
     "rooms/cellar.json",
     "\"Cellar\"",
     "\"Cellar \xE2\x80\x94 flooded\"",
     {"rooms/cellar.json: line 3, column 19: error: the character U+2014 cannot be scrambled into "
      "a "
      "content file"}},
    {"root not a map",
     "dialogs/corridor.json",
     "",
     "[1, 2]",
     {"dialogs/corridor.json: error: the root is not a map"}},
    {"room type",
     "rooms/corridor.json",
     "\"type\": \"ROOM\"",
     "\"type\": \"Room\"",
     {"rooms/corridor.json: type: error: must be \"ROOM\", not \"Room\": the game stops with "
      "\"ERROR 35: Invalid ROOM\""}},
    {"unknown object type",
     "rooms/cellar.json",
     "\"type\": \"oNav\"",
     "\"type\": \"oNavi\"",
     {"rooms/cellar.json: objs[2].type: error: unknown object type \"oNavi\": the game skips this "
      "entry (did you mean \"oNav\"?)"}},
    {"key read by nothing",
     "rooms/cellar.json",
     "\"trigger\"",
     "\"triger\"",
     {"rooms/cellar.json: objs[1]: warning: key \"triger\" is read by nothing (did you mean "
      "\"trigger\"?)"}},
    {"key the kind does not read",
     "rooms/cellar.json",
     "\"x\": 300,",
     "\"x\": 300, \"enemy.hp\": 3,",
     {"rooms/cellar.json: objs[1].enemy.hp: warning: kind OBJECT does not read \"enemy.hp\""}},
    {"value of the wrong type",
     "rooms/corridor.json",
     "\"z\": 100",
     "\"z\": \"deep\"",
     {"rooms/corridor.json: objs[0].z: error: must be a number, not \"deep\""}},
    {"blend mode of a background",
     "rooms/cellar.json",
     "\"background\": \"cellar\"",
     "\"background\": \"cellar\", \"command\": \"ad\"",
     {"rooms/cellar.json: objs[0].command: error: blend mode \"ad\" is not one of add, max, "
      "subtract, zero, one, dest_alpha, dest_colour (did you mean \"add\"?)"}},
    {"hint provider",
     "rooms/corridor.json",
     "\"reelnet\"",
     "\"realnet\"",
     {"rooms/corridor.json: hints[0].ads: error: advert provider \"realnet\" is not one of "
      "reelnet, gatenet, flipnet: the hint never runs (did you mean \"reelnet\"?)"}},
    // --- command strings ---
    {"unknown keyword",
     "rooms/cellar.json",
     "fase=3,1",
     "face=3,1",
     {"rooms/cellar.json: objs[1].command: statement 0: error: unknown keyword \"face\" (did you "
      "mean \"fase\"?)"}},
    {"statement without =",
     "rooms/cellar.json",
     "fase=3,1;",
     "fase=3,1;look;",
     {"rooms/cellar.json: objs[1].command: statement 1: error: \"look\" has no \"=\": the run "
      "stops here and the statements after it never run"}},
    {"unknown sub-action",
     "rooms/corridor.json",
     "sound=loop",
     "sound=lop",
     {"rooms/corridor.json: command: statement 0: error: unknown action \"lop\" of \"sound\" "
      "(did you mean \"loop\"?); it takes play, loop, music, stop, stop.all"}},
    {"missing field",
     "rooms/cellar.json",
     "item=add,21",
     "item=add",
     {"rooms/cellar.json: objs[1].command: statement 1: error: \"item=add\" needs 2 fields (add, "
      "item), it has 1"}},
    {"extra field",
     "rooms/cellar.json",
     "fase=3,1",
     "fase=3,1,2",
     {"rooms/cellar.json: objs[1].command: statement 0: warning: \"fase\" reads 2 fields (index, "
      "value); the rest is ignored"}},
    {"not a number",
     "rooms/cellar.json",
     "timer=5",
     "timer=five",
     {"rooms/cellar.json: objs[1].command: statement 2: error: seconds \"five\" is not a number"}},
    {"flag index out of range",
     "rooms/cellar.json",
     "fase=3,1",
     "fase=101,1",
     {"rooms/cellar.json: objs[1].command: statement 0: error: index \"101\" is outside 0 to 100"}},
    {"inside a timer's command",
     "rooms/cellar.json",
     "fase@4+1",
     "fase@400+1",
     {"rooms/cellar.json: objs[1].command: statement 2: timer command: statement 0: error: index "
      "\"400\" is outside 0 to 100"}},
    {"inside an if",
     "rooms/corridor.json",
     "if=fase@1",
     "if=fas@1",
     {"rooms/corridor.json: command: statement 1: if condition: statement 0: error: unknown "
      "condition key \"fas\" (did you mean \"fase\"?)"}},
    {"if written with =",
     "rooms/corridor.json",
     "if=fase@1",
     "if=fase=1",
     {"rooms/corridor.json: command: statement 1: error: a condition inside \"if\" writes \"@\" "
      "for \"=\"; the text after the second \"=\" is dropped",
      "rooms/corridor.json: command: statement 1: if condition: error: the condition \"fase\" has "
      "no \"=\": it always holds"}},
    {"inside the string view=goto runs",
     "rooms/corridor.json",
     "view=goto,0,0",
     "view=goto,0,zero",
     {"rooms/corridor.json: objs[2].command: statement 0: view=goto runs: statement 1: error: y "
      "\"zero\" is not a number"}},
    {"object kind",
     "rooms/cellar.json",
     "item=add,21",
     "obj.create=oNavv,1,2,nav",
     {"rooms/cellar.json: objs[1].command: statement 1: error: object kind \"oNavv\" does not "
      "exist (did you mean \"oNav\"?)"}},
    // --- condition strings ---
    {"unknown condition key",
     "rooms/cellar.json",
     "\"fase=2\"",
     "\"phase=2\"",
     {"rooms/cellar.json: objs[1].trigger: statement 0: error: unknown condition key \"phase\" "
      "(did you mean \"fase\"?)"}},
    {"condition field count",
     "rooms/cellar.json",
     "\"fase=2\"",
     "\"var=2\"",
     {"rooms/cellar.json: objs[1].trigger: statement 0: error: \"var\" needs 2 fields (index, "
      "value), it has 1"}},
    {"char comparison",
     "dialogs/corridor.json",
     "\"choice.2.command\"",
     "\"choice.2.trigger\": \"char=mood,1,more,3\", \"choice.2.command\"",
     {"dialogs/corridor.json: nodes[0].choice.2.trigger: statement 0: error: comparison \"more\" "
      "is not one of is, >, <"}},
    {"statements after a deciding key",
     "rooms/cellar.json",
     "\"fase=2\"",
     "\"ROOM.visited=1;fase=2\"",
     {"rooms/cellar.json: objs[1].trigger: statement 1: warning: is never tested: the condition "
      "is decided before it"}},
    // --- references ---
    {"room without a file",
     "rooms/corridor.json",
     "room=cellar",
     "room=celar",
     {"rooms/cellar.json: warning: no navigation reaches this room from \"corridor\"",
      "rooms/corridor.json: objs[1].command: statement 1: error: room \"celar\" has no file "
      "rooms/celar.json"}},
    {"game= room without a file",
     "rooms/cellar.json",
     "room=corridor",
     "game=setting",
     {"rooms/cellar.json: objs[2].command: statement 0: error: room \"reality\" has no file "
      "rooms/reality.json"}},
    {"dialog file that does not exist",
     "rooms/cellar.json",
     "item=add,21",
     "dialog=load,crypt",
     {"rooms/cellar.json: objs[1].command: statement 1: error: dialog file \"crypt\" does not "
      "exist (no dialogs/crypt.json)"}},
    {"node that does not exist",
     "rooms/corridor.json",
     "dialog=show,1",
     "dialog=show,1;chat=9",
     {"rooms/corridor.json: command: statement 3: error: dialogs/corridor.json has no node 9"}},
    {"dialog file loaded by a statement",
     "rooms/cellar.json",
     "item=add,21",
     "dialog=load,corridor;dialog=show,2",
     {}},
    {"node in a room without a dialog file",
     "rooms/cellar.json",
     "item=add,21",
     "dialog=show,1",
     {"rooms/cellar.json: objs[1].command: statement 1: error: no dialog file is loaded here, so "
      "node 1 cannot open"}},
    {"item the database lacks",
     "rooms/cellar.json",
     "item=add,21",
     "item=add,23",
     {"rooms/cellar.json: objs[1].command: statement 1: error: item 23 is not in the database"}},
    {"combination that does not combine",
     "rooms/cellar.json",
     "item=add,21",
     "fusion.fast=21,20",
     {"rooms/cellar.json: objs[1].command: statement 1: warning: item 21 does not combine with 20 "
      "(its \"combine\" names -1)"}},
    {"info text the database lacks",
     "db.json",
     "dialog=info,2",
     "dialog=info,3",
     {"db.json: items[4].command: statement 0: error: info text 3 is not in the database"}},
    {"combine target the database lacks",
     "db.json",
     "\"combine\": 21",
     "\"combine\": 23",
     {"db.json: items[2].combine: error: item 23 is not in the database"}},
    {"sprite",
     "rooms/cellar.json",
     "\"sprite\": \"nav\"",
     "\"sprite\": \"navv\"",
     {"rooms/cellar.json: objs[2].sprite: error: sprite \"navv\" is not among the assets (no "
      "\"spr_navv\")"}},
    {"picture",
     "rooms/cellar.json",
     "\"background\": \"cellar\"",
     "\"background\": \"cellars\"",
     {"rooms/cellar.json: objs[0].background: error: picture \"cellars\" is not among the assets "
      "(no \"bg_cellars\")"}},
    {"ending over a picture",
     "rooms/corridor.json",
     "dialog=show,1\"",
     "dialog=show,1;game=end,1,end_dawn\"",
     {}},
    {"ending over a picture that is not there",
     "rooms/corridor.json",
     "dialog=show,1\"",
     "dialog=show,1;game=end,1,end_dawnn\"",
     {"rooms/corridor.json: command: statement 3: error: picture \"end_dawnn\" is not among the "
      "assets (no \"bg_end_dawnn\")"}},
    {"sound",
     "rooms/corridor.json",
     "amb_corridor",
     "amb_corridorr",
     {"rooms/corridor.json: command: statement 0: error: sound \"amb_corridorr\" is not among the "
      "assets (no \"sound_amb_corridorr\")"}},
    {"voice line",
     "dialogs/corridor.json",
     "hollis_hello",
     "hollis_hi",
     {"dialogs/corridor.json: nodes[0].sound: error: voice line \"hollis_hi\" is not among the "
      "assets (no \"voice_hollis_hi\")"}},
    {"object id",
     "rooms/corridor.json",
     "obj=door",
     "obj=dor",
     {"rooms/corridor.json: objs[1].command: statement 0: warning: no object of room "
      "\"corridor\" has the ID \"dor\" (unless one is created while the game runs)"}},
    {"object id created by a statement",
     "rooms/corridor.json",
     "obj=door,visible,0",
     "obj.create=OBJECT,1,2,hotspot,latch;obj=latch,visible,0",
     {}},
    {"character",
     "dialogs/corridor.json",
     "\"char.0\": \"Hollis\"",
     "\"char.0\": \"Holis\"",
     {"dialogs/corridor.json: nodes[0].char.0: error: character \"Holis\" is not in the database"}},
    {"character variant",
     "dialogs/corridor.json",
     "Hollis,side",
     "Hollis,front",
     {"dialogs/corridor.json: nodes[0].char.1: error: character \"Hollis\" has no "
      "\"sprite.front\""}},
    {"object looked up before the objects exist",
     "rooms/cellar.json",
     "\"name\": \"Cellar\",",
     "\"name\": \"Cellar\", \"command.preload\": \"obj=door,visible,0\",",
     {"rooms/cellar.json: command.preload: statement 0: warning: finds nothing: "
      "\"command.preload\" runs before the room's objects exist"}},
    {"worm waiting for a trigger nothing releases",
     "rooms/cellar.json",
     "{\"type\": \"oNav\"",
     "{\"type\": \"oEnemy\", \"x\": 5, \"y\": 5, \"enemy.trigger.2\": \"lever\"},\n    "
     "{\"type\": \"oNav\"",
     {"rooms/cellar.json: objs[2].enemy.trigger.2: warning: the worm waits for "
      "\"enemy=worm,lever\", which nothing runs: it never comes out"}},
    {"worm released by a statement",
     "rooms/cellar.json",
     "{\"type\": \"oNav\", \"x\": 1900, \"y\": 540, \"sprite\": \"nav\", \"command\": "
     "\"room=corridor\"}",
     "{\"type\": \"oEnemy\", \"x\": 5, \"y\": 5, \"enemy.trigger.2\": \"lever\"},\n    "
     "{\"type\": \"oNav\", \"x\": 1900, \"y\": 540, \"sprite\": \"nav\", "
     "\"command\": \"enemy=worm,lever;room=corridor\"}",
     {}},
    // --- the database ---
    {"duplicate item id",
     "db.json",
     "\"id\": 1001,",
     "\"id\": 21,",
     {"db.json: items[5].id: warning: id 21 is taken by items[3]: the first wins"}},
    {"combination without a result",
     "db.json",
     ", \"combine.result\": 22",
     "",
     {"db.json: items[2].combine: error: has no \"combine.result\": the combination gives "
      "nothing"}},
    {"ammunition that cannot reload",
     "db.json",
     "\"combine\": 11,",
     "\"combine\": 20,",
     {"db.json: items: warning: item 12 (the ammunition) must combine with 11 into 11, or the gun "
      "cannot reload"}},
    {"unknown item key",
     "db.json",
     "\"bound\": true}",
     "\"bound\": true, \"bond\": 1}",
     {"db.json: items[0]: warning: key \"bond\" is read by nothing (did you mean \"bound\"?)"}},
    // --- dialog graphs ---
    {"answer that leads nowhere",
     "dialogs/corridor.json",
     "\"choice.1\": 0}",
     "\"choice.1\": 7}",
     {"dialogs/corridor.json: nodes[2].choice.1: error: leads to node 7, which does not exist"}},
    {"node no path reaches",
     "dialogs/corridor.json",
     "\"choice.1\": 0}",
     "\"choice.1\": 0},\n  {\"id\": 4, \"text\": \"Unsaid.\"}",
     {"dialogs/corridor.json: nodes[3]: warning: node 4: no path reaches it"}},
    {"node the game opens itself is reached",
     "dialogs/corridor.json",
     "\"choice.1\": 0}",
     "\"choice.1\": 0},\n  {\"id\": 304, \"text\": \"Not me.\"}",
     {}},
    {"answer never offered",
     "dialogs/corridor.json",
     "\"choice.2.name\": \"Nobody.\", ",
     "",
     {"dialogs/corridor.json: nodes[0].choice.2: warning: is never offered: it has no "
      "\"choice.2.name\""}},
    // --- the room graph ---
    {"room no navigation reaches",
     "rooms/attic.json",
     "",
     R"({"type": "ROOM", "name": "Attic", "objs": []})",
     {"rooms/attic.json: warning: no navigation reaches this room from \"corridor\""}},
    {"settings room is entered by the title screen",
     "rooms/reality.json",
     "",
     R"({"type": "ROOM", "name": "Reality", "objs": []})",
     {}},
};

// An empty fixture that only carries the parameter type. Each row becomes a test of its own, so
// one failing row does not keep the rest from running.
class Findings : public testing::TestWithParam<Case> {};

TEST_P(Findings, ExactMessageAndPosition) {
  const Case& c = GetParam();
  // The LintedGame is a temporary that ends with this statement; the report is held by value and
  // can still be read below.
  const lint::Report r = LintedGame(changed(c)).run();
  // One edit may rightly give several findings, so the full list is compared. "if=fase=1" gives
  // two: the text after the second "=" is dropped, and the condition left over, "fase", has no "="
  // of its own. "room=celar" also gives two, with the cellar, now out of reach, listed before the
  // corridor where the edit was made.
  EXPECT_EQ(formatted(r), c.expected) << c.name;
}

// GoogleTest wants parameter names that are unique in the suite and made of letters, digits and
// underscores, while rows are called things like "game= room without a file"; case_name supplies
// the name used for each row.
INSTANTIATE_TEST_SUITE_P(OnePerClass, Findings, testing::ValuesIn(CASES), case_name<Case>);

}  // namespace
}  // namespace gloam::test
