// The two keyword tables. Every keyword and key of the languages has a row from the start, so
// tools can tell content typos from keywords whose subsystem is simply not installed; the
// handler of a row arrives when its owner registers it at start-up.
#include <cmath>
#include <map>

#include "platform/log.h"
#include "script/script_internal.h"

namespace gloam {
namespace {

// Builds one map per language from a fixed row table, with null handlers that registration later
// fills in. A lookup gives null both for a word that has no entry and for an entry whose handler
// has not arrived; the known checks look only at whether the entry exists. The keyword lists are
// read from the rows and not from the maps, so a word registered without a row counts as known but
// is not listed. The number helpers at the end keep rounding error out of comparisons and indexes.
struct Row {
  const char* keyword;
  const char* meaning;  // what the statement does, and when it stops the run
};

// ORDER: the statement keywords as content writes them; owners in the comment column.
constexpr Row STATEMENT_ROWS[] = {
    {"if", "tests a condition; stops the run when it fails (script)"},
    {"wait", "pauses; the rest runs later; always stops (script)"},
    {"timer", "starts the countdown timer (script)"},
    {"room", "goes to another room (rooms)"},
    {"room.loaded", "marks the room as loaded (script)"},
    {"game", "new game, continue, settings room, exit (frontend)"},
    {"setting", "volume, full screen, screen size, save settings (frontend)"},
    {"sound", "plays or stops sounds and music (scene)"},
    {"background", "changes the running instance's picture (scene)"},
    {"nav", "turns the navigation arrows on or off (scene)"},
    {"mouse", "sets the cursor shape (scene)"},
    {"obj.create", "creates an object (scene)"},
    {"obj", "changes or deletes an object (scene)"},
    {"fase", "sets a phase flag (scene)"},
    {"var", "sets a story variable (scene)"},
    {"view", "jumps or moves the view; view=goto always stops (scene)"},
    {"player", "moves or changes the player marker (scene)"},
    {"enemy", "clears an enemy trigger (inventory)"},
    {"haptic", "accepted and does nothing (scene)"},
    {"FX", "starts a screen effect; stops when statements follow (fx)"},
    {"light", "turns the room light on or off (fx)"},
    {"flashlight", "switches the beam or shows the lit room's text (fx)"},
    {"shader", "turns a post-processing shader on or off (fx)"},
    {"dialog", "loads and shows dialogs, sets dialog options (dialog)"},
    {"chat", "jumps the open dialog to a node (dialog)"},
    {"char", "changes a character's mood, sprite or fade; a fade with a rest stops (dialog)"},
    {"item", "shows an item text, adds or removes items and tools (inventory)"},
    {"menu", "drives the inventory screen; menu=hints offers a hint (inventory, hints)"},
    {"fusion.fast", "combines two items without the inventory screen (inventory)"},
    {"ads", "shows an advert and sets an alarm of the running instance (hints)"},
};

// ORDER: the condition keys; script/conditions.cpp tests them all but "char" (dialog).
constexpr Row CONDITION_ROWS[] = {
    {"ROOM.visited", "the room was visited before; decides the whole condition"},
    {"obj", "a property of an object found by reference"},
    {"player", "the player marker's sprite"},
    {"char", "a stage character's mood; a comparison decides the whole condition"},
    {"image.index", "the evaluating instance's frame, cut to a whole number"},
    {"visible", "the evaluating instance's visibility"},
    {"item.hold", "the id of the held item"},
    {"fase", "a phase flag is set"},
    {"var", "a story variable's value"},
};

// std::less<> lets find take a string_view directly, without building a std::string for each
// lookup.
template <class Handler>
using Table = std::map<std::string, Handler, std::less<>>;

template <class Handler, size_t N>
Table<Handler> seeded(const Row (&rows)[N]) {
  Table<Handler> t;
  // The null handler marks the keyword as known but not yet handled. emplace keeps the first entry
  // if a keyword stood in the rows twice.
  for (const Row& r : rows) t.emplace(r.keyword, nullptr);
  return t;
}

Table<StatementHandler>& statements() {
  // Built at the first call, so registration finds a seeded table whatever order the program's
  // start-up runs in. The reference leads to the one shared map.
  static Table<StatementHandler> t = seeded<StatementHandler>(STATEMENT_ROWS);
  return t;
}

Table<ConditionHandler>& conditions() {
  static Table<ConditionHandler> t = seeded<ConditionHandler>(CONDITION_ROWS);
  return t;
}

template <class Handler>
Handler lookup(const Table<Handler>& t, std::string_view key) {
  auto it = t.find(key);
  return it == t.end() ? nullptr : it->second;
}

}  // namespace

void register_statement(std::string keyword, StatementHandler h) {
  // Overwrites the null or earlier handler. A keyword without a row gets a new entry here, and
  // statement_known accepts it from then on.
  statements()[std::move(keyword)] = h;
}

void register_condition(std::string key, ConditionHandler h) {
  // Same rule as for statements: an existing entry is replaced and a missing one is added.
  conditions()[std::move(key)] = h;
}

bool statement_known(std::string_view keyword) {
  return statements().find(keyword) != statements().end();
}

bool condition_known(std::string_view key) {
  return conditions().find(key) != conditions().end();
}

std::vector<std::string> statement_keywords() {
  std::vector<std::string> out;
  // Read from the rows because the map would give the keywords in sorted order instead of table
  // order.
  for (const Row& r : STATEMENT_ROWS) out.emplace_back(r.keyword);
  return out;
}

std::vector<std::string> condition_keys() {
  std::vector<std::string> out;
  for (const Row& r : CONDITION_ROWS) out.emplace_back(r.keyword);
  return out;
}

bool statement_handled(std::string_view keyword) {
  // False for an unknown keyword as well as for a known one that still has its null handler.
  return lookup(statements(), keyword) != nullptr;
}

namespace script {

StatementHandler statement_handler(std::string_view keyword) {
  return lookup(statements(), keyword);
}

ConditionHandler condition_handler(std::string_view key) {
  return lookup(conditions(), key);
}

bool nearly_equal(double a, double b) {
  // The tolerance is absolute, whatever the size of the numbers. A NaN on either side gives false,
  // and so do two equal infinities, because their difference is NaN.
  return std::fabs(a - b) <= EPSILON;
}

double cut_to_whole(double v) {
  double nearest = std::round(v);
  // The nearest whole number is tried first, because trunc alone would turn 2.9999999 into 2.
  // Otherwise the cut goes toward zero: -2.7 rounds to -3, is not close to it, and becomes -2.
  if (nearly_equal(v, nearest)) return nearest;
  return std::trunc(v);
}

int flag_index(double v) {
  // Turns away NaN and infinities before any rounding.
  if (!std::isfinite(v)) return -1;
  double i = cut_to_whole(v);
  // The range is tested on the double, since converting one that does not fit an int is undefined.
  // The test comes after the cut, so 100.9 gives 100 and -0.5 gives 0, while 101 gives -1.
  return (i >= 0 && i <= 100) ? static_cast<int>(i) : -1;
}

std::string clip_for_log(std::string_view text) {
  return platform::log_clip(text, LOG_TEXT_MAX);
}

}  // namespace script
}  // namespace gloam
