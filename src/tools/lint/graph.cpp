// The checks that need the whole game: which rooms navigation reaches, which dialog nodes a path
// reaches, and the object ids that statements name.
#include <deque>

#include "content/tree.h"
#include "tools/lint/lint_internal.h"

namespace gloam::lint {
namespace {

constexpr const char* START_ROOM = "corridor";
// Rooms the game's own code enters: a new game, the title screen's settings, and the room a save
// without a room continues in.
constexpr const char* ENGINE_ROOMS[] = {START_ROOM, "reality", "info"};
// Dialog nodes the game's own code opens in the room of the chained character: her words in the
// flashlight (100), her hits (304, 1000) and the broken chains (305).
constexpr const char* ENGINE_NODES[] = {"100", "304", "305", "1000"};

// Everything reachable from the roots along the edges.
std::set<std::string> reach(const std::set<std::string>& roots,
                            const std::map<std::string, std::set<std::string>>& edges) {
  std::set<std::string> seen(roots.begin(), roots.end());
  std::deque<std::string> todo(roots.begin(), roots.end());
  while (!todo.empty()) {
    const std::string at = todo.front();
    todo.pop_front();
    auto it = edges.find(at);
    if (it == edges.end()) continue;
    for (const std::string& next : it->second)
      if (seen.insert(next).second) todo.push_back(next);
  }
  return seen;
}

Scope file_scope(const std::string& file) {
  Scope s;
  s.file = file;
  return s;
}

void check_rooms(Lint& lint) {
  const auto& rooms = lint.content.rooms;
  if (rooms.empty()) return;
  if (!rooms.count(START_ROOM)) {
    lint.error(file_scope(std::string("rooms/") + START_ROOM + lint.content.ext),
               "missing: a new game starts in \"corridor\"");
    return;
  }
  std::set<std::string> roots = lint.facts.rooms_from_anywhere;
  roots.insert(std::begin(ENGINE_ROOMS), std::end(ENGINE_ROOMS));
  const std::set<std::string> reached = reach(roots, lint.facts.room_edges);
  for (const auto& [name, f] : rooms)
    if (!reached.count(name))
      lint.warning(file_scope(f.name), "no navigation reaches this room from \"corridor\"");
}

void check_nodes(Lint& lint, const std::string& name, const ContentFile& f) {
  if (!f.parsed) return;
  if (!lint.facts.dialog_users.count(name)) {
    lint.warning(file_scope(f.name), "no room loads this dialog file");
    return;
  }
  std::set<std::string> roots = lint.facts.nodes_from_anywhere;
  roots.insert(std::begin(ENGINE_NODES), std::end(ENGINE_NODES));
  if (auto it = lint.facts.node_roots.find(name); it != lint.facts.node_roots.end())
    roots.insert(it->second.begin(), it->second.end());
  const std::set<std::string> reached = reach(roots, lint.facts.node_edges[name]);
  const Tree& nodes = f.tree["nodes"];
  if (!nodes.is_array()) return;
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i].is_object()) continue;
    const std::string id = node_key(json_key(nodes[i], "id"));
    if (!id.empty() && !reached.count(id))
      lint.warning(at(file_scope(f.name), "nodes[" + std::to_string(i) + "]"),
                   "node " + id + ": no path reaches it");
  }
}

bool id_known(const Lint& lint, const ObjectRef& r) {
  if (lint.facts.created_ids_anywhere.count(r.ref)) return true;
  const auto& ids = lint.facts.object_ids;
  if (r.scope.rooms.empty()) {
    for (const auto& [room, set] : ids)
      if (set.count(r.ref)) return true;
    return false;
  }
  for (const std::string& room : r.scope.rooms)
    if (auto it = ids.find(room); it != ids.end() && it->second.count(r.ref)) return true;
  return false;
}

void check_object_refs(Lint& lint) {
  for (const ObjectRef& r : lint.facts.object_refs) {
    if (id_known(lint, r)) continue;
    const std::string where = r.scope.rooms.empty()
                                  ? "no room has an object"
                                  : "no object of room \"" + r.scope.rooms.front() + "\" has";
    lint.warning(r.scope,
                 where + " the ID \"" + r.ref + "\" (unless one is created while the game runs)");
  }
}

bool same(const EnemyTrigger& a, const EnemyTrigger& b) {
  return a.type == b.type && a.trigger == b.trigger;
}

bool any_same(const std::vector<EnemyTrigger>& list, const EnemyTrigger& t) {
  for (const EnemyTrigger& o : list)
    if (same(o, t)) return true;
  return false;
}

// A worm whose slot nothing clears never comes out; a statement no worm waits for does nothing.
void check_enemy_triggers(Lint& lint) {
  const Facts& f = lint.facts;
  for (const EnemyTrigger& w : f.enemy_waits)
    if (!any_same(f.enemy_clears, w))
      lint.warning(w.scope, "the worm waits for \"enemy=" + w.type + "," + w.trigger +
                                "\", which nothing runs: it never comes out");
  for (const EnemyTrigger& c : f.enemy_clears)
    if (!any_same(f.enemy_waits, c))
      lint.warning(c.scope, "no worm of type \"" + c.type + "\" waits for \"" + c.trigger + "\"");
}

}  // namespace

void check_graphs(Lint& lint) {
  check_enemy_triggers(lint);
  check_rooms(lint);
  for (const auto& [name, f] : lint.content.dialogs) check_nodes(lint, name, f);
  check_object_refs(lint);
}

}  // namespace gloam::lint
