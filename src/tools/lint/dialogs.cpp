// Dialog files: the nodes' keys and strings, the characters they put on stage, their voice
// lines, and the answers that lead from node to node.
#include "content/tree.h"
#include "tools/lint/lint_internal.h"

namespace gloam::lint {
namespace {

// Choices count from 1 to CHOICES, while stage slots count from 0 to STAGE_SLOTS inclusive, so
// slot loops use <= and cover "char.0" to "char.3".
constexpr int CHOICES = 4;
constexpr int STAGE_SLOTS = 3;

// Every key a node may have.
std::vector<std::string> node_keys() {
  // The finished list has 32 keys: these 4, then 4 "char." slots, then 6 for each of the 4
  // choices.
  std::vector<std::string> k = {"id", "text", "sound", "char.active"};
  for (int i = 0; i <= STAGE_SLOTS; ++i) k.push_back("char." + std::to_string(i));
  for (int i = 1; i <= CHOICES; ++i) {
    const std::string c = "choice." + std::to_string(i);
    // The empty suffix yields the bare "choice.1" key, which holds the node the choice leads to.
    for (const char* suffix : {"", ".name", ".info", ".command", ".trigger", ".else"})
      k.push_back(c + suffix);
  }
  return k;
}

// Holds references, so it must not outlive the check_node call that builds it. The scope is a
// copy: setting its from_node leaves the caller's scope alone.
struct Node {
  Lint& lint;
  Scope scope;  // "nodes[i]"; its from_node is the node's id
  const Tree& tree;
};

// A null result covers whatever absent() counts as missing, so a "choice.2" of -1 reads the same
// as no key.
const Tree* present(const Node& n, const std::string& key) {
  const Tree& v = json_key(n.tree, key);
  return absent(v) ? nullptr : &v;
}

// False means either absent, which is silent, or of the wrong type, which check_type has reported.
// In the second case v still points at the bad value, so callers use v only after true.
bool typed(Node& n, const std::string& key, ValueType t, const Tree*& v) {
  v = present(n, key);
  return v && check_type(n.lint, at(n.scope, "." + key), *v, t);
}

void check_stage(Node& n) {
  const Tree* v = nullptr;
  for (int i = 0; i <= STAGE_SLOTS; ++i) {
    const std::string key = "char." + std::to_string(i);
    if (typed(n, key, ValueType::Text, v))
      check_character(n.lint, at(n.scope, "." + key), v->get<std::string>());
  }
  if (!typed(n, "char.active", ValueType::Whole, v)) return;
  const double k = value_of(*v).number();
  const Scope s = at(n.scope, ".char.active");
  if (k < 0 || k > STAGE_SLOTS)
    return n.lint.error(s, "speaker " + value_of(*v).text() + " is not 0 to 3");
  // Speaker 0 needs no slot entry. For speaker 2 the key looked up is "char.2", and the warning
  // comes when that is absent.
  if (k > 0 && !present(n, "char." + value_of(*v).text()))
    n.lint.warning(s, "speaker " + value_of(*v).text() + " has no \"char." + value_of(*v).text() +
                          "\": that slot is emptied");
}

// Leaves out ".name" because check_offered asks only about choices that are not offered, and those
// have no name in either of its cases.
bool has_choice_keys(const Node& n, const std::string& c) {
  for (const char* suffix : {"", ".info", ".command", ".trigger", ".else"})
    if (present(n, c + suffix)) return true;
  return false;
}

// Which choices a player can ever take: the named ones when the node names any, else choice 1.
void check_offered(Node& n) {
  // Needs a full pass first, since a name on choice 4 changes whether choice 1 is offered. With
  // names on 1 and 3, keys on 2 or 4 draw the warning; with no names, keys on 2, 3 or 4 do.
  bool any_named = false;
  for (int i = 1; i <= CHOICES; ++i)
    any_named |= present(n, "choice." + std::to_string(i) + ".name") != nullptr;
  for (int i = 1; i <= CHOICES; ++i) {
    const std::string c = "choice." + std::to_string(i);
    const bool offered = any_named ? present(n, c + ".name") != nullptr : i == 1;
    if (!offered && has_choice_keys(n, c))
      n.lint.warning(
          at(n.scope, "." + c),
          any_named ? "is never offered: it has no \"" + c + ".name\""
                    : "is never taken: a node without named answers only goes on with choice 1");
  }
}

// Checks the choice's own strings before its target, because the target part returns early.
// check_node must have set from_node by now, or no edge is recorded.
void check_choice(Node& n, int i) {
  const std::string c = "choice." + std::to_string(i);
  const Tree* v = nullptr;
  for (const char* key : {".name", ".info"}) typed(n, c + key, ValueType::TextOrNumber, v);
  if (typed(n, c + ".trigger", ValueType::Condition, v))
    check_condition(n.lint, at(n.scope, "." + c + ".trigger"), v->get<std::string>());
  for (const char* key : {".command", ".else"})
    if (typed(n, c + key, ValueType::Command, v))
      check_command(n.lint, at(n.scope, "." + c + key), v->get<std::string>());
  if (!typed(n, c, ValueType::TextOrNumber, v)) return;
  // node_key gives the same text form that load_content used to fill node_ids, so target and id
  // compare alike.
  const std::string target = node_key(*v);
  if (target == "0") return;  // ends the dialog
  const Scope s = at(n.scope, "." + c);
  if (!n.lint.content.node_ids[n.scope.own_dialog].count(target))
    return n.lint.error(s, "leads to node " + target + ", which does not exist");
  // The edge feeds the reachability walk in check_graphs. A node without an id has no name to
  // start an edge from, and a missing target has already returned above.
  if (!n.scope.from_node.empty())
    n.lint.facts.node_edges[n.scope.own_dialog][n.scope.from_node].insert(target);
}

void check_node(Lint& lint, const Scope& s, const Tree& tree,
                std::map<std::string, std::string>& seen) {
  if (!tree.is_object()) return lint.error(s, "is not a map");
  Node n{lint, s, tree};
  const std::vector<std::string> keys = node_keys();
  for (const auto& [key, v] : tree.items()) {
    bool known = false;
    for (const std::string& k : keys) known |= key == k;
    if (!known) unknown_key(lint, s, key, keys);
  }
  const Tree* v = nullptr;
  // The id comes before the stage and the choices, because the scopes they pass on copy from_node.
  if (typed(n, "id", ValueType::TextOrNumber, v)) {
    n.scope.from_node = node_key(*v);
    // emplace keeps the first holder: if nodes[0] and nodes[3] share an id, the warning sits on
    // nodes[3] and names nodes[0].
    auto [it, fresh] = seen.emplace(n.scope.from_node, s.where);
    if (!fresh)
      lint.warning(at(s, ".id"),
                   "id " + n.scope.from_node + " is taken by " + it->second + ": the first wins");
  } else if (!present(n, "id")) {
    // An id of the wrong type does not get here, as it already has its error.
    lint.warning(s, "has no \"id\": nothing can open it");
  }
  typed(n, "text", ValueType::TextOrNumber, v);
  if (typed(n, "sound", ValueType::Text, v))
    check_asset(lint, at(s, ".sound"), "voice_", v->get<std::string>());
  check_stage(n);
  for (int i = 1; i <= CHOICES; ++i) check_choice(n, i);
  check_offered(n);
}

}  // namespace

void check_dialog(Lint& lint, const std::string& name, const ContentFile& f) {
  Scope s;
  s.file = f.name;
  s.dialog = s.own_dialog = name;
  // dialog_users is filled while rooms are checked, so lint_content runs the rooms before the
  // dialogs. With no user, the room list stays empty, which Scope takes as any room.
  const auto users = lint.facts.dialog_users.find(name);
  if (users != lint.facts.dialog_users.end())
    s.rooms.assign(users->second.begin(), users->second.end());
  for (const auto& [key, v] : f.tree.items())
    if (key != "nodes") unknown_key(lint, s, key, {"nodes"});
  const Tree& nodes = json_key(f.tree, "nodes");
  if (absent(nodes) || !nodes.is_array())
    return lint.error(at(s, "nodes"), "must be a list of nodes");
  // Lives for one file, so the same id in two dialog files is no clash.
  std::map<std::string, std::string> seen;
  size_t i = 0;
  for (const Tree& node : nodes)
    check_node(lint, at(s, "nodes[" + std::to_string(i++) + "]"), node, seen);
}

}  // namespace gloam::lint
