// The rows of the two languages. A row is one statement keyword (or condition key), or one
// sub-action of it: how content writes it (the form of its fields), what runs it and what it
// means. Each subsystem keeps its rows in a constexpr table beside its handlers and registers
// them at start-up; COMMAND and TRIGGER dispatch on the keyword and the sub-action, and the
// content checker (gloam-lint) reads the same rows for its checks and suggestions, so a keyword
// is written once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/script.h"

namespace gloam {

// What one field holds.
enum class FieldKind {
  Word,        // the sub-action: exactly the row's word
  Other,       // the sub-action of the row that runs for any word no other row of its keyword names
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

// The written form of one row: its fields in order, the sub-action among them.
struct Form {
  int required = 0;  // fields that must be there
  int count = 0;     // fields that the handler reads; more are ignored
  FieldSpec fields[MAX_FORM_FIELDS] = {};
  FieldSplit split = FieldSplit::Commas;

  // Position of the sub-action among the fields, -1 when the row has none.
  constexpr int action_at() const {
    for (int i = 0; i < count && i < MAX_FORM_FIELDS; ++i)
      if (fields[i].kind == FieldKind::Word || fields[i].kind == FieldKind::Other) return i;
    return -1;
  }
  // The sub-action's word ("" for none and for the row of any other word).
  constexpr std::string_view action() const {
    const int a = action_at();
    return a >= 0 && fields[a].kind == FieldKind::Word ? fields[a].name : "";
  }
  constexpr bool any_other_action() const {
    const int a = action_at();
    return a >= 0 && fields[a].kind == FieldKind::Other;
  }
};

template <class Handler>
struct Row {
  const char* keyword;
  Form form;
  Handler run;          // nullptr: known, and ignored like an unknown keyword
  const char* meaning;  // one line: what it does, and when it stops the run
};
using StatementRow = Row<StatementHandler>;
using ConditionRow = Row<ConditionHandler>;

// Registers a subsystem's rows (their storage must outlive the game: constexpr tables). A row of
// a keyword and sub-action already registered replaces it; rows whose sub-action sits in another
// field than the keyword's earlier rows (or that have none where those had one) replace them all.
void register_statements(std::span<const StatementRow> rows);
void register_conditions(std::span<const ConditionRow> rows);

// The rows of a keyword / key in registration order (empty when it is unknown).
std::vector<const StatementRow*> statement_rows(std::string_view keyword);
std::vector<const ConditionRow*> condition_rows(std::string_view key);

// The row that runs a statement or condition with these fields: the keyword's row, or its
// sub-action's (field `action_at` of its rows), or the row of any other word; nullptr when none
// fits (the statement is then ignored, the condition statement passes).
const StatementRow* statement_row(std::string_view keyword,
                                  std::span<const std::string_view> fields);
const ConditionRow* condition_row(std::string_view key, std::span<const std::string_view> fields);
// Counts registrations, so that what was looked up in the tables can tell when to look again.
uint64_t table_generation();

// Shorthands for writing forms in row tables.
namespace form {
using K = FieldKind;
constexpr FieldSpec W(const char* word) {
  return {K::Word, word, ""};
}
constexpr FieldSpec F(K kind, const char* name) {
  return {kind, name, ""};
}
constexpr FieldSpec C(const char* name, const char* words) {
  return {K::Choice, name, words};
}
constexpr FieldSpec OTHER{K::Other, "action", ""};
constexpr FieldSpec OBJ{K::ObjectRef, "object", ""};
constexpr FieldSpec ON_OFF{K::Choice, "value", "0|1"};
}  // namespace form

}  // namespace gloam
