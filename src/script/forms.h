// The written forms of every statement and condition of the two languages: the sub-actions a
// keyword takes and what each field holds. The interpreter does not need them (its handlers read
// fields as they come); content checkers (gloam-lint) do, to tell a typo from a statement.
// A keyword has one form per sub-action; forms of one keyword agree on where the sub-action is.
#pragma once

#include <string_view>
#include <vector>

namespace gloam {

// What one field holds.
enum class FieldKind {
  Word,        // the sub-action: exactly the form's word
  Choice,      // one of the words listed in `words` ("|" between them)
  Any,         // any text
  Number,      // a number
  Whole,       // a whole number
  Flag,        // an index into the phase flags or story variables, 0 to 100
  Slot,        // a dialog stage slot, 1 to 3
  Alarm,       // an alarm slot of an instance, 0 to 11
  Color,       // "#RRGGBB"
  Room,        // a room's name (a file "rooms/<name>")
  DialogFile,  // a dialog file's name ("dialogs/<name>")
  Node,        // the id of a node of the dialog file in use; 0 closes the dialog
  InfoText,    // a database info text by number, or (more than four characters) the text itself
  InfoId,      // a database info text by number
  Item,        // the id of a database item or tool
  Sprite,      // a sprite name without "spr_"
  Picture,     // a background picture name without "bg_" ("null" and "0" for none, where allowed)
  Sound,       // a sound name without "sound_"
  Kind,        // an object kind's name
  ObjectRef,   // "self" or the ID of an object of the room
  Command,     // nested command text written with "@", ":" and "+"
  Condition,   // nested condition text written with "@"
};

struct FieldSpec {
  FieldKind kind = FieldKind::Any;
  const char* name = "";   // the word for Word; the field's name otherwise
  const char* words = "";  // the allowed words of a Choice
};

// How the parameters turn into fields.
enum class FieldSplit {
  Commas,  // split at ","
  Whole,   // the parameters are one field, commas and all
  Rest,    // split at ","; the last field takes the rest, commas and all
};

constexpr int MAX_FORM_FIELDS = 5;

struct Form {
  const char* keyword;
  int required;  // fields that must be there
  int count;     // fields that the handler reads; more are ignored
  FieldSpec fields[MAX_FORM_FIELDS];
  FieldSplit split = FieldSplit::Commas;
};

// The forms of a statement keyword / condition key (empty when it has none).
std::vector<const Form*> statement_forms(std::string_view keyword);
std::vector<const Form*> condition_forms(std::string_view key);
// Position of the sub-action among the fields of a keyword's forms, -1 when it has none.
int action_field(const std::vector<const Form*>& forms);
// Every keyword / key that has forms, in table order.
std::vector<std::string_view> form_keywords();
std::vector<std::string_view> condition_form_keys();

}  // namespace gloam
