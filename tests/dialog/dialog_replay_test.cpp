// Dialog behaviour through the real game: conversations with speakers swapping to the front,
// answers, narration, intro texts, info texts, character fades and moods, and bad content.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "dialog/dialog_fixture.h"

namespace gloam::test {
namespace {

using nlohmann::json;

constexpr double FRONT_X = 960, FRONT_Y = 1080 + 280, LEFT_X = 480, SIDE_Y = 1080;
constexpr int WHITE = 0xFFFFFF, SILVER = 0xC0C0C0;

bool played(const json& dump, const std::string& sound, const char* op = "play") {
  for (const auto& e : dump["sounds"]) {
    if (e["op"] == op && e["sound"] == sound) return true;
  }
  return false;
}

bool any_blip(const json& dump) {
  for (const auto& e : dump["sounds"]) {
    if (e["op"] == "play" && e["sound"].get<std::string>().rfind("sound_type", 0) == 0) {
      EXPECT_EQ(e["priority"], 1);
      return true;
    }
  }
  return false;
}

void expect_at(const json& c, double x, double y, double scale) {
  EXPECT_NEAR(c["x"].get<double>(), x, 0.01) << c.dump();
  EXPECT_NEAR(c["y"].get<double>(), y, 0.01) << c.dump();
  EXPECT_NEAR(c["xscale"].get<double>(), scale, 1e-9) << c.dump();
}

using DialogReplay = DialogWorld;

// Three nodes: Ann speaks, Bob (slot 2) answers and glides to the front while Ann glides to his
// slot, then (advanced with Space) Ann takes the front again; the last node's "choice.1" = 0
// closes the dialog.
TEST_F(DialogReplay, SpeakersSwapToTheFront) {
  ReplayResult r = play(R"(
run dialog=show,1
step 1
dump
until dialog.TEXT_i==17 2000
step 30
dump
mouse 960 540
click
dump
step 5
dump
step 40
dump
until dialog.TEXT_i==7 2000
key tap Space
step 40
dump
until dialog.TEXT_i==4 2000
click
dump
)");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 7u);
  const json& open = r.dumps[0];
  EXPECT_EQ(open["dialog"]["node"], 1);
  EXPECT_EQ(open["dialog"]["NAME"], "Ann");
  EXPECT_EQ(open["dialog"]["CHAR0"], "spr_box");
  EXPECT_EQ(open["dialog"]["CHAR_color"], 0x00FFFF);  // #FFFF00 with red in the low byte
  EXPECT_EQ(stage_char(open, 1)["sprite"], "spr_ann");
  EXPECT_EQ(stage_char(open, 1)["fields"]["color"], 0x0000FF);
  EXPECT_EQ(stage_char(open, 1)["image_blend"], WHITE);
  EXPECT_EQ(stage_char(open, 2)["image_blend"], SILVER);
  EXPECT_EQ(stage_char(open, 1)["image_alpha"], 1);
  EXPECT_NEAR(stage_char(open, 1)["y"].get<double>(), FRONT_Y + 100 - 4, 1e-6) << "rising";
  EXPECT_EQ(stage_char(open, 3)["fields"]["FX"], "fade.out") << "an unnamed slot empties";
  EXPECT_TRUE(played(open, "voice_hello"));
  EXPECT_EQ(open["controller"]["audio_voice"], "voice_hello") << "the voice channel by its sound";

  const json& risen = r.dumps[1];
  expect_at(stage_char(risen, 1), FRONT_X, FRONT_Y, 1);
  expect_at(stage_char(risen, 2), LEFT_X, SIDE_Y, 0.6);
  EXPECT_EQ(stage_char(risen, 2)["image_alpha"], 1);
  EXPECT_EQ(stage_char(risen, 3)["sprite"], "spr_none");
  EXPECT_FALSE(any_blip(risen)) << "the voice line speaks instead of typing blips";

  const json& tapped = r.dumps[2];
  EXPECT_EQ(tapped["dialog"]["node"], 2);
  EXPECT_EQ(tapped["dialog"]["NAME"], "Bob");
  EXPECT_EQ(tapped["dialog"]["char_active"], 2);
  EXPECT_EQ(stage_char(tapped, 2)["fields"]["pos"], 1);
  EXPECT_EQ(stage_char(tapped, 1)["fields"]["pos"], 2);
  EXPECT_GT(tapped["dialog"]["pause"].get<double>(), 0);
  EXPECT_TRUE(played(tapped, "voice_hello", "stop"));
  const double bob_y = stage_char(tapped, 2)["y"].get<double>();
  EXPECT_GT(bob_y, SIDE_Y);
  EXPECT_LT(bob_y, FRONT_Y);
  EXPECT_EQ(r.dumps[3]["dialog"]["TEXT_i"], 0) << "the typewriter skips two ticks";

  const json& swapped = r.dumps[4];
  EXPECT_GT(swapped["dialog"]["TEXT_i"].get<double>(), 0);
  expect_at(stage_char(swapped, 2), FRONT_X, FRONT_Y, 1);
  expect_at(stage_char(swapped, 1), LEFT_X, SIDE_Y, 0.6);
  EXPECT_EQ(stage_char(swapped, 2)["image_blend"], WHITE);
  EXPECT_EQ(stage_char(swapped, 1)["image_blend"], SILVER);
  EXPECT_LT(stage_char(swapped, 2)["depth"], stage_char(swapped, 1)["depth"]);
  EXPECT_TRUE(any_blip(swapped)) << "no voice: typing blips";

  const json& back = r.dumps[5];
  EXPECT_EQ(back["dialog"]["node"], 3);
  EXPECT_EQ(stage_char(back, 1)["fields"]["pos"], 1);
  EXPECT_EQ(stage_char(back, 2)["fields"]["pos"], 2);
  expect_at(stage_char(back, 1), FRONT_X, FRONT_Y, 1);
  expect_at(stage_char(back, 2), LEFT_X, SIDE_Y, 0.6);

  EXPECT_TRUE(r.dumps[6]["dialog"].is_null());
  for (const auto& inst : r.dumps[6]["instances"]) {
    EXPECT_NE(inst["kind"], "oDialogChar");
    EXPECT_NE(inst["kind"], "oDialogButton");
  }
}

// The dump's contract: an instance entry holds the fields every instance has, and what is its
// kind's own goes under "fields" (the dialog, its stage characters and its answers included);
// sound channels name their sound as every other asset reference does.
TEST_F(DialogReplay, DialogInstancesKeepTheirOwnFieldsUnderFields) {
  ReplayResult r =
      play("run dialog=show,10\nstep 1\nrun sound=music,type1;sound=loop,type2\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  const std::set<std::string> common = {"id",          "kind",        "x",           "y",
                                        "xstart",      "ystart",      "depth",       "visible",
                                        "sprite",      "image_index", "image_speed", "image_angle",
                                        "image_alpha", "image_blend", "xscale",      "yscale",
                                        "bbox",        "alarms",      "fields"};
  std::map<std::string, int> seen;
  for (const json& inst : r.last()["instances"]) {
    const std::string kind = inst["kind"];
    if (kind.rfind("oDialog", 0) != 0) continue;
    ++seen[kind];
    for (const auto& [key, value] : inst.items())
      EXPECT_TRUE(common.count(key)) << kind << " writes " << key << " outside its fields";
    EXPECT_TRUE(inst["fields"].is_object()) << kind;
  }
  EXPECT_EQ(seen,
            (std::map<std::string, int>{{"oDialog", 1}, {"oDialogButton", 4}, {"oDialogChar", 3}}));
  const json& dialog = r.last()["dialog"];
  EXPECT_EQ(dialog["type"], 0) << "the dialog section keeps its own fields on top";
  EXPECT_EQ(dialog["buttons"][0]["fields"]["text"], "Yes");
  EXPECT_EQ(dialog["chars"][0]["kind"], "oDialogChar");
  EXPECT_EQ(r.last()["controller"]["audio_music"], "sound_type1");
  EXPECT_EQ(r.last()["controller"]["audio_background"], "sound_type2");
}

// A node with two named answers: four buttons, taps ignored, Escape restarting the text, the
// hovered answer's info, and a release while typing that only reveals the text.
TEST_F(DialogReplay, AnswersWaitForAPick) {
  ReplayResult r = play(R"(
run dialog=show,10
step 1
dump
mouse 960 594
step 2
dump
click
dump
step 10
mouse 100 100
step 1
dump
click
dump
key tap Escape
dump
until dialog.TEXT_i==17 2000
mouse 960 594
click
dump
)");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 7u);
  const json& buttons = r.dumps[0]["dialog"]["buttons"];
  ASSERT_EQ(buttons.size(), 4u);
  const double pos[4][2] = {{960, 594}, {1040, 642}, {960, 690}, {880, 642}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(buttons[i]["fields"]["button"], i + 1);
    EXPECT_NEAR(buttons[i]["x"].get<double>(), pos[i][0], 1e-9);
    EXPECT_NEAR(buttons[i]["y"].get<double>(), pos[i][1], 1e-9);
  }
  EXPECT_EQ(buttons[0]["fields"]["text"], "Yes");
  EXPECT_EQ(buttons[1]["fields"]["text"], "No");
  EXPECT_EQ(buttons[1]["fields"]["command"], "fase=7,1");
  EXPECT_EQ(buttons[2]["fields"]["text"], "");
  EXPECT_EQ(buttons[2]["fields"]["node"], -1);
  EXPECT_EQ(buttons[3]["fields"]["command"], "");

  EXPECT_EQ(r.dumps[1]["dialog"]["CHOICE_info"], "Say yes");
  EXPECT_EQ(r.dumps[1]["dialog"]["buttons"][0]["image_index"], 1);

  const json& revealed = r.dumps[2]["dialog"];
  EXPECT_EQ(revealed["node"], 10) << "a release while typing takes no answer";
  EXPECT_GE(revealed["TEXT_i"].get<double>(), 16);
  EXPECT_EQ(revealed["buttons"].size(), 4u);

  const json& complete = r.dumps[3]["dialog"];
  EXPECT_EQ(complete["TEXT_i"], 17);
  EXPECT_EQ(complete["CHOICE_info"], "");
  EXPECT_EQ(complete["buttons"][0]["image_index"], 0);

  EXPECT_EQ(r.dumps[4]["dialog"]["node"], 10) << "taps are ignored while answers wait";
  EXPECT_EQ(r.dumps[4]["dialog"]["TEXT_i"], 17);

  const json& restarted = r.dumps[5]["dialog"];
  EXPECT_EQ(restarted["node"], 10);
  EXPECT_LT(restarted["TEXT_i"].get<double>(), 5) << "Escape restarts the node's text";
  EXPECT_EQ(restarted["buttons"].size(), 4u);

  const json& taken = r.dumps[6]["dialog"];
  EXPECT_EQ(taken["node"], 11);
  EXPECT_EQ(taken["buttons"].size(), 0u);
  EXPECT_EQ(r.dumps[6]["globals"]["FASE"][7], 0);
}

// An answer leads to its node; one whose node the file does not hold leaves the dialog on no node
// with its answers still up, so neither Escape nor autoplay brings back the node it came from.
TEST_F(DialogReplay, AnAnswerToAMissingNodeLeavesTheDialogOnNone) {
  const struct {
    const char* name;
    const char* answer;  // where the pointer releases
    json node_after;
    size_t buttons_after;
  } cases[] = {{"found", "mouse 1040 642", 11, 0}, {"missing", "mouse 960 594", -1, 4}};
  for (const auto& c : cases) {
    ReplayResult r = play(std::string("run dialog=show,70\nuntil dialog.TEXT_i==17 2000\n") +
                          c.answer + "\nstep 2\nclick\ndump\nkey tap Escape\nstep 30\ndump\n");
    ASSERT_EQ(r.exit_code, 0) << c.name << r.describe();
    ASSERT_EQ(r.dumps.size(), 2u) << c.name;
    const json& taken = r.dumps[0]["dialog"];
    EXPECT_EQ(taken["node"], c.node_after) << c.name;
    EXPECT_EQ(taken["buttons"].size(), c.buttons_after) << c.name;
    EXPECT_EQ(logged(r, "Dialog.id[998] no found"), c.node_after == -1) << c.name;
    const json& later = r.dumps[1]["dialog"];
    if (later.is_object()) {
      EXPECT_NE(later["TEXT_f"], "Pick one, please.") << c.name;
    }
  }
}

// An answer whose condition fails runs its "else" command and still moves to its node.
TEST_F(DialogReplay, FailedAnswerConditionRunsElseAndMovesOn) {
  ReplayResult r = play(R"(
run dialog=show,10
until dialog.TEXT_i==17 2000
mouse 1040 642
click
dump
)");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_EQ(r.last()["dialog"]["node"], 12);
  EXPECT_EQ(r.last()["globals"]["FASE"][9], 1);
  EXPECT_EQ(r.last()["globals"]["FASE"][7], 0);
}

// Narration: "choice.1" = 0 closes on the tap after the text is complete, and choice 1's command
// (or its "else" when the trigger fails) has run first.
TEST_F(DialogReplay, NarrationClosesAfterItsCommandRan) {
  const struct {
    int node;
    size_t length;
    int set, unset;
  } cases[] = {{20, 16, 3, 4}, {21, 7, 6, 4}};
  for (const auto& c : cases) {
    ReplayResult r = play("run dialog=show.full," + std::to_string(c.node) +
                          "\nuntil dialog.TEXT_i==" + std::to_string(c.length) +
                          " 2000\ndump draws\nmouse 960 540\nclick\ndump\n");
    ASSERT_EQ(r.exit_code, 0) << r.describe();
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0]["dialog"]["type"], 2);
    EXPECT_EQ(r.dumps[0]["globals"]["FASE"][c.set], 0);
    EXPECT_TRUE(r.dumps[1]["dialog"].is_null()) << c.node;
    EXPECT_EQ(r.dumps[1]["globals"]["FASE"][c.set], 1) << c.node;
    EXPECT_EQ(r.dumps[1]["globals"]["FASE"][c.unset], 0) << c.node;
    // An aside's "|" sets the style and is not drawn.
    std::string shown = r.dumps[0]["dialog"]["TEXT"];
    if (c.node == 20) {
      ASSERT_EQ(shown.rfind('|', 0), 0u);
      shown.erase(0, 1);
    }
    bool drew = false;
    for (const auto& d : r.dumps[0]["draws"]) {
      EXPECT_FALSE(d["op"] == "text" && d["text"].get<std::string>().rfind('|', 0) == 0);
      if (d["op"] != "text" || d["text"] != shown) continue;
      drew = true;
      EXPECT_EQ(d["font"], c.node == 20 ? "font_default_italic" : "font_default");
      EXPECT_EQ(d["x"], 360);
      EXPECT_EQ(d["y"], 200);
    }
    EXPECT_TRUE(drew);
  }
}

// A choice command that opens another dialog replaces this one; the old one's "choice.1" does
// not reach the new dialog.
TEST_F(DialogReplay, ChoiceCommandOpeningADialogReplacesIt) {
  ReplayResult r =
      play("run dialog=show.full,22\nuntil dialog.TEXT_i==5 2000\nmouse 960 540\nclick\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_EQ(r.last()["dialog"]["type"], 0);
  EXPECT_EQ(r.last()["dialog"]["node"], 1);
  int dialogs = 0;
  for (const auto& inst : r.last()["instances"]) dialogs += inst["kind"] == "oDialog";
  EXPECT_EQ(dialogs, 1);
}

// An intro text of 40 characters stays 400 steps, whole, fading in and out, then moves on.
TEST_F(DialogReplay, IntroTextAdvancesAfterTenStepsPerCharacter) {
  ReplayResult r = play(R"(
run dialog=show.intro,30
step 1
dump draws
step 200
dump draws
step 197
dump
step 2
dump
)");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 4u);
  const json& first = r.dumps[0]["dialog"];
  EXPECT_EQ(first["type"], 3);
  EXPECT_EQ(first["TEXT_i"], 40);
  EXPECT_EQ(first["TEXT"], first["TEXT_f"]);
  auto text_alpha = [](const json& dump) {
    for (const auto& d : dump["draws"]) {
      if (d["op"] == "text" && d["text"] == dump["dialog"]["TEXT"]) return d["alpha"].get<double>();
    }
    return -1.0;
  };
  EXPECT_LT(text_alpha(r.dumps[0]), 0.05) << "fading in";
  EXPECT_EQ(text_alpha(r.dumps[1]), 1);
  EXPECT_EQ(r.dumps[2]["dialog"]["node"], 30) << "398 steps in";
  EXPECT_EQ(r.dumps[3]["dialog"]["node"], 31) << "400 steps in";
  EXPECT_EQ(r.dumps[3]["dialog"]["TEXT"], "End.");
}

// Info texts: by database number or literally; one that is up cannot be replaced; it closes one
// second after it is complete (the full stop's pause included: about 85 steps here), or s seconds
// after "dialog=autoplay,<s>".
TEST_F(DialogReplay, InfoTexts) {
  ReplayResult r = play(R"(
run dialog=info,12
step 1
dump
run dialog=show,1
step 50
dump
step 60
dump
run dialog=info,Locked, of course.
step 1
dump
step 120
run dialog=info,999
run dialog=autoplay,3
step 170
dump
step 20
dump
)");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 6u);
  EXPECT_EQ(r.dumps[0]["dialog"]["type"], 1);
  EXPECT_EQ(r.dumps[0]["dialog"]["TEXT_f"], "A rusty key.");
  EXPECT_EQ(r.dumps[0]["dialog"]["node"], 12);
  EXPECT_EQ(r.dumps[1]["dialog"]["type"], 1) << "an info text is never replaced";
  EXPECT_EQ(r.dumps[1]["dialog"]["TEXT"], "A rusty key.");
  EXPECT_TRUE(logged(r, "Dialog cant destroy because it doesnt ini"));
  EXPECT_TRUE(r.dumps[2]["dialog"].is_null()) << "closed a second after it was complete";
  EXPECT_EQ(r.dumps[3]["dialog"]["TEXT_f"], "Locked, of course.");
  EXPECT_EQ(r.dumps[3]["dialog"]["node"], 0);
  EXPECT_EQ(r.dumps[4]["dialog"]["TEXT_f"], "undefined text id = 999");
  EXPECT_TRUE(r.dumps[5]["dialog"].is_null());
}

// The flashlight's "dialog=info,1," form: a short number with an empty field behind it is still
// the database text of that number.
TEST_F(DialogReplay, ShortNumberBeforeAnEmptyFieldIsADatabaseText) {
  ReplayResult r = play("run dialog=info,12,\nstep 1\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_EQ(r.last()["dialog"]["TEXT_f"], "A rusty key.");
  EXPECT_EQ(r.last()["dialog"]["node"], 12);
}

// A tap closes an info text once it is shown.
TEST_F(DialogReplay, TapClosesInfoText) {
  ReplayResult r = play("run dialog=info,12\nstep 5\nclick\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_TRUE(r.last()["dialog"].is_null());
}

// "char=fade.out,2,1.0,?;char=sprite,2,59" fades the character out over a second and only then
// blanks it: the character runs the rest of the string when its fade ends.
TEST_F(DialogReplay, FadeOutThenBlank) {
  ReplayResult r = play(R"(
run dialog=show,50
step 100
dump
run char=fade.out,2,1.0,?;char=sprite,2,59;fase=2,1
step 30
dump
step 31
dump
)");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 3u);
  EXPECT_EQ(stage_char(r.dumps[0], 2)["image_alpha"], 1);
  EXPECT_EQ(stage_char(r.dumps[0], 3)["sprite"], "spr_cid");
  const json& fading = stage_char(r.dumps[1], 2);
  EXPECT_EQ(fading["sprite"], "spr_bob");
  EXPECT_EQ(fading["fields"]["FX"], "fade.out");
  EXPECT_NEAR(fading["image_alpha"].get<double>(), 0.5, 0.02);
  EXPECT_EQ(fading["fields"]["COMMAND_delay"], "char=sprite,2,59;fase=2,1");
  EXPECT_EQ(r.dumps[1]["globals"]["FASE"][2], 0);
  const json& blank = stage_char(r.dumps[2], 2);
  EXPECT_EQ(blank["sprite"], "spr_none");
  EXPECT_EQ(blank["fields"]["FX"], "");
  EXPECT_EQ(r.dumps[2]["globals"]["FASE"][2], 1);
}

// Moods: one character sets, longer values add; the name follows from the next step, clamped;
// the "char" condition reads the real mood.
TEST_F(DialogReplay, MoodsAndTheCharCondition) {
  ReplayResult r = play(R"(
run dialog=show,50
step 1
run char=mood,1,9
step 1
dump
run char=mood,1,-2;if=char@mood,1,>,3;fase=11,1
run if=char@mood,1,is,4;fase=12,1
run if=char@mood,1,<,4;fase=13,1
step 1
dump
run char=mood,3,+1
step 1
dump
)");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 3u);
  EXPECT_EQ(stage_char(r.dumps[0], 1)["fields"]["mood"], 6);
  EXPECT_EQ(stage_char(r.dumps[0], 1)["fields"]["mood_name"], "Cheerful");
  EXPECT_EQ(stage_char(r.dumps[1], 1)["fields"]["mood"], 4);
  EXPECT_EQ(stage_char(r.dumps[1], 1)["fields"]["mood_name"], "Calm");
  EXPECT_EQ(r.dumps[1]["globals"]["FASE"][11], 1);
  EXPECT_EQ(r.dumps[1]["globals"]["FASE"][12], 1);
  EXPECT_EQ(r.dumps[1]["globals"]["FASE"][13], 0);
  EXPECT_EQ(stage_char(r.dumps[2], 3)["fields"]["mood"], 4);
}

// The "char" condition's cases: a missing comparison and other sub-keys test nothing; a slot
// outside 1..3, an empty slot or no open dialog has no mood to compare and fails.
TEST_F(DialogReplay, CharConditionCases) {
  struct Case {
    const char* condition;
    int holds;
  };
  const Case cases[] = {
      {"char@mood,2,~,4", 1},          {"char@sprite,2,x", 1},          {"char@mood,4,>,1", 0},
      {"char@mood,0,>,-5", 0},         {"char@mood,2,>,5", 1},          {"char@mood,2,<,6", 0},
      {"char@mood,2,is,6.0000001", 1}, {"char@mood,1.9999999,is,6", 1}, {"char@mood,2,>,6", 0},
      {"char@mood,1,<,5", 1},
  };
  std::string script = "run dialog=show,50\nstep 1\nrun char=mood,1,4;char=mood,2,6\nstep 1\n";
  int flag = 20;
  for (const Case& c : cases)
    script += "run if=" + std::string(c.condition) + ";fase=" + std::to_string(flag++) + ",1\n";
  script +=
      "step 1\ndump\nrun dialog=close\nuntil dialog==null 600\n"
      "run if=char@mood,2,<,100;fase=40,1\nstep 1\ndump\n";
  ReplayResult r = play(script);
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_EQ(stage_char(r.dumps[0], 1)["fields"]["mood"], 4);
  EXPECT_EQ(stage_char(r.dumps[0], 2)["fields"]["mood"], 6);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(r.dumps[0]["globals"]["FASE"][20 + i], cases[i].holds) << cases[i].condition;
  EXPECT_EQ(r.dumps[1]["globals"]["FASE"][40], 0);  // no dialog: no mood
}

// With the autoplay flag a conversation runs to its end by itself.
TEST_F(DialogReplay, AutoplayAdvancesCompleteTexts) {
  ReplayResult r =
      play("run dialog=autoplay,1\nrun dialog=show,1\nuntil dialog==null 3000\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_EQ(r.last()["controller"]["dialog_autoplay"], 1);
  EXPECT_LT(r.last()["step"].get<long long>(), 1000);
}

// Bad content: unknown characters, a missing sprite variant, a portrait with no asset, unknown
// node ids, a node that leads to itself.
TEST_F(DialogReplay, BadNodesAndCharactersDoNotStopTheGame) {
  ReplayResult r = play(R"(
run dialog=show,41
until dialog.TEXT_i==4 2000
dump
mouse 960 540
click
dump
run dialog=show,777
step 1
dump
run dialog=show,40
until dialog.TEXT_i==5 2000
click
dump
until dialog.TEXT_i==5 2000
click
dump
run dialog=show,end
step 1
dump
)");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 6u);
  const json& who = r.dumps[0];
  EXPECT_TRUE(logged(r, "ERROR D.146: sprite.angry = NULL"));
  EXPECT_EQ(stage_char(who, 1)["sprite"], -1) << "an unknown character is left out";
  EXPECT_EQ(stage_char(who, 1)["fields"]["name"], "????");
  EXPECT_EQ(stage_char(who, 2)["sprite"], "spr_none");
  EXPECT_EQ(stage_char(who, 2)["image_alpha"], 0);
  EXPECT_EQ(stage_char(who, 3)["sprite"], "spr_none");
  EXPECT_EQ(r.dumps[1]["dialog"]["node"], -1);
  EXPECT_EQ(r.dumps[1]["dialog"]["TEXT_f"], "");
  EXPECT_TRUE(logged(r, "Dialog.id[999] no found"));
  EXPECT_TRUE(logged(r, "Dialog.id[777] no found"));
  EXPECT_EQ(r.dumps[3]["dialog"]["node"], 40) << "a node leading to itself shows again";
  EXPECT_LT(r.dumps[3]["dialog"]["TEXT_i"].get<double>(), 5);
  EXPECT_EQ(r.dumps[4]["dialog"]["node"], 40);
  EXPECT_EQ(r.dumps[5]["dialog"]["node"], "end");
}

// Trees whose "nodes" is no list, or that are no map at all, hold no node.
TEST_F(DialogReplay, DialogTreesOfTheWrongShape) {
  for (const char* name : {"odd", "list"}) {
    ReplayResult r = play(std::string("run dialog=load,") + name +
                          "\nrun dialog=show,1\nstep 30\nmouse 960 540\nclick\ndump\n");
    ASSERT_EQ(r.exit_code, 0) << r.describe();
    EXPECT_TRUE(logged(r, "Dialog.id[1] no found")) << name;
    EXPECT_TRUE(r.last()["dialog"].is_null()) << name << ": a node without \"choice.1\" ends it";
  }
}

TEST_F(DialogReplay, NoDialogFileLoaded) {
  ReplayResult r = run_replay("step 2\nrun dialog=show,1\nstep 1\ndump\n",
                              {.data = data_->path(), .assets = assets_->path()});
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_TRUE(logged(r, "dialog no loaded"));
  EXPECT_TRUE(logged(r, "Dialog.id[1] no found"));
  EXPECT_EQ(r.last()["dialog"]["TEXT_f"], "");
}

// File names: unsafe names touch no file, a missing file keeps the loaded tree, and a file that
// does not decode ends the game with the parser error.
TEST_F(DialogReplay, DialogFileNames) {
  ReplayResult r = play(R"(
run dialog=load,../db
run dialog=load,missing
run dialog=show,1
step 1
dump
)");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  EXPECT_TRUE(logged(r, "dialog file [../db] invalid name"));
  EXPECT_TRUE(logged(r, "dialog file [dialogs/missing.r] no found"));
  EXPECT_EQ(r.last()["dialog"]["node"], 1) << "the loaded tree stays";

  ReplayResult broken = play("run dialog=load,broken\nstep 1\n");
  EXPECT_EQ(broken.exit_code, 3) << broken.describe();
  ASSERT_FALSE(broken.dumps.empty());
  EXPECT_EQ(broken.last()["fatal"], "ERROR 249: Parser error");
}

// Without any font the layouts still draw (with the renderer's default font).
TEST_F(DialogReplay, MissingFontsDrawWithTheDefault) {
  ReplayResult r = play("run dialog=show,60\nstep 120\ndump draws\n", false);
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  int texts = 0;
  for (const auto& d : r.last()["draws"]) texts += d["op"] == "text";
  EXPECT_GE(texts, 4);  // dialog text, name, mood box, answer labels
}

using nlohmann::json;

std::vector<json> draws_of(const json& dump, const std::string& op, const std::string& asset) {
  std::vector<json> out;
  for (const auto& d : dump["draws"]) {
    if (d["op"] == op && (asset.empty() || d.value("asset", "") == asset)) out.push_back(d);
  }
  return out;
}

const json* text_draw(const json& dump, const std::string& text) {
  for (const auto& d : dump["draws"]) {
    if (d["op"] == "text" && d["text"] == text) return &d;
  }
  return nullptr;
}

// The four answer shapes: two pieces of the answer sprite stretched by the label's width,
// buttons 1 and 4 opening to the left, 2 and 3 to the right, 3 and 4 mirrored vertically.
TEST_F(DialogWorld, AnswerShapesAndConversationLayout) {
  ReplayResult r = play(R"(
run dialog=show,60
until dialog.TEXT_i==26 3000
mouse 960 594
step 2
dump draws
)");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  const json& d = r.last();
  const std::vector<json> pieces = draws_of(d, "sprite_part", "spr_Answer");
  ASSERT_EQ(pieces.size(), 8u);
  const struct {
    double x, y, sx, sy, label_x_fixed, label_dw, label_dy;
    const char* label;
  } rows[] = {{960, 594, 1, 1, -50, -1, -40, "Stay a while"},
              {1040, 642, -1, 1, 60, 0, -40, "Leave"},
              {960, 690, -1, -1, 60, 0, 0, "Ask about the house"},
              {880, 642, 1, -1, -50, -1, 0, "Say nothing"}};
  for (int i = 0; i < 4; ++i) {
    const auto& row = rows[i];
    const json& body = pieces[2 * i];
    const json& cap = pieces[2 * i + 1];
    const double w = std::abs(body["xscale"].get<double>());
    SCOPED_TRACE(row.label);
    EXPECT_EQ(body["left"], 0);
    EXPECT_EQ(body["w"], 185);
    EXPECT_EQ(cap["left"], 185);
    EXPECT_EQ(cap["w"], 28);
    EXPECT_NEAR(body["x"].get<double>(), row.x - row.sx * (62 + 185 * w), 1e-6);
    EXPECT_NEAR(body["xscale"].get<double>(), row.sx * w, 1e-9);
    EXPECT_EQ(body["y"], row.y - 44 * row.sy);
    EXPECT_EQ(body["yscale"], row.sy);
    EXPECT_EQ(cap["x"], row.x - row.sx * 62);
    EXPECT_EQ(cap["xscale"], row.sx);
    EXPECT_EQ(cap["yscale"], row.sy);
    const json* label = text_draw(d, row.label);
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(w * 185, (*label)["w"].get<double>(), 1e-6) << "the body is as wide as the label";
    EXPECT_NEAR((*label)["x"].get<double>(), row.x + row.label_x_fixed + row.label_dw * 185 * w,
                1e-6);
    EXPECT_EQ((*label)["y"], row.y + row.label_dy);
    EXPECT_EQ((*label)["font"], "font_default");
  }

  const std::vector<json> box = draws_of(d, "picture", "bg_ui_dialog");
  ASSERT_EQ(box.size(), 1u);
  EXPECT_EQ(box[0]["x"], 960 - 730);
  EXPECT_EQ(box[0]["y"], 1080 - 320);
  const std::vector<json> portrait = draws_of(d, "sprite", "spr_box");
  ASSERT_EQ(portrait.size(), 1u);
  EXPECT_EQ(portrait[0]["x"], 408);
  EXPECT_EQ(portrait[0]["y"], 1080 - 16);
  EXPECT_EQ(portrait[0]["color"], 0xC0C0C0) << "silver while a stage character speaks";
  const json* line = text_draw(d, "All three of us, together.");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ((*line)["x"], 600);
  EXPECT_EQ((*line)["y"], 1080 - 260);
  EXPECT_EQ((*line)["wrap_width"], 1000);
  EXPECT_EQ((*line)["line_sep"], 35);
  EXPECT_EQ((*line)["color"], 0xFF0000) << "Cid's #0000FF";
  const json* name = text_draw(d, "Cid");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ((*name)["x"], 550);
  EXPECT_EQ((*name)["y"], 1080 - 308);
  const json* info = text_draw(d, "They look tired.");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ((*info)["x"], 118);
  EXPECT_EQ((*info)["y"], 368);
  EXPECT_EQ((*info)["wrap_width"], 304);
  EXPECT_EQ((*info)["font"], "font_submenu");
  // The mood box: the name, the mood in a word, seven pips; a healthy state goes unsaid.
  const json* who = text_draw(d, "Cid");
  ASSERT_NE(who, nullptr);
  const json* mood = text_draw(d, "Relaxed");
  ASSERT_NE(mood, nullptr);
  EXPECT_EQ((*mood)["color"], 0xFFFFFF);
  for (const auto& t : d["draws"]) {
    if (t["op"] != "text") continue;
    const std::string text = t["text"];
    EXPECT_EQ(text.find("Mood:"), std::string::npos) << text;
    EXPECT_EQ(text.find("Status:"), std::string::npos) << text;
    EXPECT_NE(text, "healthy");
  }
  const std::vector<json> rects = draws_of(d, "rect", "");
  // info and mood box: fill and two outlines; the scale's 7 printed boxes, 4 of them inked (mood 3)
  ASSERT_EQ(rects.size(), 6u + 7u + 4u);
  EXPECT_EQ(rects[3]["x"], 110);
  EXPECT_EQ(rects[3]["y"], 180);
  EXPECT_EQ(rects[3]["x2"], 430);
  EXPECT_EQ(rects[3]["y2"], 340);
  EXPECT_EQ(rects[5]["x"], 111);
  EXPECT_EQ(rects[5]["outline"], true);
  EXPECT_EQ(rects[5]["color"], 232 + 256 * 4 + 65536 * 116);
  EXPECT_EQ(rects[5]["alpha"], 0.5);
}

// An answer without a label is no answer: nothing of it is drawn, and a press where it would
// stand takes nothing.
TEST_F(DialogWorld, AnAnswerWithoutALabelIsNeitherDrawnNorTaken) {
  ReplayResult r = play(R"(
run dialog=show,80
until dialog.TEXT_i==11 3000
step 5
mouse 880 642
step 2
dump draws
click
step 5
dump
)");
  ASSERT_EQ(r.exit_code, 0) << r.describe();
  ASSERT_EQ(r.dumps.size(), 2u);
  const json& d = r.dumps[0];
  EXPECT_EQ(draws_of(d, "sprite_part", "spr_Answer").size(), 6u)
      << "three answers, two pieces each";
  int plates = 0, blank_plates = 0;
  for (const json& p : draws_of(d, "sprite", "spr_Answers")) {
    const bool at_answer = (p["x"] == 960 && (p["y"] == 594 || p["y"] == 690)) ||
                           (p["y"] == 642 && (p["x"] == 1040 || p["x"] == 880));
    plates += at_answer;
    blank_plates += p["x"] == 880 && p["y"] == 642;
  }
  EXPECT_EQ(plates, 3);
  EXPECT_EQ(blank_plates, 0) << "no blank plate where the fourth answer would stand";
  for (const json& t : draws_of(d, "text", "")) EXPECT_NE(t["text"], "") << t;
  EXPECT_EQ(r.dumps[1]["dialog"]["TEXT_f"], "Three ways.") << "still the same node";
}

// The mood word turns dark green above mood 4 and red below 2; the pips light up to the mood in
// the same colour.
TEST_F(DialogWorld, MoodBoxColours) {
  const struct {
    const char* mood;
    const char* word;
    int color, lit;
  } cases[] = {
      {"5", "Happy", 0x008000, 6}, {"1", "Angry", 0x0000FF, 2}, {"3", "Relaxed", 0xFFFFFF, 4}};
  for (const auto& c : cases) {
    ReplayResult r = play(std::string("run dialog=show,60\nrun char=mood,3,") + c.mood +
                          "\nstep 2\ndump draws\n");
    ASSERT_EQ(r.exit_code, 0) << r.describe();
    bool found = false;
    int lit = 0;
    for (const auto& d : r.last()["draws"]) {
      if (d["op"] == "rect" && d["outline"] == false && d["color"] == c.color && d["alpha"] == 1 &&
          d["y2"].get<double>() - d["y"].get<double>() == 10)
        ++lit;
      if (d["op"] != "text" || d["text"] != c.word) continue;
      found = true;
      EXPECT_EQ(d["color"], c.color) << c.mood;
    }
    EXPECT_TRUE(found) << c.mood;
    EXPECT_EQ(lit, c.lit) << c.mood;
  }
}

// The speaker's name is the card's typed heading, larger than the mood word under it; a name too
// long for the card at that size is typed smaller, so that it ends inside the card.
TEST_F(DialogWorld, MoodCardNameIsAHeadingThatFitsTheCard) {
  const struct {
    const char* node;
    const char* name;
    bool shrunk;
  } cases[] = {{"60", "Cid", false}, {"90", "Sister Edda of the Night Ward", true}};
  constexpr double CARD_LEFT = 110, CARD_RIGHT = 430, HEADING = 1.3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayResult r = play(std::string("run dialog=show,") + c.node + "\nstep 2\ndump draws\n");
    ASSERT_EQ(r.exit_code, 0) << r.describe();
    const json* heading = nullptr;  // the one on the card, not the one on the text box's tab
    for (const json& n : r.last()["draws"])
      if (n["op"] == "text" && n["text"] == c.name && n["x"].get<double>() < CARD_RIGHT)
        heading = &n;
    ASSERT_NE(heading, nullptr);
    const double scale = (*heading)["xscale"].get<double>();
    const double right = (*heading)["x"].get<double>() + (*heading)["w"].get<double>() * scale;
    EXPECT_GT((*heading)["x"].get<double>(), CARD_LEFT);
    EXPECT_LE(right, CARD_RIGHT - 15) << "the name ends inside the card";
    if (c.shrunk)
      EXPECT_LT(scale, HEADING);
    else
      EXPECT_DOUBLE_EQ(scale, HEADING);
  }
}

}  // namespace
}  // namespace gloam::test
