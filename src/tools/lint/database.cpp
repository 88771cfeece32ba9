// The database: items and tools, characters and info texts, and the records the game's code
// relies on.

#include "content/tree.h"
#include "tools/lint/lint_internal.h"

namespace gloam::lint {
namespace {

// Checks the top-level keys of the database, then walks its three lists record by record and adds
// findings to the shared Lint. Items and info texts are held against key tables before their ids
// are noted, while characters have their own check because sprite keys are open-ended. Each record
// carries a Scope whose position grows as the checks go deeper, so a finding can name its list,
// index and key. It needs the content loaded first, and check_graphs must come later because
// command checks gather facts for it.
struct RecordKey {
  const char* key;
  ValueType type;
};

// Dotted names are single flat keys, compared whole, not paths into nested maps.
constexpr RecordKey ITEM_KEYS[] = {
    {"id", ValueType::Whole},           {"name", ValueType::TextOrNumber},
    {"look", ValueType::TextOrNumber},  {"command", ValueType::Command},
    {"image.index", ValueType::Number}, {"bound", ValueType::Truth},
    {"combine", ValueType::Whole},      {"combine.result", ValueType::Whole},
};
constexpr RecordKey INFO_KEYS[] = {{"id", ValueType::Whole}, {"text", ValueType::TextOrNumber}};

template <size_t N>
std::vector<std::string> names_of(const RecordKey (&keys)[N]) {
  std::vector<std::string> out;
  for (const RecordKey& k : keys) out.emplace_back(k.key);
  return out;
}

// Checks a record's keys against its table; false when it is not a map.
template <size_t N>
bool check_record(Lint& lint, const Scope& s, const Tree& rec, const RecordKey (&keys)[N]) {
  if (!rec.is_object()) {
    lint.error(s, "is not a map");
    return false;
  }
  // An unknown key is reported even when its value is absent; a known key with an absent value
  // skips the type check.
  for (const auto& [key, v] : rec.items()) {
    const RecordKey* row = nullptr;
    for (const RecordKey& k : keys)
      if (key == k.key) row = &k;
    if (!row)
      unknown_key(lint, s, key, names_of(keys));
    else if (!absent(v))
      check_type(lint, at(s, "." + key), v, row->type);
  }
  // True means only that the record is a map, so callers can go on reading keys even after
  // findings were added.
  return true;
}

// The empty room list and the unknown dialog file mark these commands as able to run in any room.
Scope global_scope(const Lint& lint) {
  Scope s;
  s.file = lint.content.db.name;
  s.dialog_known = false;
  return s;
}

// The first record with an id wins; later ones are never found.
void note_id(Lint& lint, const Scope& s, const Tree& rec,
             std::map<std::string, std::string>& seen) {
  const Tree& id = json_key(rec, "id");
  if (absent(id)) return lint.error(s, "has no \"id\": nothing can find it");
  const std::string key = number_to_text(value_of(id).number());
  // emplace leaves an existing entry alone, so every duplicate is reported against the first
  // holder: with id 5 in items[0] and items[3], the warning sits at items[3].id and names
  // items[0].
  auto [it, fresh] = seen.emplace(key, s.where);
  if (!fresh)
    lint.warning(at(s, ".id"), "id " + key + " is taken by " + it->second + ": the first wins");
}

void check_item(Lint& lint, const Scope& s, const Tree& rec) {
  const Tree& command = json_key(rec, "command");
  // check_record has already reported a command of the wrong type; reading it as a string here
  // would throw.
  if (!absent(command) && command.is_string())
    check_command(lint, at(s, ".command"), command.get<std::string>());
  const double combine = value_of(json_key(rec, "combine")).number();
  // Zero or less means no combination, so combine.result is then not looked at.
  if (combine <= 0) return;
  check_item_ref(lint, at(s, ".combine"), combine, "item");
  const Tree& result = json_key(rec, "combine.result");
  if (absent(result))
    lint.error(at(s, ".combine"), "has no \"combine.result\": the combination gives nothing");
  else
    check_item_ref(lint, at(s, ".combine.result"), value_of(result).number(), "item");
}

void check_character_record(Lint& lint, const Scope& s, const Tree& rec) {
  if (!rec.is_object()) return lint.error(s, "is not a map");
  for (const auto& [key, v] : rec.items()) {
    const Scope ks = at(s, "." + key);
    if (key == "name") {
      check_type(lint, ks, v, ValueType::Text);
    } else if (key == "color") {
      // A prefix test: any key starting with "sprite." is accepted, and its text must name an
      // asset.
      if (!absent(v)) check_type(lint, ks, v, ValueType::Color);
    } else if (key.rfind("sprite.", 0) == 0) {
      if (!absent(v) && check_type(lint, ks, v, ValueType::Text))
        check_asset(lint, ks, "spr_", v.get<std::string>());
    } else {
      unknown_key(lint, s, key, {"name", "color", "sprite.default"});
    }
  }
  if (absent(json_key(rec, "name"))) lint.error(s, "has no \"name\": no dialog can call it");
}

template <class Fn>
void each(Lint& lint, const Scope& root, const char* list, Fn fn) {
  const Tree& v = json_key(lint.content.db.tree, list);
  const Scope s = at(root, list);
  if (absent(v)) return lint.warning(s, "missing");
  if (!check_type(lint, s, v, ValueType::List)) return;
  // The index counts bad records too, so positions match the file.
  size_t i = 0;
  for (const Tree& rec : v) fn(at(root, std::string(list) + "[" + std::to_string(i++) + "]"), rec);
}

// Records the game's own code relies on.
void check_fixed_records(Lint& lint, const Scope& s) {
  const Tree& ammo = db_item(lint, 12);
  // Both fields must be 11; combine 11 with result 13 still warns.
  if (!is_none(ammo) && (value_of(json_key(ammo, "combine")).number() != 11 ||
                         value_of(json_key(ammo, "combine.result")).number() != 11))
    lint.warning(at(s, "items"),
                 "item 12 (the ammunition) must combine with 11 into 11, or the gun cannot reload");
  if (is_none(json_find(lint.content.db.tree, "nodes", "id", Value(1))))
    lint.warning(at(s, "nodes"), "info text 1 is missing: the flashlight shows it in a lit room");
}

}  // namespace

void check_database(Lint& lint) {
  // Loading has already reported a missing or unparsed database.
  if (!lint.content.have_db) return;
  const Scope s = global_scope(lint);
  for (const auto& [key, v] : lint.content.db.tree.items())
    if (key != "items" && key != "characters" && key != "nodes")
      unknown_key(lint, s, key, {"items", "characters", "nodes"});
  // Separate maps, so an item and an info text may share an id.
  std::map<std::string, std::string> items, infos;
  each(lint, s, "items", [&](const Scope& rs, const Tree& rec) {
    if (!check_record(lint, rs, rec, ITEM_KEYS)) return;
    note_id(lint, rs, rec, items);
    check_item(lint, rs, rec);
  });
  each(lint, s, "characters",
       [&](const Scope& rs, const Tree& rec) { check_character_record(lint, rs, rec); });
  each(lint, s, "nodes", [&](const Scope& rs, const Tree& rec) {
    if (check_record(lint, rs, rec, INFO_KEYS)) note_id(lint, rs, rec, infos);
  });
  check_fixed_records(lint, s);
}

}  // namespace gloam::lint
