// Command and condition strings, statement by statement, through the language's own parsing and
// the game's own rows: keywords, sub-actions, field counts, and each field's value.
#include <cmath>

#include "content/tree.h"
#include "runtime/kinds.h"
#include "script/parse.h"
#include "script/script.h"
#include "script/table.h"
#include "tools/lint/lint_internal.h"

namespace gloam::lint {
namespace {

// How one statement or condition is being read.
struct Reading {
  Lint& lint;
  Scope scope;     // the statement's position
  // A reference, so a dialog change made by one statement reaches the statements after it; scope
  // is a copy taken before the statement's fields were read.
  Scope& running;  // the string's scope; a dialog=load changes the dialog file in use
  std::string keyword;
  // Filled by check_form, which may split the same text twice; the extras read it afterwards.
  std::vector<std::string> fields;
};

std::string in_quotes(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// The written forms of a keyword's rows; the row that runs for any other sub-action is the game's
// tolerance of a typo, not a form content may use.
template <class Row>
std::vector<const Form*> forms_of(const std::vector<const Row*>& rows) {
  // The pointers lead into the rows themselves, so the rows must outlive the list. The list can
  // come out empty, and callers test for that before they use front().
  std::vector<const Form*> out;
  for (const Row* r : rows)
    if (!r->form.any_other_action()) out.push_back(&r->form);
  return out;
}

// Splits at "|" and treats the closing zero as one more separator, so the last word is kept: "a|b"
// gives "a" and "b". An empty list gives one empty word, not none.
std::vector<std::string> words_of(const char* list) {
  std::vector<std::string> out;
  std::string cur;
  for (const char* p = list;; ++p) {
    if (*p == '|' || *p == 0) {
      out.push_back(cur);
      cur.clear();
      if (*p == 0) break;
    } else {
      cur += *p;
    }
  }
  return out;
}

// The separator goes in only once the output holds something, so empty words at the front leave no
// trace: {"", "a"} gives "a".
std::string joined(const std::vector<std::string>& words, const char* sep = ", ") {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : sep) + w;
  return out;
}

// Counts the bytes that do not have the form 10xxxxxx, since those only continue a character: "é"
// is C3 A9 in UTF-8 and counts as one.
size_t utf8_chars(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Both ends are included. The text is tested before it is converted, and 2.5 fails because its
// floor is 2.
bool whole_in(const std::string& v, double lo, double hi) {
  if (!text_is_number(v)) return false;
  const double n = text_to_number(v);
  return n == std::floor(n) && n >= lo && n <= hi;
}

// For Rest, the last field takes all that is left, commas included: with a count of 2, "a,b,c"
// becomes "a" and "b,c". Text with no more fields than the count stays as split_fields cut it, and
// Whole gives exactly one field even for empty text.
std::vector<std::string> split(const Form& f, std::string_view params) {
  if (f.split == FieldSplit::Whole) return {std::string(params)};
  std::vector<std::string> all = script::split_fields(params);
  if (f.split == FieldSplit::Rest && static_cast<int>(all.size()) > f.count) {
    const size_t head = static_cast<size_t>(f.count - 1);
    size_t at = 0;
    // Moves past one comma for each field kept in front. This relies on split_fields cutting at
    // the same commas: were one not found, npos + 1 would wrap to 0 and the tail would start at
    // the beginning again.
    for (size_t i = 0; i < head; ++i) at = params.find(',', at) + 1;
    all.resize(head);
    all.emplace_back(params.substr(at));
  }
  return all;
}

Scope nested(const Scope& s, const std::string& what) {
  Scope n = at(s, ": " + what);
  return n;
}

// --- one field by what it holds ---

using FieldCheck = void (*)(Reading& r, const FieldSpec& field, const std::string& v);

// Returns nothing, which lets the checks write "return bad(...)" to report and leave in one step.
void bad(Reading& r, const FieldSpec& field, const std::string& v, const std::string& why) {
  r.lint.error(r.scope, std::string(field.name) + " " + in_quotes(v) + " " + why);
}

// Fills the places in FIELD_CHECKS of the kinds that have nothing to test, so the table can be
// called without a null check.
void f_none(Reading&, const FieldSpec&, const std::string&) {}

// The comparison is exact, so a word in the wrong case is reported; did_you_mean gives such a word
// distance 0 and so suggests the right spelling.
void f_choice(Reading& r, const FieldSpec& field, const std::string& v) {
  const std::vector<std::string> words = words_of(field.words);
  for (const std::string& w : words)
    if (v == w) return;
  bad(r, field, v, "is not one of " + joined(words) + did_you_mean(v, words));
}

void f_number(Reading& r, const FieldSpec& field, const std::string& v) {
  if (!text_is_number(v)) bad(r, field, v, "is not a number");
}

void f_whole(Reading& r, const FieldSpec& field, const std::string& v) {
  // The bound stays below 2^53, up to which a double holds every whole number exactly, so the
  // floor test still means something at the ends.
  if (!whole_in(v, -1e15, 1e15)) bad(r, field, v, "is not a whole number");
}

void f_flag(Reading& r, const FieldSpec& field, const std::string& v) {
  if (!text_is_number(v)) return bad(r, field, v, "is not a number");
  if (!whole_in(v, 0, 100)) bad(r, field, v, "is outside 0 to 100");
}

void f_slot(Reading& r, const FieldSpec& field, const std::string& v) {
  if (!whole_in(v, 1, 3)) bad(r, field, v, "is not a stage slot 1 to 3");
}

void f_alarm(Reading& r, const FieldSpec& field, const std::string& v) {
  if (!whole_in(v, 0, 11)) bad(r, field, v, "is not an alarm 0 to 11");
}

void f_color(Reading& r, const FieldSpec& field, const std::string& v) {
  if (!color_text(v)) bad(r, field, v, "is not a colour \"#RRGGBB\"");
}

// Besides checking the name, this records a way from each room the string can run in to v. With no
// such room known, v counts as reachable from anywhere. Both are recorded whatever check_room_ref
// finds.
void f_room(Reading& r, const FieldSpec&, const std::string& v) {
  check_room_ref(r.lint, r.scope, v);
  if (r.running.rooms.empty()) r.lint.facts.rooms_from_anywhere.insert(v);
  for (const std::string& from : r.running.rooms) r.lint.facts.room_edges[from].insert(v);
}

// The name as the game turns it into a file: ".r" is appended unless the name holds it.
void f_dialog_file(Reading& r, const FieldSpec&, const std::string& v) {
  std::string stem = v;
  // Takes a written ".r" off, so "hall" and "hall.r" share one stem in the lookup and in the
  // facts. A name that is only ".r" is left as it is.
  if (stem.size() > 2 && stem.compare(stem.size() - 2, 2, ".r") == 0) stem.resize(stem.size() - 2);
  if (!r.lint.content.dialogs.count(stem))
    r.lint.error(r.scope, "dialog file " + in_quotes(v) + " does not exist (no dialogs/" + stem +
                              r.lint.content.ext + ")");
  for (const std::string& room : r.running.rooms) r.lint.facts.dialog_users[stem].insert(room);
  // Set even when the file was not found, so later statements of the string are read against the
  // dialog they asked for and not the one before it.
  r.running.dialog = stem;
  r.running.dialog_known = true;
}

void f_node(Reading& r, const FieldSpec& field, const std::string& v) {
  std::string key = v;
  if (r.keyword == "chat") {  // chat reads its node as a number; 0 closes the dialog
    if (!text_is_number(v)) return bad(r, field, v, "is not a number");
    if (text_to_number(v) == 0) return;
    // The key is rebuilt from the parsed number, as chat goes by the value and not by its
    // spelling; other keywords use the text as written.
    key = number_to_text(text_to_number(v));
  }
  if (key.empty()) return bad(r, field, v, "names no node");
  note_node_ref(r.lint, r.scope, key);
}

// More than four characters is the text itself; otherwise the number of a database text.
void f_info_text(Reading& r, const FieldSpec& field, const std::string& v) {
  // Characters are counted, not bytes, or a short accented word would pass as text. "12345" is
  // taken as text and left alone, while "1234" is looked up as a text number.
  if (utf8_chars(v) > 4) return;
  if (!text_is_number(v))
    return bad(r, field, v,
               "is not a text number (texts shown as such need more than four characters)");
  check_info_ref(r.lint, r.scope, text_to_number(v));
}

void f_info_id(Reading& r, const FieldSpec& field, const std::string& v) {
  if (!text_is_number(v)) return bad(r, field, v, "is not a number");
  check_info_ref(r.lint, r.scope, text_to_number(v));
}

void f_item(Reading& r, const FieldSpec& field, const std::string& v) {
  if (!whole_in(v, -1e15, 1e15)) return bad(r, field, v, "is not a whole number");
  check_item_ref(r.lint, r.scope, text_to_number(v), field.name);
}

void f_sprite(Reading& r, const FieldSpec&, const std::string& v) {
  check_asset(r.lint, r.scope, "spr_", v);
}

// "null" and "0" name no picture on purpose.
void f_picture(Reading& r, const FieldSpec&, const std::string& v) {
  if (v != "null" && v != "0") check_asset(r.lint, r.scope, "bg_", v);
}

void f_sound(Reading& r, const FieldSpec&, const std::string& v) {
  check_asset(r.lint, r.scope, "sound_", v);
}

// SYSTEM is left out because f_kind refuses it, and a suggestion must not name a kind that would
// be refused in turn.
std::vector<std::string> kind_names() {
  std::vector<std::string> out;
  for (const rt::Kind* k : rt::all_kinds())
    if (k->name != "SYSTEM") out.push_back(k->name);
  return out;
}

void f_kind(Reading& r, const FieldSpec&, const std::string& v) {
  if (v != "SYSTEM" && rt::find_kind(v)) return;
  r.lint.error(r.scope,
               "object kind " + in_quotes(v) + " does not exist" + did_you_mean(v, kind_names()));
}

// The reference is only recorded here, not judged: ids made by obj.create are gathered in the same
// facts and may come from strings read later. In a string that runs before the objects exist, the
// warning takes the place of the record.
void f_object(Reading& r, const FieldSpec& field, const std::string& v) {
  if (v == "self") return;
  if (v.empty()) return bad(r, field, v, "names no object");
  if (r.scope.before_objects)
    return r.lint.warning(r.scope,
                          "finds nothing: \"command.preload\" runs before the room's "
                          "objects exist");
  r.lint.facts.object_refs.push_back({r.scope, v});
}

// Reads the nested string by way of check_command, so commands within commands are followed to any
// depth. The dialog is taken from running because r.scope was copied before this statement's
// fields could change it. The nested string works on its own copy, so a dialog it loads does not
// come back here.
void f_command(Reading& r, const FieldSpec&, const std::string& v) {
  Scope s = nested(r.scope, r.keyword + " command");
  s.dialog = r.running.dialog;
  s.dialog_known = r.running.dialog_known;
  check_command(r.lint, s, unescape_nested(v));
}

void f_condition(Reading& r, const FieldSpec&, const std::string& v) {
  check_condition(r.lint, nested(r.scope, r.keyword + " condition"), unescape_condition(v));
}

// ORDER: as FieldKind lists them.
constexpr FieldCheck FIELD_CHECKS[] = {
    f_none,   f_none,    f_choice, f_none,        f_number, f_whole,     f_flag,      f_slot,
    f_alarm,  f_color,   f_room,   f_dialog_file, f_node,   f_info_text, f_info_id,   f_item,
    f_sprite, f_picture, f_sound,  f_kind,        f_object, f_command,   f_condition,
};
// Catches a kind added before Condition without a check in the table. It cannot see two entries in
// the wrong order, nor a kind added after Condition.
static_assert(std::size(FIELD_CHECKS) == static_cast<size_t>(FieldKind::Condition) + 1);

// --- what some statements do beyond their fields ---

// game=new and game=setting enter fixed rooms.
void extra_game(Reading& r, const Form& f) {
  // The rooms are not written in the statement, so they are passed to f_room by hand. The field
  // handed over only fits the signature; f_room does not use it.
  const std::string word = f.fields[0].name;
  if (word == "new") f_room(r, f.fields[0], "corridor");
  if (word == "setting") f_room(r, f.fields[0], "reality");
}

// An object created with an id is one that obj statements may name.
void extra_obj_create(Reading& r, const Form&) {
  // The id is the fifth field and may be missing or empty, in which case there is no name to
  // record. The length must be tested because extras also run after check_count has failed.
  if (r.fields.size() < 5 || r.fields[4].empty()) return;
  if (r.running.rooms.empty()) r.lint.facts.created_ids_anywhere.insert(r.fields[4]);
  for (const std::string& room : r.running.rooms) r.lint.facts.object_ids[room].insert(r.fields[4]);
}

// A pair whose first record does not name the second only plays the empty-gun sound.
void extra_fusion(Reading& r, const Form&) {
  // Leaves quietly when a number is missing or malformed, since there is then no pair to compare.
  if (r.fields.size() < 2 || !text_is_number(r.fields[0]) || !text_is_number(r.fields[1])) return;
  const Tree& a = db_item(r.lint, text_to_number(r.fields[0]));
  if (is_none(a)) return;
  const Value combine = value_of(json_key(a, "combine"));
  // For the pair 5,7, item 5 must have 7 as its "combine"; the order counts, and item 7's own
  // record is not consulted.
  if (combine.number() != text_to_number(r.fields[1]))
    r.lint.warning(r.scope, "item " + r.fields[0] + " does not combine with " + r.fields[1] +
                                " (its \"combine\" names " + combine.text() + ")");
}

// view=goto runs a string of its own: the fade and the jump.
void extra_view(Reading& r, const Form& f) {
  // Builds the string with the game's own view_goto_text and checks that, so faults in the two
  // target fields show up there. check_fields skips those fields, which would otherwise be
  // reported twice.
  if (std::string(f.fields[0].name) != "goto" || r.fields.size() < 3) return;
  check_command(r.lint, nested(r.scope, "view=goto runs"),
                view_goto_text(0.5, r.fields[1], r.fields[2]));
}

void extra_enemy(Reading& r, const Form&) {
  if (r.fields.size() >= 2)
    r.lint.facts.enemy_clears.push_back({r.scope, r.fields[0], r.fields[1]});
}

// Matched by keyword alone, so a check meant for one sub-action must test for it itself, as
// extra_view does.
struct Extra {
  const char* keyword;
  void (*check)(Reading& r, const Form& f);
};
constexpr Extra EXTRAS[] = {
    {"game", extra_game}, {"obj.create", extra_obj_create}, {"fusion.fast", extra_fusion},
    {"view", extra_view}, {"enemy", extra_enemy},
};

// --- forms ---

std::string field_list(const Form& f) {
  // Fields with an empty name are left out of the messages.
  std::vector<std::string> names;
  for (int i = 0; i < f.count; ++i)
    if (*f.fields[i].name) names.emplace_back(f.fields[i].name);
  return joined(names);
}

// Needs at least one form. The place of the sub-action is read from the first form and used for
// all of them, so the forms of a keyword must agree on it; a negative place means there is no
// sub-action to choose by. A missing field is compared as an empty word. Returns nullptr once the
// unknown word has been reported.
const Form* pick_form(Reading& r, const std::vector<const Form*>& forms, const char* noun) {
  const int a = forms.front()->action_at();
  if (a < 0) return forms.front();
  const std::string word = static_cast<size_t>(a) < r.fields.size() ? r.fields[a] : "";
  std::vector<std::string> words;
  for (const Form* f : forms) {
    if (word == f->fields[a].name) return f;
    words.emplace_back(f->fields[a].name);
  }
  r.lint.error(r.scope, "unknown " + std::string(noun) + " " + in_quotes(word) + " of " +
                            in_quotes(r.keyword) + did_you_mean(word, words) + "; it takes " +
                            joined(words));
  return nullptr;
}

// With 2 required and a count of 3, one field is an error and stops the field checks, two or three
// pass, and four give a warning while the first three are still checked. Forms split as Rest or
// Whole do not reach the warning, as their surplus is folded into the last field.
bool check_count(Reading& r, const Form& f, std::string_view shown) {
  const int n = static_cast<int>(r.fields.size());
  if (n < f.required) {
    r.lint.error(r.scope, in_quotes(shown) + " needs " + std::to_string(f.required) + " fields (" +
                              field_list(f) + "), it has " + std::to_string(n));
    return false;
  }
  if (n > f.count)
    r.lint.warning(r.scope, in_quotes(shown) + " reads " + std::to_string(f.count) + " fields (" +
                                field_list(f) + "); the rest is ignored");
  return true;
}

void check_fields(Reading& r, const Form& f) {
  // Bounded by both numbers: optional fields may be absent, and surplus ones have no FieldSpec.
  for (int i = 0; i < f.count && i < static_cast<int>(r.fields.size()); ++i) {
    const FieldSpec& field = f.fields[i];
    // The sub-action was already matched by pick_form.
    if (field.kind == FieldKind::Word) continue;
    if (r.keyword == "view" && i > 0 && std::string(f.fields[0].name) == "goto") continue;
    FIELD_CHECKS[static_cast<int>(field.kind)](r, field, r.fields[i]);
  }
}

// The statement as written up to its sub-action, for messages ("FX=fade.out").
std::string head_of(const Reading& r, const Form& f) {
  // Reads fields[0] when the sub-action comes first, so it is called only after a form has been
  // matched.
  const int a = f.action_at();
  return a == 0 ? r.keyword + "=" + r.fields[0] : r.keyword;
}

// Checks a statement or condition against its forms; the form it matched, or nullptr.
const Form* check_form(Reading& r, const std::vector<const Form*>& forms, std::string_view params,
                       const char* noun) {
  // The sub-action must be read before the form is known, but forms may split differently. The
  // first form's split serves to find the word, then the text is split again by the form found:
  // "a,b,c" can go from three fields to two if that form is Rest with a count of 2.
  r.fields = split(*forms.front(), params);
  const Form* f = pick_form(r, forms, noun);
  if (!f) return nullptr;
  r.fields = split(*f, params);
  // The form is returned even with too few fields, so callers may go on with it but must not count
  // on any field being there.
  if (!check_count(r, *f, head_of(r, *f))) return f;
  check_fields(r, *f);
  return f;
}

Scope statement_scope(const Scope& s, int index) {
  return at(s, (s.where.empty() ? "" : ": ") + std::string("statement ") + std::to_string(index));
}

void check_statement(Lint& lint, Scope& running, const StatementPiece& p,
                     const StatementParts& parts) {
  Reading r{lint, statement_scope(running, p.index), running, std::string(parts.keyword), {}};
  if (!statement_known(r.keyword)) {
    lint.error(r.scope, "unknown keyword " + in_quotes(r.keyword) +
                            did_you_mean(r.keyword, statement_keywords()));
    return;
  }
  // Either message leaves the statement to be checked by the part that was kept.
  if (parts.text_dropped && r.keyword == "if")
    lint.error(r.scope,
               "a condition inside \"if\" writes \"@\" for \"=\"; the text after the second \"=\" "
               "is dropped");
  else if (parts.text_dropped)
    lint.warning(r.scope, "the text after the second \"=\" is dropped");
  const std::vector<const Form*> forms = forms_of(statement_rows(r.keyword));
  // Empty when the keyword's only row is the one for any other sub-action; check_form would then
  // call front() on nothing.
  if (forms.empty()) return;
  const Form* f = check_form(r, forms, parts.params, "action");
  if (!f) return;
  for (const Extra& e : EXTRAS)
    if (r.keyword == e.keyword) e.check(r, *f);
}

// Keys that decide the whole condition once reached.
bool decides(const std::string& key, const Reading& r) {
  if (key == "ROOM.visited") return true;
  // The fields may be empty here, since check_form also returns a form when fields are missing.
  return key == "char" && !r.fields.empty() && r.fields[0] == "mood";
}

// One condition statement; true when it decides the whole condition.
bool check_condition_statement(Lint& lint, Scope& running, const StatementPiece& p) {
  Reading r{lint, statement_scope(running, p.index), running, "", {}};
  const StatementParts parts = statement_parts(p.text);
  if (!parts.has_equals) {
    lint.error(r.scope, in_quotes(p.text) + " has no \"=\": it tests nothing");
    // Unlike in a command, a statement without "=" does not end the reading, so the next one is
    // still checked.
    return false;
  }
  r.keyword = std::string(parts.keyword);
  if (!condition_known(r.keyword)) {
    lint.error(r.scope, "unknown condition key " + in_quotes(r.keyword) +
                            did_you_mean(r.keyword, condition_keys()));
    return false;
  }
  if (parts.text_dropped) lint.warning(r.scope, "the text after the second \"=\" is dropped");
  const std::vector<const Form*> forms = forms_of(condition_rows(r.keyword));
  const Form* f = forms.empty() ? nullptr : check_form(r, forms, parts.params, "test");
  return f && decides(r.keyword, r);
}

}  // namespace

void check_command(Lint& lint, const Scope& s, const std::string& text) {
  if (text.find('=') == std::string::npos) {
    lint.error(s, "the command " + in_quotes(text) + " has no \"=\": nothing runs");
    return;
  }
  // One copy for the whole string: a dialog loaded by one statement holds for those after it, but
  // not for the caller once the string ends.
  Scope running = s;
  StatementCursor cursor(text);
  StatementPiece p;
  while (cursor.next(p)) {
    if (p.text.empty()) continue;
    const StatementParts parts = statement_parts(p.text);
    if (!parts.has_equals) {
      lint.error(statement_scope(s, p.index),
                 in_quotes(p.text) + " has no \"=\": the run stops here" +
                     (p.last ? "" : " and the statements after it never run"));
      // Nothing after this point would run, so nothing after it is checked.
      return;
    }
    check_statement(lint, running, p, parts);
  }
}

void check_condition(Lint& lint, const Scope& s, const std::string& text) {
  if (text.find('=') == std::string::npos) {
    lint.error(s, "the condition " + in_quotes(text) + " has no \"=\": it always holds");
    return;
  }
  Scope running = s;
  StatementCursor cursor(text);
  StatementPiece p;
  bool decided = false;
  while (cursor.next(p)) {
    if (p.text.empty()) continue;
    if (decided) {
      // Only the first statement after the deciding one is reported: if the first of three
      // decides, the second gets the warning and the third is not read.
      lint.warning(statement_scope(s, p.index),
                   "is never tested: the condition is decided before it");
      return;
    }
    decided = check_condition_statement(lint, running, p);
  }
}

}  // namespace gloam::lint
