// The statements "dialog=...", "chat=..." and "char=...", and the "char" condition. Each keyword
// dispatches on its first field through a table, one row per operation.
#include <cmath>
#include <string_view>

#include "content/tree.h"
#include "controller/state.h"
#include "dialog/dialog.h"
#include "dialog/dialog_internal.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "script/script.h"

namespace gloam {
namespace {

using Op = bool (*)(Statement& st);
struct OpRow {
  const char* name;
  Op fn;
};

bool dispatch(const OpRow* rows, size_t n, Statement& st) {
  for (size_t i = 0; i < n; ++i) {
    if (st.field(0) == rows[i].name) return rows[i].fn(st);
  }
  return true;  // an unknown operation is ignored
}

// The parameters behind the operation's own field: a literal text keeps its commas.
std::string after_first_field(const Statement& st) {
  const size_t comma = st.params.find(',');
  return comma == std::string::npos ? "" : st.params.substr(comma + 1);
}

// --- dialog=... ---

bool dialog_load_op(Statement& st) {
  dialog_load(st.field(1));
  return true;
}

bool dialog_show(Statement& st) {
  Dialog(0, Value(st.field(1)));
  return true;
}

bool dialog_show_full(Statement& st) {
  Dialog(2, Value(st.field(1)));
  return true;
}

bool dialog_show_intro(Statement& st) {
  Dialog(3, Value(st.field(1)));
  return true;
}

// More than four characters: the text itself (commas and all); otherwise the number of a
// database text. A short number followed by more fields ("dialog=info,1," as the flashlight
// sends it) is that number, not a text.
bool dialog_info(Statement& st) {
  const std::string x = after_first_field(st);
  const std::string& first = st.field(1);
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
  const std::string& name = st.field(1);
  d->background =
      name == "null" || name == "0" ? -1 : rt::world().services().assets->picture("bg_" + name);
  return true;
}

constexpr OpRow DIALOG_OPS[] = {
    {"load", dialog_load_op},           // load the room's dialog file
    {"show", dialog_show},              // a conversation at a node
    {"show.full", dialog_show_full},    // a narration at a node
    {"show.intro", dialog_show_intro},  // an intro text at a node
    {"info", dialog_info},              // an info text: database number or literal text
    {"close", dialog_close_op},         // close the open dialog
    {"autoplay", dialog_autoplay},      // info text: close in s seconds; else the autoplay flag
    {"speed", dialog_speed},            // typewriter interval in steps
    {"type", dialog_type},              // change the open dialog's type
    {"background", dialog_background},  // picture behind the stage
};

bool cmd_dialog(Statement& st) {
  return dispatch(DIALOG_OPS, std::size(DIALOG_OPS), st);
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
  const std::string& v = st.field(2);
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
  if (!valid) platform::log_line("char=sprite: no sprite number " + st.field(2));
  c->sprite_index = valid ? static_cast<int>(n) : blank_sprite();
  return true;
}

constexpr OpRow CHAR_OPS[] = {
    {"mood", char_mood},      // set or change a character's mood
    {"fade.in", char_fade},   // fade a character in; the rest runs when it ends
    {"fade.out", char_fade},  // fade a character out; the rest runs when it ends
    {"sprite", char_sprite},  // show a sprite by asset number
};

bool cmd_char(Statement& st) {
  return dispatch(CHAR_OPS, std::size(CHAR_OPS), st);
}

}  // namespace

bool dialog_char_mood(int i, double& mood) {
  const oDialog* d = the_dialog();
  const oDialogChar* c = d ? d->character(i) : nullptr;
  if (!c) return false;
  mood = c->mood;
  return true;
}

void install_dialog_statements() {
  register_statement("dialog", cmd_dialog);
  register_statement("chat", cmd_chat);
  register_statement("char", cmd_char);
}

}  // namespace gloam
