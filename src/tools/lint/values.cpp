// Value types of content keys, and the references that values and fields make to the rest of the
// game: rooms, database records, characters, dialog nodes and assets.
#include <cmath>

#include "content/tree.h"
#include "tools/lint/lint_internal.h"

namespace gloam::lint {
namespace {

// Each text completes "must be ..." in check_type. There is no default case, so compilers that
// warn about unhandled enumerators can point out a new type that lacks a name.
const char* type_name(ValueType t) {
  switch (t) {
    case ValueType::Number:
      return "a number";
    case ValueType::Whole:
      return "a whole number";
    case ValueType::Text:
      return "a text";
    case ValueType::TextOrNumber:
      return "a text or a number";
    case ValueType::Truth:
      return "a truth value";
    case ValueType::Color:
      return "a colour \"#RRGGBB\"";
    case ValueType::Command:
      return "a command string";
    case ValueType::Condition:
      return "a condition string";
    case ValueType::List:
      return "a list";
    case ValueType::Map:
      return "a map";
  }
  return "";
}

// Numbers may be written as numeric text: the game reads both.
bool numeric(const Tree& v, double& out) {
  // The out value is written only when the result is true, so callers must test the result before
  // reading it.
  if (v.is_number()) {
    out = v.get<double>();
    return true;
  }
  if (v.is_string() && text_is_number(v.get<std::string>())) {
    out = text_to_number(v.get<std::string>());
    return true;
  }
  return false;
}

bool type_holds(const Tree& v, ValueType t) {
  double n = 0;
  switch (t) {
    case ValueType::Number:
      return numeric(v, n);
    case ValueType::Whole:
      // The order matters, as n is set by numeric(). 3 and the text "3" both pass, while 2.5 fails
      // because its floor is 2.
      return numeric(v, n) && std::floor(n) == n;
    case ValueType::Text:
    case ValueType::Command:
    case ValueType::Condition:
      // Only the outer type is tested here; what a command or condition says is checked by
      // check_command and check_condition.
      return v.is_string();
    case ValueType::TextOrNumber:
      return v.is_string() || v.is_number();
    case ValueType::Truth:
      return v.is_boolean() || v.is_number() || v.is_string();
    case ValueType::Color:
      return v.is_string() && color_text(v.get<std::string>());
    case ValueType::List:
      return v.is_array();
    case ValueType::Map:
      return v.is_object();
  }
  return false;
}

std::string shown(const Tree& v) {
  std::string s = v.dump();
  // The cut keeps the result at 40 bytes: 37 of the value and three dots. A dump of exactly 40 is
  // shown whole.
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

const char* asset_kind(const std::string& prefix) {
  if (prefix == "spr_") return "sprite";
  if (prefix == "bg_") return "picture";
  if (prefix == "voice_") return "voice line";
  return "sound";
}

// Voice lines have no branch of their own: "voice_" falls through to the sounds, and only
// asset_kind tells the two apart for the message.
int asset_index(const platform::Assets& a, const std::string& prefix, const std::string& name) {
  if (prefix == "spr_") return a.sprite(prefix + name);
  if (prefix == "bg_") return a.picture(prefix + name);
  return a.sound(prefix + name);
}

}  // namespace

// Null, the number -1 and the empty string all count as not given. Zero does not, nor does the
// text "-1".
bool absent(const Tree& v) {
  if (v.is_null()) return true;
  if (v.is_number()) return v.get<double>() == -1;
  return v.is_string() && v.get<std::string>().empty();
}

// Takes "#" and exactly six hex digits in either case; the short form "#fff" fails on its length.
// The cast is needed because isxdigit is undefined for negative char values.
bool color_text(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return false;
  for (size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

bool check_type(Lint& lint, const Scope& s, const Tree& v, ValueType type) {
  if (type_holds(v, type)) return true;
  lint.error(s, std::string("must be ") + type_name(type) + ", not " + shown(v));
  return false;
}

void unknown_key(Lint& lint, const Scope& s, const std::string& key,
                 const std::vector<std::string>& known) {
  lint.warning(s, "key \"" + key + "\" is read by nothing" + did_you_mean(key, known));
}

bool check_room_ref(Lint& lint, const Scope& s, const std::string& room) {
  if (lint.content.rooms.count(room)) return true;
  lint.error(s, "room \"" + room + "\" has no file rooms/" + room + lint.content.ext);
  return false;
}

// The none node stands for a missing item and for a missing database alike, so a caller that must
// tell them apart tests have_db itself, as check_item_ref does.
const Tree& db_item(const Lint& lint, double id) {
  if (!lint.content.have_db) return none_node();
  return json_find(lint.content.db.tree, "items", "id", Value(id));
}

bool check_item_ref(Lint& lint, const Scope& s, double id, const std::string& what) {
  // Without a database nothing can be disproved, so any id passes silently instead of each one
  // being reported.
  if (!lint.content.have_db || !is_none(db_item(lint, id))) return true;
  lint.error(s, what + " " + number_to_text(id) + " is not in the database");
  return false;
}

bool check_info_ref(Lint& lint, const Scope& s, double id) {
  if (!lint.content.have_db) return true;
  if (!is_none(json_find(lint.content.db.tree, "nodes", "id", Value(id)))) return true;
  lint.error(s, "info text " + number_to_text(id) + " is not in the database");
  return false;
}

bool check_asset(Lint& lint, const Scope& s, const char* prefix, const std::string& name) {
  // A negative index means that the name was not found. As with the database, names pass when no
  // asset list is at hand.
  if (!lint.content.have_assets || asset_index(lint.content.assets, prefix, name) >= 0) return true;
  lint.error(s, std::string(asset_kind(prefix)) + " \"" + name +
                    "\" is not among the assets (no \"" + prefix + name + "\")");
  return false;
}

// The text is a name with an optional variant after a comma: "fox,sad" looks for character "fox"
// and its key "sprite.sad", and "fox" alone for "sprite.default". Record, key and asset are tested
// in that order, and the first failure ends the check.
bool check_character(Lint& lint, const Scope& s, const std::string& named) {
  if (!lint.content.have_db) return true;
  const std::vector<std::string> parts = explode(",", named);
  const Tree& record = json_find(lint.content.db.tree, "characters", "name", Value(parts[0]));
  if (is_none(record)) {
    lint.error(s, "character \"" + parts[0] + "\" is not in the database");
    return false;
  }
  const std::string key = parts.size() > 1 ? "sprite." + parts[1] : "sprite.default";
  const Tree& sprite = json_key(record, key);
  // absent() catches null and empty text, and the second test any other type, so the get below
  // always has a string to read.
  if (absent(sprite) || !sprite.is_string()) {
    lint.error(s, "character \"" + parts[0] + "\" has no \"" + key + "\"");
    return false;
  }
  return check_asset(lint, s, "spr_", sprite.get<std::string>());
}

void note_node_ref(Lint& lint, const Scope& s, const std::string& node) {
  const auto& ids = lint.content.node_ids;
  if (!s.dialog_known) {
    // Recorded before the search, so the reference is kept even when no file has the node. One
    // file with the node is enough, as the dialog in use is not known.
    lint.facts.nodes_from_anywhere.insert(node);
    for (const auto& [name, set] : ids)
      if (set.count(node)) return;
    lint.error(s, "no dialog file has a node " + node);
    return;
  }
  // Known but empty means that no dialog is loaded at this point, unlike the case above, where it
  // is not known which one is.
  if (s.dialog.empty()) {
    lint.error(s, "no dialog file is loaded here, so node " + node + " cannot open");
    return;
  }
  // A jump from a node within its own dialog is an edge between two nodes. If the string has
  // loaded another dialog, or does not belong to a node, the target is a root: a place where that
  // dialog is entered from outside.
  if (!s.from_node.empty() && s.dialog == s.own_dialog)
    lint.facts.node_edges[s.dialog][s.from_node].insert(node);
  else
    lint.facts.node_roots[s.dialog].insert(node);
  auto it = lint.content.dialogs.find(s.dialog);
  if (it == lint.content.dialogs.end() || !it->second.parsed) return;  // reported already
  // A file without an entry in node_ids counts as having no nodes; testing count() first keeps
  // at() from throwing.
  if (!ids.count(s.dialog) || !ids.at(s.dialog).count(node))
    lint.error(s, it->second.name + " has no node " + node);
}

}  // namespace gloam::lint
