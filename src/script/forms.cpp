// The forms of the statements and conditions, one row per sub-action. The handlers live with
// their subsystems; these rows say how content writes them.
#include "script/forms.h"

#include <string>

namespace gloam {
namespace {

using K = FieldKind;
// A fixed word that content must write exactly here, such as "play" in "sound=play,...". The word
// itself sits in the slot that other kinds use for a label, so code reading that slot has to look
// at the kind first. The alternatives slot stays empty, since only a choice has any.
constexpr FieldSpec W(const char* word) {
  return {K::Word, word, ""};
}
// A field whose value content supplies. The kind says what sort of value belongs there; the name
// is only a label for it and is never matched against content, unlike the word of W.
constexpr FieldSpec F(K kind, const char* name) {
  return {kind, name, ""};
}
// A field limited to a few values. They are packed into one string with "|" between them, so
// "0|1|2|3" lists four alternatives and a value containing "|" could not be listed.
constexpr FieldSpec C(const char* name, const char* words) {
  return {K::Choice, name, words};
}

// Shared by the statement and condition tables, so both describe an object reference in the same
// way. It comes first in the "obj" rows, which puts their action word at index 1 rather than 0.
constexpr FieldSpec OBJ = F(K::ObjectRef, "object");
// The two-valued switch field, used by whole-value rows such as "nav" and as the second field of
// rows such as "shader".
constexpr FieldSpec ON_OFF = C("value", "0|1");

// ORDER: keywords as the registry lists them; sub-actions as their handlers' tables list them.
constexpr Form STATEMENT_FORMS[] = {
    {"if", 1, 1, {F(K::Condition, "condition")}, FieldSplit::Whole},
    {"wait", 1, 1, {F(K::Number, "seconds")}},
    {"timer", 1, 2, {F(K::Number, "seconds"), F(K::Command, "command")}},
    {"room", 1, 1, {F(K::Room, "room")}},
    {"room.loaded", 0, 1, {F(K::Any, "anything")}, FieldSplit::Whole},
    {"game", 1, 1, {W("new")}},
    {"game", 1, 1, {W("continue")}},
    {"game", 1, 1, {W("setting")}},
    {"game", 1, 1, {W("back")}},
    {"game", 2, 2, {W("end"), F(K::InfoId, "text")}},
    {"game", 1, 1, {W("exit")}},
    {"setting", 1, 1, {W("vol+")}},
    {"setting", 1, 1, {W("vol-")}},
    {"setting", 2, 2, {W("fullscreen"), ON_OFF}},
    {"setting", 2, 2, {W("screen_size"), C("size", "1|2|3|4|5|6")}},
    {"setting", 1, 1, {W("save")}},
    {"setting", 1, 2, {W("reduce_flashes"), ON_OFF}},
    {"setting", 1, 2, {W("text_speed"), C("speed", "1|2|3")}},
    {"setting", 1, 2, {W("subtitles"), ON_OFF}},
    {"setting", 1, 2, {W("interface_scale"), C("size", "0|1|2")}},
    {"setting", 1, 2, {W("large_text"), ON_OFF}},
    {"sound", 2, 2, {W("play"), F(K::Sound, "sound")}},
    {"sound", 2, 2, {W("loop"), F(K::Sound, "sound")}},
    {"sound", 2, 2, {W("music"), F(K::Sound, "sound")}},
    {"sound", 2, 2, {W("stop"), F(K::Sound, "sound")}},
    {"sound", 2, 2, {W("stop.all"), F(K::Sound, "sound")}},
    {"background", 1, 1, {F(K::Picture, "picture")}, FieldSplit::Whole},
    {"nav", 1, 1, {ON_OFF}},
    {"mouse", 1, 1, {F(K::Whole, "frame")}},
    {"obj.create",
     4,
     5,
     {F(K::Kind, "kind"), F(K::Number, "x"), F(K::Number, "y"), F(K::Sprite, "sprite"),
      F(K::Any, "id")}},
    {"obj", 3, 3, {OBJ, W("image.index"), F(K::Number, "frame")}},
    {"obj", 3, 3, {OBJ, W("image.speed"), F(K::Number, "speed")}},
    {"obj", 3, 3, {OBJ, W("image.blend"), F(K::Color, "colour")}},
    {"obj", 3, 3, {OBJ, W("z"), F(K::Number, "depth")}},
    {"obj", 3, 3, {OBJ, W("visible"), F(K::Number, "visible")}},
    {"obj", 4, 4, {OBJ, W("pos"), F(K::Number, "x"), F(K::Number, "y")}},
    {"obj", 3, 3, {OBJ, W("rotate"), F(K::Number, "degrees")}},
    {"obj", 4, 4, {OBJ, W("move"), F(K::Number, "x"), F(K::Number, "y")}},
    {"obj", 3, 3, {OBJ, W("var"), F(K::Number, "value")}},
    {"obj", 3, 3, {OBJ, W("var+"), F(K::Number, "value")}},
    {"obj", 3, 3, {OBJ, W("var-"), F(K::Number, "value")}},
    {"obj", 2, 2, {OBJ, W("delete")}},
    {"fase", 2, 2, {F(K::Flag, "index"), F(K::Number, "value")}},
    {"var", 2, 2, {F(K::Flag, "index"), F(K::Number, "value")}},
    {"view", 3, 3, {W("goto"), F(K::Number, "x"), F(K::Number, "y")}},
    {"view", 3, 3, {W("move"), F(K::Number, "x"), F(K::Number, "y")}},
    {"player", 3, 3, {W("move"), F(K::Number, "x"), F(K::Number, "y")}},
    {"player", 1, 1, {W("reset")}},
    {"player", 2, 2, {W("sprite"), F(K::Sprite, "sprite")}},
    {"enemy", 2, 2, {F(K::Any, "type"), F(K::Any, "trigger")}},
    {"haptic", 0, 1, {F(K::Any, "anything")}, FieldSplit::Whole},
    {"FX", 3, 3, {W("text"), F(K::Any, "caption"), F(K::Number, "seconds")}},
    {"FX", 2, 2, {W("fade.in"), F(K::Number, "seconds")}},
    {"FX", 2, 2, {W("fade.out"), F(K::Number, "seconds")}},
    {"FX", 2, 2, {W("title"), F(K::Number, "seconds")}},
    {"FX", 3, 3, {W("flash"), F(K::Number, "seconds"), F(K::Color, "colour")}},
    {"FX", 3, 3, {W("shake"), F(K::Number, "seconds"), F(K::Number, "amplitude")}},
    {"FX", 2, 2, {W("alarm"), ON_OFF}},
    {"light", 1, 1, {ON_OFF}},
    {"flashlight", 0, 1, {F(K::Any, "anything")}, FieldSplit::Whole},
    {"shader", 2, 2, {W("vignette"), ON_OFF}},
    {"shader", 2, 2, {W("hiContrast"), ON_OFF}},
    {"dialog", 2, 2, {W("load"), F(K::DialogFile, "dialog file")}},
    {"dialog", 2, 2, {W("show"), F(K::Node, "node")}},
    {"dialog", 2, 2, {W("show.full"), F(K::Node, "node")}},
    {"dialog", 2, 2, {W("show.intro"), F(K::Node, "node")}},
    {"dialog", 2, 2, {W("info"), F(K::InfoText, "text")}, FieldSplit::Rest},
    {"dialog", 1, 1, {W("close")}},
    {"dialog", 2, 2, {W("autoplay"), F(K::Number, "seconds")}},
    {"dialog", 2, 2, {W("speed"), F(K::Number, "steps")}},
    {"dialog", 2, 2, {W("type"), C("type", "0|1|2|3")}},
    {"dialog", 2, 2, {W("background"), F(K::Picture, "picture")}},
    {"chat", 1, 1, {F(K::Node, "node")}},
    {"char", 3, 3, {W("mood"), F(K::Slot, "character"), F(K::Number, "mood")}},
    {"char", 3, 4, {W("fade.in"), F(K::Slot, "character"), F(K::Number, "seconds"), F(K::Any, "")}},
    {"char",
     3,
     4,
     {W("fade.out"), F(K::Slot, "character"), F(K::Number, "seconds"), F(K::Any, "")}},
    {"char", 3, 3, {W("sprite"), F(K::Slot, "character"), F(K::Whole, "sprite number")}},
    {"item", 2, 2, {W("info"), F(K::InfoId, "text")}},
    {"item", 2, 2, {W("add"), F(K::Item, "item")}},
    {"item", 2, 2, {W("global.add"), F(K::Item, "tool")}},
    {"item", 2, 2, {W("remove"), F(K::Item, "item")}},
    {"menu", 1, 1, {W("close")}},
    {"menu", 1, 1, {W("look")}},
    {"menu", 1, 1, {W("home")}},
    {"menu", 1, 1, {W("keys")}},
    {"menu", 1, 1, {W("use")}},
    {"menu", 1, 1, {W("fusion")}},
    {"menu", 1, 1, {W("hints")}},
    {"fusion.fast", 2, 2, {F(K::Item, "first item"), F(K::Item, "second item")}},
    {"ads", 2, 2, {C("provider", "reelnet|gatenet|flipnet"), F(K::Alarm, "alarm")}},
};

// ORDER: the condition keys as the registry lists them.
constexpr Form CONDITION_FORMS[] = {
    {"ROOM.visited", 1, 1, {ON_OFF}},
    {"obj", 3, 3, {OBJ, W("image.index"), F(K::Number, "frame")}},
    {"obj", 3, 3, {OBJ, W("visible"), F(K::Number, "visible")}},
    {"obj", 3, 3, {OBJ, W("var"), F(K::Number, "value")}},
    {"player", 2, 2, {W("sprite"), F(K::Sprite, "sprite")}},
    {"char",
     4,
     4,
     {W("mood"), F(K::Slot, "character"), C("comparison", "is|>|<"), F(K::Number, "mood")}},
    {"image.index", 1, 1, {F(K::Number, "frame")}},
    {"visible", 1, 1, {ON_OFF}},
    {"item.hold", 1, 1, {F(K::Item, "item")}},
    {"fase", 1, 1, {F(K::Flag, "index")}},
    {"var", 2, 2, {F(K::Flag, "index"), F(K::Number, "value")}},
};

// Collects the rows of one keyword in table order. The match is on the whole keyword and on case:
// "obj" does not pick up "obj.create", and "fx" finds nothing where "FX" does. An unknown keyword
// gives an empty list. The table is taken by reference, so N follows its row count and the
// pointers lead into the table itself.
template <size_t N>
std::vector<const Form*> forms_of(const Form (&table)[N], std::string_view keyword) {
  std::vector<const Form*> out;
  // The reference matters: with a copy, the address stored below would be that of a loop variable
  // that is gone after each pass.
  for (const Form& f : table)
    if (keyword == f.keyword) out.push_back(&f);
  return out;
}

// Lists each keyword once, in table order, by comparing a row only with the last keyword taken.
// This relies on the rows of a keyword standing together: the six "game" rows in a block give one
// entry, but a "game" row placed after "setting" would list "game" a second time.
template <size_t N>
std::vector<std::string_view> keywords_of(const Form (&table)[N]) {
  std::vector<std::string_view> out;
  // The empty test must come first, because back() on an empty vector is undefined.
  for (const Form& f : table)
    if (out.empty() || out.back() != f.keyword) out.emplace_back(f.keyword);
  return out;
}

}  // namespace

// One form per sub-action; a keyword without sub-actions, such as "wait", gives a single form. The
// pointers stay valid for the whole run, since the table is static, and the caller frees nothing.
std::vector<const Form*> statement_forms(std::string_view keyword) {
  return forms_of(STATEMENT_FORMS, keyword);
}

// Kept apart from the statement lookup because the same key can have another shape here: "fase"
// takes an index and a value as a statement, but only an index as a condition.
std::vector<const Form*> condition_forms(std::string_view key) {
  return forms_of(CONDITION_FORMS, key);
}

// Finds which field holds the action word that tells a keyword's forms apart: 0 for "sound", 1 for
// "obj", and -1 for "wait" or "ads", which have no fixed word. Only the first form is examined, so
// all forms of a keyword must keep their word at the same index.
int action_field(const std::vector<const Form*>& forms) {
  // An unknown keyword arrives as an empty list, on which front() would be undefined.
  if (forms.empty()) return -1;
  const Form& f = *forms.front();
  // The bound is the largest number of fields, optional ones included, not the required number.
  for (int i = 0; i < f.count; ++i)
    if (f.fields[i].kind == FieldKind::Word) return i;
  return -1;
}

std::vector<std::string_view> form_keywords() {
  return keywords_of(STATEMENT_FORMS);
}

// The three "obj" rows fold into one entry, so the eleven rows give nine keys.
std::vector<std::string_view> condition_form_keys() {
  return keywords_of(CONDITION_FORMS);
}

}  // namespace gloam
