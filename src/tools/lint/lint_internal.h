// The checker's shared state: the content read from disk, the findings, and the facts that the
// string checks gather for the checks that need the whole game (graphs, object references).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/value.h"
#include "platform/assets.h"
#include "tools/lint/lint.h"

namespace gloam::lint {

// One content file as read: its name relative to the content folder and its tree.
struct ContentFile {
  std::string name;  // "rooms/cellar.json"
  Tree tree;
  bool parsed = false;
};

// Everything the checker reads.
struct Content {
  Options options;
  std::string ext;  // ".json" or ".r"
  ContentFile db;
  bool have_db = false;
  std::map<std::string, ContentFile> rooms;               // by room name
  std::map<std::string, ContentFile> dialogs;             // by dialog file name
  std::map<std::string, std::set<std::string>> node_ids;  // dialog file -> its nodes' ids
  platform::Assets assets;
  bool have_assets = false;
};

// Where a string or value sits, and which rooms it runs in.
struct Scope {
  std::string file;
  std::string where;
  std::vector<std::string> rooms;  // empty: any room (the database's commands)
  std::string dialog;              // the dialog file in use; "" when none
  bool dialog_known = true;        // false: any dialog file (the database's commands)
  std::string own_dialog;          // the dialog file whose node holds the string, if any
  std::string from_node;           // that node's id: references are its edges, not roots
  bool before_objects = false;     // "command.preload": no objects and no dialog file yet
};

// A reference to an object ID, resolved once every room's objects and created ids are known.
struct ObjectRef {
  Scope scope;
  std::string ref;
};

// A worm's trigger slot that waits for an "enemy" statement, or such a statement.
struct EnemyTrigger {
  Scope scope;
  std::string type;
  std::string trigger;
};

// Facts the string checks gather for the whole-game checks.
struct Facts {
  std::map<std::string, std::set<std::string>> room_edges;  // room -> rooms it enters
  std::set<std::string> rooms_from_anywhere;                // entered by database commands
  std::map<std::string, std::set<std::string>> node_roots;  // dialog file -> node ids opened
  std::set<std::string> nodes_from_anywhere;                // opened by database commands
  // dialog file -> node -> the nodes it leads to (choices, chat)
  std::map<std::string, std::map<std::string, std::set<std::string>>> node_edges;
  std::map<std::string, std::set<std::string>> dialog_users;  // dialog file -> rooms using it
  std::map<std::string, std::set<std::string>> object_ids;    // room -> ids of its objects
  std::set<std::string> created_ids_anywhere;                 // ids given by database commands
  std::vector<ObjectRef> object_refs;
  std::vector<EnemyTrigger> enemy_waits;   // named slots of worms placed by room files
  std::vector<EnemyTrigger> enemy_clears;  // "enemy=<type>,<trigger>" statements
};

// The checker: the content, the findings so far and the gathered facts.
struct Lint {
  Content content;
  Report report;
  Facts facts;

  void error(const Scope& s, const std::string& message);
  void warning(const Scope& s, const std::string& message);
  void add(Severity sev, const std::string& file, const std::string& where,
           const std::string& message);
};

// The scope of a sub-position: "objs[4]" + ".command" and the like.
Scope at(const Scope& s, const std::string& suffix);

// --- reading (load.cpp) ---
void load_content(Lint& lint);
// The node "<name>" of a dialog file, by its id's text form ("" when none).
std::string node_key(const Tree& id);

// --- near misses (suggest.cpp) ---
// " (did you mean \"x\"?)" for the closest candidate, or "" when none is close.
std::string did_you_mean(const std::string& word, const std::vector<std::string>& candidates);

// --- strings (strings.cpp) ---
void check_command(Lint& lint, const Scope& s, const std::string& text);
void check_condition(Lint& lint, const Scope& s, const std::string& text);

// --- values (values.cpp) ---
enum class ValueType {
  Number,
  Whole,
  Text,
  TextOrNumber,
  Truth,
  Color,
  Command,
  Condition,
  List,
  Map
};
// True when a key's value counts as absent (missing, JSON null, -1 or "").
bool absent(const Tree& v);
// Checks a present value's type; false (with an error) when it is wrong.
bool check_type(Lint& lint, const Scope& s, const Tree& v, ValueType type);
// The "did you mean" for a key that nothing reads.
void unknown_key(Lint& lint, const Scope& s, const std::string& key,
                 const std::vector<std::string>& known);
// Reference checks shared by files and fields.
bool check_room_ref(Lint& lint, const Scope& s, const std::string& room);
bool check_item_ref(Lint& lint, const Scope& s, double id, const std::string& what);
bool check_info_ref(Lint& lint, const Scope& s, double id);
bool check_asset(Lint& lint, const Scope& s, const char* prefix, const std::string& name);
bool check_character(Lint& lint, const Scope& s, const std::string& named);
void note_node_ref(Lint& lint, const Scope& s, const std::string& node);
bool color_text(const std::string& text);
const Tree& db_item(const Lint& lint, double id);

// --- files ---
void check_database(Lint& lint);
void check_room(Lint& lint, const std::string& room, const ContentFile& f);
void check_dialog(Lint& lint, const std::string& name, const ContentFile& f);
void check_graphs(Lint& lint);

}  // namespace gloam::lint
