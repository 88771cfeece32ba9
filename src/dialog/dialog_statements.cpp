// The statements "dialog=...", "chat=..." and "char=...", and the "char" condition: one row per
// operation, the operation's word in the first field.
#include <cmath>
#include <string_view>

#include "content/tree.h"
#include "controller/state.h"
#include "dialog/dialog.h"
#include "dialog/dialog_internal.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "script/script.h"
#include "script/table.h"

namespace gloam {
namespace {

// The parameters behind the operation's own field: a literal text keeps its commas.
std::string after_first_field(const Statement& st) {
  const size_t comma = st.params.find(',');
  return comma == std::string::npos ? "" : std::string(st.params.substr(comma + 1));
}

// --- dialog=... ---

bool dialog_load_op(Statement& st) {
  dialog_load(std::string(st.field(1)));
  return true;
}

bool dialog_show(Statement& st) {
  Dialog(0, Value(std::string(st.field(1))));
  return true;
}

bool dialog_show_full(Statement& st) {
  Dialog(2, Value(std::string(st.field(1))));
  return true;
}

bool dialog_show_intro(Statement& st) {
  Dialog(3, Value(std::string(st.field(1))));
  return true;
}

// More than four characters: the text itself (commas and all); otherwise the number of a
// database text. A short number followed by more fields ("dialog=info,1," as the flashlight
// sends it) is that number, not a text.
bool dialog_info(Statement& st) {
  const std::string x = after_first_field(st);
  const std::string first(st.field(1));
  bool short_number = utf8_length(first) <= 4 && text_is_number(first);
  if (utf8_length(x) > 4 && !short_number)
    Dialog(1, Value(x));
  else
    Dialog(1, Value(text_to_number(short_number ? first : x)));
  return true;
}

bool dialog_close_op(Statement&) {
  dialog_close();
  return true;
}

// An info text closes s seconds from now, and no longer one second after it is complete: the
// completion would otherwise cut short a longer time given right after the text opened.
bool dialog_autoplay(Statement& st) {
  oDialog* d = the_dialog();
  if (d && d->type == 1) {
    d->alarm[1] = alarm_steps(st.number(1) * R);
    d->auto_close = 0;
  } else if (controller()) {
    controller()->dialog_autoplay = st.number(1);
  }
  return true;
}

bool dialog_speed(Statement& st) {
  if (oDialog* d = the_dialog()) d->tspeed = st.number(1);
  return true;
}

bool dialog_type(Statement& st) {
  if (oDialog* d = the_dialog()) d->type = st.number(1);
  return true;
}

bool dialog_background(Statement& st) {
  oDialog* d = the_dialog();
  if (!d) return true;
  const std::string name(st.field(1));
  d->background =
      name == "null" || name == "0" ? -1 : rt::world().services().assets->picture("bg_" + name);
  return true;
}

// --- chat=<n> ---

bool cmd_chat(Statement& st) {
  oDialog* d = the_dialog();
  if (!d) return true;
  const double n = st.number(0);
  if (n == 0) {
    dialog_close();
    return true;
  }
  d->node = dialog_node(Value(n));
  if (is_none(d->node)) platform::log_line("Dialog.id[" + number_to_text(n) + "] no found");
  dialog_buttons_destroy();
  d->ini = 0;
  dialog_next(*d);
  return true;
}

// --- char=<op>,<i>,... ---

oDialogChar* addressed(const Statement& st) {
  const oDialog* d = the_dialog();
  return d ? d->character(to_int(st.number(1))) : nullptr;
}

// One character sets the mood; a longer value ("+1", "-2", "12") is added to it.
bool char_mood(Statement& st) {
  oDialogChar* c = addressed(st);
  if (!c) return true;
  const std::string v(st.field(2));
  const double n = text_to_number(v);
  c->mood = utf8_length(v) == 1 ? n : c->mood + n;
  return true;
}

// A fade keeps the rest of the run and lets the character run it when the fade ends.
bool char_fade(Statement& st) {
  oDialogChar* c = addressed(st);
  if (!c || !c->FX.empty()) return true;
  const double seconds = st.number(2);
  c->FX = st.field(0);
  c->FX_step_max = std::isfinite(seconds) && seconds > 0 ? std::round(R * seconds) : 0;
  c->FX_step = c->FX_step_max;
  c->COMMAND_delay = st.rest();
  return is_null(Value(c->COMMAND_delay));
}

bool char_sprite(Statement& st) {
  oDialogChar* c = addressed(st);
  if (!c) return true;
  const double n = st.number(2);
  const platform::Assets* a = rt::world().services().assets;
  const bool valid = a && n >= 0 && n < a->sprite_count() && n == std::floor(n);
  if (!valid) platform::log_line("char=sprite: no sprite number " + std::string(st.field(2)));
  c->sprite_index = valid ? static_cast<int>(n) : blank_sprite();
  return true;
}

struct MoodComparison {
  const char* word;
  bool (*holds)(double mood, double n);
};
constexpr MoodComparison MOOD_COMPARISONS[] = {
    {"is", [](double m, double n) { return script::nearly_equal(m, n); }},
    {">", [](double m, double n) { return m > n + script::EPSILON; }},
    {"<", [](double m, double n) { return m < n - script::EPSILON; }},
};

// "char=mood,i,comparison,n": decides the whole condition. With no open dialog, or no character
// in slot i, there is no mood to compare and the condition fails.
CondResult cond_char_mood(Condition& c) {
  for (const MoodComparison& m : MOOD_COMPARISONS) {
    if (c.field(2) != m.word) continue;
    double mood = 0;
    double slot = script::cut_to_whole(c.number(1));
    bool found = slot >= 1 && slot <= 3 && dialog_char_mood(static_cast<int>(slot), mood);
    const bool holds = found && m.holds(mood, c.number(3));
    return holds ? CondResult::Decide_true : CondResult::Decide_false;
  }
  return CondResult::Pass;
}

using namespace form;

// ORDER: as content writes them.
constexpr StatementRow STATEMENTS[] = {
    {"dialog",
     {2, 2, {W("load"), F(K::DialogFile, "dialog file")}},
     dialog_load_op,
     "loads the room's dialog file"},
    {"dialog",
     {2, 2, {W("show"), F(K::Node, "node")}},
     dialog_show,
     "shows a conversation at a node"},
    {"dialog",
     {2, 2, {W("show.full"), F(K::Node, "node")}},
     dialog_show_full,
     "shows a narration at a node"},
    {"dialog",
     {2, 2, {W("show.intro"), F(K::Node, "node")}},
     dialog_show_intro,
     "shows an intro text at a node"},
    {"dialog",
     {2, 2, {W("info"), F(K::InfoText, "text")}, FieldSplit::Rest},
     dialog_info,
     "shows an info text: a database number or the text itself"},
    {"dialog", {1, 1, {W("close")}}, dialog_close_op, "closes the open dialog"},
    {"dialog",
     {2, 2, {W("autoplay"), F(K::Number, "seconds")}},
     dialog_autoplay,
     "closes an info text in s seconds; otherwise sets the autoplay time"},
    {"dialog",
     {2, 2, {W("speed"), F(K::Number, "steps")}},
     dialog_speed,
     "sets the typewriter's interval in steps"},
    {"dialog",
     {2, 2, {W("type"), C("type", "0|1|2|3")}},
     dialog_type,
     "changes the open dialog's type"},
    {"dialog",
     {2, 2, {W("background"), F(K::Picture, "picture")}},
     dialog_background,
     "sets the picture behind the stage"},
    {"chat",
     {1, 1, {F(K::Node, "node")}},
     cmd_chat,
     "jumps the open dialog to a node; 0 closes it"},
    {"char",
     {3, 3, {W("mood"), F(K::Slot, "character"), F(K::Number, "mood")}},
     char_mood,
     "sets a character's mood, or changes it by a longer value"},
    {"char",
     {3, 4, {W("fade.in"), F(K::Slot, "character"), F(K::Number, "seconds"), F(K::Any, "")}},
     char_fade,
     "fades a character in; with a rest, stops and the character runs it after"},
    {"char",
     {3, 4, {W("fade.out"), F(K::Slot, "character"), F(K::Number, "seconds"), F(K::Any, "")}},
     char_fade,
     "fades a character out; with a rest, stops and the character runs it after"},
    {"char",
     {3, 3, {W("sprite"), F(K::Slot, "character"), F(K::Whole, "sprite number")}},
     char_sprite,
     "shows a sprite by its asset number"},
};

constexpr ConditionRow CONDITIONS[] = {
    {"char",
     {4, 4, {W("mood"), F(K::Slot, "character"), C("comparison", "is|>|<"), F(K::Number, "mood")}},
     cond_char_mood,
     "a stage character's mood; a comparison decides the whole condition"},
};

}  // namespace

bool dialog_char_mood(int i, double& mood) {
  const oDialog* d = the_dialog();
  const oDialogChar* c = d ? d->character(i) : nullptr;
  if (!c) return false;
  mood = c->mood;
  return true;
}

void install_dialog_statements() {
  register_statements(STATEMENTS);
  register_conditions(CONDITIONS);
}

}  // namespace gloam
