/*
 * Loads the content database into the global state and finds its records by searching the named
 * list from the front, so the first of several equal ids or names wins.
 */
#include "controller/database.h"

#include "content/reader.h"
#include "content/tree.h"
#include "controller/state.h"

namespace gloam {

bool database_load() {
  Globals& g = G();
  g.DATABASE_loaded = JSON(DATABASE_FILE, g.DATABASE);
  // With -1 as the tree, json_find meets no list and returns the none node.
  if (!g.DATABASE_loaded) g.DATABASE = Tree(-1);
  return g.DATABASE_loaded;
}

const Tree& Character(const std::string& name) {
  return json_find(G().DATABASE, "characters", "name", Value(name));
}

const Tree& database_item(double id) {
  return json_find(G().DATABASE, "items", "id", Value(id));
}

const Tree& database_info(double id) {
  return json_find(G().DATABASE, "nodes", "id", Value(id));
}

}  // namespace gloam
