// Room files: the root's shape, each object entry's kind and keys, and every string they hold.
#include "rooms/rooms.h"

#include <iterator>
#include <memory>

#include "content/tree.h"
#include "runtime/kinds.h"
#include "scene/scene.h"
#include "tools/lint/lint_internal.h"

namespace gloam::lint {
namespace {

// Which kinds read a key of an object entry.
using Readers = ObjectKeyReaders;

// The two flags say which groups of keys the kind reads; reads() matches them with a key's
// readers.
struct KindInfo {
  const rt::Kind* kind = nullptr;
  bool hotspot = false;
  bool enemy = false;
};

// Makes a throwaway instance and asks its class by dynamic_cast, so a new kind is sorted by what
// it derives from and needs no list here. The sample is destroyed on return. A null kind gives
// both flags false.
KindInfo info_of(const rt::Kind* k) {
  KindInfo i;
  i.kind = k;
  if (!k) return i;
  const std::unique_ptr<rt::Instance> sample = k->make();
  i.hotspot = dynamic_cast<OBJECT*>(sample.get()) != nullptr;
  i.enemy = dynamic_cast<EnemyFields*>(sample.get()) != nullptr;
  return i;
}

bool reads(const KindInfo& k, Readers r) {
  switch (r) {
    case Readers::All:
      return true;
    case Readers::Hotspots:
      return k.hotspot;
    case Readers::Enemies:
      return k.enemy;
    case Readers::HotspotsAndEnemies:
      return k.hotspot || k.enemy;
  }
  // Reached only by a value outside the cases above; it then counts as read by no kind.
  return false;
}

// Built in check_entry with an empty kind, which entry_kind fills before a key is checked. The
// room and tree are references, valid only during that call.
struct Entry {
  Lint& lint;
  Scope scope;  // "objs[i]"
  const std::string& room;
  KindInfo kind;
  const Tree& tree;
};

using KeyCheck = void (*)(Entry& e, const Scope& s, const Tree& v);

std::string text_of(const Tree& v) {
  return value_of(v).text();
}

// The fallback from check_of for keys whose form is their whole check, so check_entry_key can call
// the result without a null test.
void k_none(Entry&, const Scope&, const Tree&) {}
void k_sprite(Entry& e, const Scope& s, const Tree& v) {
  check_asset(e.lint, s, "spr_", text_of(v));
}
void k_background(Entry& e, const Scope& s, const Tree& v) {
  check_asset(e.lint, s, "bg_", text_of(v));
}
void k_item(Entry& e, const Scope& s, const Tree& v) {
  check_item_ref(e.lint, s, value_of(v).number(), "item");
}
void k_trigger(Entry& e, const Scope& s, const Tree& v) {
  check_condition(e.lint, s, text_of(v));
}
void k_alarm(Entry& e, const Scope& s, const Tree& v) {
  const double n = value_of(v).number();
  // Both ends are allowed: 0 and 11 pass, 12 is an error. A value of -1 counts as absent, so
  // check_entry_key drops it before this.
  if (n < 0 || n > 11) e.lint.error(s, "alarm " + text_of(v) + " is not an alarm 0 to 11");
}
// Only gathers. References to ids are resolved in check_graphs, once the ids of every room are in,
// so a reference may name an object from a file read later.
void k_id(Entry& e, const Scope&, const Tree& v) {
  e.lint.facts.object_ids[e.room].insert(text_of(v));
}
void k_side(Entry& e, const Scope& s, const Tree& v) {
  const std::string side = text_of(v);
  // The comparison is exact, so "Left" is an error.
  if (side != "left" && side != "right" && side != "floor")
    e.lint.error(s, "side \"" + side + "\" is not one of left, right, floor");
}

// Slot texts that count by themselves: "" always, "view" in view, "mouse.over" (the phantom) in
// the flashlight. Any other text waits for an "enemy" statement, which only worms hear.
bool self_counting(const std::string& trigger) {
  return trigger.empty() || trigger == "view" || trigger == "mouse.over";
}

void k_enemy_trigger(Entry& e, const Scope& s, const Tree& v) {
  const std::string trigger = text_of(v);
  if (self_counting(trigger)) return;
  // Other kinds get a warning and are not recorded as waiting; otherwise an "enemy" statement
  // could seem to have a listener.
  if (e.kind.kind->name != "oEnemy") {
    e.lint.warning(s,
                   "slot \"" + trigger + "\" never counts: only worms hear \"enemy\" statements");
    return;
  }
  const Tree& type = json_key(e.tree, "enemy.type");
  // An entry without "enemy.type" is recorded as "worm". With the slot text "bang" it pairs with
  // the statement "enemy=worm,bang", as check_graphs compares both type and trigger exactly.
  e.lint.facts.enemy_waits.push_back({s, absent(type) ? "worm" : text_of(type), trigger});
}

// The blend modes that an oBackground reads from its "command".
constexpr const char* BLEND_MODES[] = {"add", "max",        "subtract",   "zero",
                                       "one", "dest_alpha", "dest_colour"};

// The meaning of "command" depends on the kind: a blend mode for oBackground, a flash pattern for
// oLight, and statements for the rest. The first two must return before check_command, which would
// read them as statements.
void k_command(Entry& e, const Scope& s, const Tree& v) {
  const std::string text = text_of(v);
  const std::string kind = e.kind.kind ? e.kind.kind->name : "";
  if (kind == "oBackground") {
    // Copied to a vector because did_you_mean takes its candidates in that form.
    std::vector<std::string> modes(std::begin(BLEND_MODES), std::end(BLEND_MODES));
    for (const std::string& m : modes)
      if (text == m) return;
    e.lint.error(s, "blend mode \"" + text +
                        "\" is not one of add, max, subtract, zero, one, "
                        "dest_alpha, dest_colour" +
                        did_you_mean(text, modes));
    return;
  }
  if (kind == "oLight") return;  // its flash pattern: "+" long, anything else short
  check_command(e.lint, s, text);
}
// "command.2" and "else" hold statements whatever the kind, so they skip the exceptions made in
// k_command.
void k_other_command(Entry& e, const Scope& s, const Tree& v) {
  check_command(e.lint, s, text_of(v));
}

// The checks beyond the value's form, by key; the keys, their forms and readers are the room
// loader's (object_keys).
struct KeyCheckRow {
  const char* key;
  KeyCheck check;
};
// A row here adds a check but does not make a key known: check_entry_key first looks the key up
// among the loader's keys and stops if it is not there.
constexpr KeyCheckRow KEY_CHECKS[] = {
    {"sprite", k_sprite},
    {"background", k_background},
    {"item", k_item},
    {"trigger", k_trigger},
    {"command", k_command},
    {"command.2", k_other_command},
    {"else", k_other_command},
    {"alarm", k_alarm},
    {"id", k_id},
    {"enemy.side", k_side},
    {"enemy.trigger.1", k_enemy_trigger},
    {"enemy.trigger.2", k_enemy_trigger},
    {"enemy.trigger.3", k_enemy_trigger},
};

KeyCheck check_of(const std::string& key) {
  for (const KeyCheckRow& r : KEY_CHECKS)
    if (key == r.key) return r.check;
  return k_none;
}

// The lint's value type of each form, in ObjectKeyForm's order.
constexpr ValueType FORM_TYPES[] = {
    ValueType::Text,  ValueType::Number,       ValueType::Whole,     ValueType::Truth,
    ValueType::Color, ValueType::TextOrNumber, ValueType::Condition, ValueType::Command};
// Ties the 8 rows to Command being the form with index 7. It compares the count, not the order, so
// moving a form in the enum means moving its row too.
static_assert(std::size(FORM_TYPES) == static_cast<size_t>(ObjectKeyForm::Command) + 1);

ValueType type_of(ObjectKeyForm form) {
  return FORM_TYPES[static_cast<size_t>(form)];
}

// Built on the first call and kept for the whole run. object_key hands out pointers into this
// vector, so it must not change afterwards.
const std::vector<ObjectKey>& loader_keys() {
  static const std::vector<ObjectKey> keys = object_keys();
  return keys;
}

const ObjectKey* object_key(const std::string& key) {
  for (const ObjectKey& k : loader_keys())
    if (key == k.key) return &k;
  return nullptr;
}

std::vector<std::string> object_key_names() {
  std::vector<std::string> out;
  for (const ObjectKey& k : loader_keys()) out.emplace_back(k.key);
  return out;
}

// Leaves out "SYSTEM" because entry_kind refuses it, so a suggestion cannot name a type that would
// fail again. The kinds must be registered first, which install_lint does.
std::vector<std::string> kind_names() {
  std::vector<std::string> out;
  for (const rt::Kind* k : rt::all_kinds())
    if (k->name != "SYSTEM") out.push_back(k->name);
  return out;
}

// The entry's kind; nullptr (with an error) when the game would skip the entry.
bool entry_kind(Lint& lint, const Scope& s, const Tree& entry, KindInfo& out) {
  const Tree& type = json_key(entry, "type");
  if (absent(type)) {
    // An entry without a type is checked as the plain "OBJECT" kind, with no finding.
    out = info_of(rt::find_kind("OBJECT"));
    return true;
  }
  const Scope ts = at(s, ".type");
  if (!check_type(lint, ts, type, ValueType::Text)) return false;
  const std::string name = type.get<std::string>();
  // "SYSTEM" is treated like an unknown name, even if such a kind is registered.
  const rt::Kind* k = name == "SYSTEM" ? nullptr : rt::find_kind(name);
  if (!k) {
    lint.error(ts, "unknown object type \"" + name + "\": the game skips this entry" +
                       did_you_mean(name, kind_names()));
    return false;
  }
  out = info_of(k);
  return true;
}

// Each test guards the next: the key must be known to the loader, read by this kind, present and
// of the right form before its own check sees the value. Those checks convert the value without
// testing its type again.
void check_entry_key(Entry& e, const std::string& key, const Tree& v) {
  const Scope s = at(e.scope, "." + key);
  const ObjectKey* row = object_key(key);
  if (!row) return unknown_key(e.lint, e.scope, key, object_key_names());
  // Comes before the absent test, so a key the kind does not read is warned about even when its
  // value is -1 or "".
  if (!reads(e.kind, row->readers)) {
    e.lint.warning(s, "kind " + e.kind.kind->name + " does not read \"" + key + "\"");
    return;
  }
  if (absent(v) || !check_type(e.lint, s, v, type_of(row->form))) return;
  check_of(key)(e, s, v);
}

void check_entry(Lint& lint, const Scope& s, const std::string& room, const Tree& entry) {
  if (!entry.is_object()) return void(lint.error(s, "is not a map: the game skips it"));
  Entry e{lint, s, room, {}, entry};
  // Without a kind there is no telling which keys are read, so the entry's other keys are left
  // unchecked.
  if (!entry_kind(lint, s, entry, e.kind)) return;
  // Asks whether the key is there at all, not whether it is absent(): an explicit "x" of -1 draws
  // no warning.
  for (const char* c : {"x", "y"})
    if (!entry.contains(c))
      lint.warning(s, std::string("has no \"") + c + "\": the object is placed at -1");
  for (const auto& [key, v] : entry.items()) check_entry_key(e, key, v);
}

// Counts every entry, also those that fail, so "objs[4]" is the fifth entry as written in the
// file.
void check_objects(Lint& lint, const Scope& room_scope, const std::string& room, const Tree& objs) {
  size_t i = 0;
  for (const Tree& entry : objs)
    check_entry(lint, at(room_scope, "objs[" + std::to_string(i++) + "]"), room, entry);
}

constexpr const char* PROVIDERS[] = {"reelnet", "gatenet", "flipnet"};
constexpr size_t HINTS_OFFERED = 5;

void check_hint(Lint& lint, const Scope& s, const Tree& hint) {
  if (!hint.is_object()) return void(lint.error(s, "is not a map"));
  for (const auto& [key, v] : hint.items())
    if (key != "ads" && key != "command") unknown_key(lint, s, key, {"ads", "command"});
  const Tree& ads = json_key(hint, "ads");
  const std::vector<std::string> providers(std::begin(PROVIDERS), std::end(PROVIDERS));
  // A missing provider becomes "", which matches none of the names, so it gets the same error as a
  // misspelt one. The command is still checked after that error.
  const std::string p = absent(ads) ? "" : value_of(ads).text();
  bool known = false;
  for (const std::string& q : providers) known |= p == q;
  if (!known)
    lint.error(at(s, ".ads"), "advert provider \"" + p +
                                  "\" is not one of reelnet, gatenet, "
                                  "flipnet: the hint never runs" +
                                  did_you_mean(p, providers));
  const Tree& command = json_key(hint, "command");
  if (absent(command)) return void(lint.warning(s, "has no \"command\": the hint shows nothing"));
  if (check_type(lint, at(s, ".command"), command, ValueType::Command))
    check_command(lint, at(s, ".command"), command.get<std::string>());
}

void check_hints(Lint& lint, const Scope& room_scope, const Tree& hints) {
  // Six hints give one warning on the list as a whole, and the sixth is still checked like the
  // others.
  if (hints.size() > HINTS_OFFERED)
    lint.warning(at(room_scope, "hints"), "only the first five hints are ever offered");
  size_t i = 0;
  for (const Tree& h : hints)
    check_hint(lint, at(room_scope, "hints[" + std::to_string(i++) + "]"), h);
}

constexpr const char* ROOM_KEYS[] = {"type", "name", "command", "command.preload", "hints", "objs"};

void check_room_keys(Lint& lint, const Scope& s, const Tree& root) {
  const std::vector<std::string> known(std::begin(ROOM_KEYS), std::end(ROOM_KEYS));
  for (const auto& [key, v] : root.items()) {
    bool ok = false;
    for (const std::string& k : known) ok |= key == k;
    if (!ok) unknown_key(lint, s, key, known);
  }
}

// Reports a wrong type but does not stop the room's other checks. dump() prints the value as JSON,
// so a lowercase text appears as "room" with its quotes and a number as bare digits.
void check_room_type(Lint& lint, const Scope& s, const Tree& root) {
  const Tree& type = json_key(root, "type");
  if (type.is_string() && type.get<std::string>() == "ROOM") return;
  lint.error(at(s, "type"), "must be \"ROOM\", not " +
                                (type.is_null() ? std::string("missing") : type.dump()) +
                                ": the game stops with \"ERROR 35: Invalid ROOM\"");
}

// An absent string is fine and gives no finding. The key is added without a dot because the root's
// position is empty, so findings read "command" and not ".command".
void check_room_string(Lint& lint, const Scope& root, const Tree& tree, const char* key) {
  const Tree& v = json_key(tree, key);
  const Scope s = at(root, key);
  if (!absent(v) && check_type(lint, s, v, ValueType::Command))
    check_command(lint, s, v.get<std::string>());
}

// Calls fn only for a list that is present, so the callers' lambdas can loop over it without
// testing the type.
template <class Fn>
void check_list(Lint& lint, const Scope& root, const Tree& tree, const char* key, Fn fn) {
  const Tree& v = json_key(tree, key);
  if (absent(v) || !check_type(lint, at(root, key), v, ValueType::List)) return;
  fn(v);
}

}  // namespace

// The order of the checks is the order of the findings: lint_content sorts them by file with a
// stable sort, which keeps the order within one file.
void check_room(Lint& lint, const std::string& room, const ContentFile& f) {
  Scope s;
  s.file = f.name;
  s.rooms = {room};
  // A room uses the dialog file that bears its own name, if there is one. Recording the room as
  // its user here gives check_dialog its rooms and keeps check_graphs from reporting the file as
  // loaded by no room.
  s.dialog = lint.content.dialogs.count(room) ? room : "";
  if (!s.dialog.empty()) lint.facts.dialog_users[room].insert(room);
  const Tree& root = f.tree;
  check_room_type(lint, s, root);
  check_room_keys(lint, s, root);
  const Tree& name = json_key(root, "name");
  if (absent(name))
    lint.warning(at(s, "name"), "missing: the title card shows \"-1\"");
  else
    check_type(lint, at(s, "name"), name, ValueType::TextOrNumber);
  check_list(lint, s, root, "objs", [&](const Tree& v) { check_objects(lint, s, room, v); });
  // A copy, so that the two changes below do not reach the checks of "command" and "hints", which
  // run with the room's own scope.
  Scope preload = s;
  preload.before_objects = true;
  preload.dialog = "";  // the room's dialog file is loaded after its objects
  check_room_string(lint, preload, root, "command.preload");
  check_room_string(lint, s, root, "command");
  check_list(lint, s, root, "hints", [&](const Tree& v) { check_hints(lint, s, v); });
}

}  // namespace gloam::lint
