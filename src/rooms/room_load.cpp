// Entering a story room and populating the play room in two passes, one step apart.
#include <string>

#include "content/reader.h"
#include "content/tree.h"
#include "content/value.h"
#include "controller/fatal.h"
#include "controller/hooks.h"
#include "controller/state.h"
#include "platform/files.h"
#include "platform/log.h"
#include "rooms/rooms.h"
#include "rooms/rooms_internal.h"
#include "runtime/world.h"
#include "script/script.h"
#include "script/table.h"

namespace gloam {

namespace {

constexpr const char* PLAY_ROOM = "room_default";
constexpr int HINT_ROWS = 5;
constexpr double TITLE_CARD_STEPS = 3.0 * R;

// Set by room_load until the play room has started. Loading from inside a step (a press, an
// alarm, an effect's end) switches rooms at the end of that step, before alarm 0 fires; loading
// between steps (a replay script's "run") would let alarm 0 fire in the old room, so the first
// pass waits one more step for the room start.
bool g_play_room_pending = false;

void on_room_started() {
  g_play_room_pending = false;
}

// Only bound items pass from room to room; a dropped slot keeps its other columns.
void drop_unbound_items() {
  for (auto& slot : G().ITEMS)
    if (!is_null(slot[0]) && !is_true(slot[5])) slot[0] = -1;
}

void reset_selection(ControllerState& c) {
  c.item = -1;
  c.item_add = -1;
  G().item_hold = -1;
}

void destroy_room_instances() {
  rt::World& w = rt::world();
  for (rt::Instance* inst : w.instances())
    if (!inst->persistent) w.destroy(inst);
}

std::string room_command_of(const Tree& room) {
  const Value cmd = value_of(json_key(room, "command"));
  return is_null(cmd) ? "room.loaded=true" : cmd.text() + ";room.loaded=true";
}

void load_hints(ControllerState& c, const Tree& room) {
  c.HINTS.set(0, 0, 0);
  for (int n = 1; n <= HINT_ROWS; ++n) {
    c.HINTS.set(n, 1, "");
    c.HINTS.set(n, 2, "");
  }
  const Tree& hints = json_array(room, "hints");
  if (!hints.is_array()) return;
  for (int n = 1; n <= HINT_ROWS && n <= static_cast<int>(hints.size()); ++n) {
    const Tree& h = json_array_index(hints, n - 1);
    c.HINTS.set(n, 1, value_of(json_key(h, "ads")));
    c.HINTS.set(n, 2, value_of(json_key(h, "command")));
  }
}

void release_room_dialog(ControllerState& c) {
  c.ROOM_DIALOG = Tree(-1);
  c.ROOM_DIALOG_loaded = false;
}

void release_room_file(ControllerState& c) {
  c.json = Tree(-1);
  c.json_loaded = false;
}

// The room file's tree into `json`; false (after the fatal error) when it is unusable.
bool read_room_file(ControllerState& c, const std::string& name) {
  Tree tree;
  if (!JSON("rooms/" + name + ".r", tree)) {
    fatal_error("ERROR 31: Parser error");
    return false;
  }
  if (value_of(json_key(tree, "type")) != Value("ROOM")) {
    fatal_error("ERROR 35: Invalid ROOM");
    return false;
  }
  c.json = std::move(tree);
  c.json_loaded = true;
  return true;
}

void save_room_left(const ControllerState& c, const std::string& next) {
  if (is_null(c.ROOM) || rt::world().room() != PLAY_ROOM) return;
  Game_save_all(next);
}

// The title card: a name of several words shows its first word as title, its second as subtitle.
void start_title_card(ControllerState& c) {
  c.FX = "title";
  c.FX_step = c.FX_step_max = TITLE_CARD_STEPS;
  c.FX_command = c.ROOM_COMMAND.text();
  c.FX_text = c.ROOM_NAME.text();
  c.FX_text2 = "loading...";
  const auto words = explode(" ", c.FX_text);
  if (words.size() > 1) {
    c.FX_text = words[0];
    c.FX_text2 = words[1];
  }
}

void create_room_objects(const Tree& room) {
  const Tree& objs = json_array(room, "objs");
  if (!objs.is_array()) {
    if (!is_none(objs)) platform::log_line("room key [objs] is not a list, no objects created");
    return;
  }
  for (const Tree& entry : objs) create_object_entry(entry);
}

void first_pass(ControllerState& c) {
  if (g_play_room_pending) {  // waits once at most, whatever the room start does
    g_play_room_pending = false;
    c.alarm[0] = 1;
    return;
  }
  start_title_card(c);
  rt::world().create("oPlayer", -1000, -1000);
  if (c.json_loaded) create_room_objects(c.json);
  release_room_file(c);
  Game_room_load(c.ROOM.text());
  c.ROOM_LOADED = 1;
  c.alarm[0] = 1;
}

// The running effect (title card or revisit fade) ends with the room's command string.
void second_pass(ControllerState& c) {
  COMMAND(&c, "dialog=load," + c.ROOM.text());
  c.FX_command = c.ROOM_COMMAND.text();
}

// Saves the room left, then clears what belongs to it: the selection, unbound items, instances.
void leave_room(ControllerState& c, const std::string& next) {
  platform::make_dir(SAVE_DIR);
  save_room_left(c, next);
  reset_selection(c);
  drop_unbound_items();
  destroy_room_instances();
}

// The room's title, command and hints, and the per-room state reset for the new room.
void take_room_header(ControllerState& c) {
  c.ROOM_NAME = value_of(json_key(c.json, "name")).text();
  c.ROOM_COMMAND = room_command_of(c.json);
  c.ROOM_LOADED = 0;
  c.ROOM_VISITED = 0;
  release_room_dialog(c);
  load_hints(c, c.json);
}

}  // namespace

// A name that is not a plain file name ends the game as a missing room file would, before any
// save is written: a save naming it would make every later continue fail too.
void room_load(const std::string& name) {
  ControllerState* c = controller();
  if (!c) return;
  if (!content_name_safe(name)) {
    platform::log_line("room name [" + name + "] refused: not a plain name");
    fatal_error("ERROR 31: Parser error");
    return;
  }
  leave_room(*c, name);
  c->ROOM = name;
  platform::log_line("loading ROOM = " + name);
  if (!read_room_file(*c, name)) return;
  take_room_header(*c);
  const Value preload = value_of(json_key(c->json, "command.preload"));
  if (!is_null(preload)) COMMAND(c, preload.text());
  rt::world().room_goto(PLAY_ROOM);
  g_play_room_pending = true;
  c->alarm[0] = 1;
}

void room_objects() {
  ControllerState* c = controller();
  if (!c) return;
  if (c->ROOM_LOADED == 0)
    first_pass(*c);
  else
    second_pass(*c);
}

namespace {

// "room=<name>": the statements behind it run at once, before the new room is populated.
bool cmd_room(Statement& st) {
  room_load(std::string(st.field(0)));
  return true;
}

constexpr StatementRow STATEMENTS[] = {
    {"room",
     {1, 1, {form::F(FieldKind::Room, "room")}},
     cmd_room,
     "goes to another room; the statements behind it run at once"},
};

}  // namespace

void install_rooms() {
  add_create_hook(Game_save_recover);
  set_alarm_handler(0, room_objects);
  add_room_start_hook(on_room_started);
  register_statements(STATEMENTS);
}

}  // namespace gloam
