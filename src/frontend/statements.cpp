// The `game` statement (new game, continue, the settings room, exit) and the `setting` statement
// (volume, full screen, screen size, save), with the answer to the new-game question.
#include <algorithm>
#include <cmath>
#include <string>

#include "controller/hooks.h"
#include "controller/state.h"
#include "frontend/ending.h"
#include "frontend/frontend.h"
#include "frontend/frontend_internal.h"
#include "platform/files.h"
#include "platform/log.h"
#include "rooms/rooms.h"
#include "runtime/world.h"
#include "script/script.h"

namespace gloam {
namespace {

constexpr double VOLUME_STEP = 0.1;
constexpr const char* PLAY_ROOM = "room_default";
constexpr const char* TITLE_ROOM = "room_title";

bool saved_game_exists() {
  return Game_saved();
}

void game_new(Statement&) {
  if (!saved_game_exists()) return room_load(NEW_GAME_ROOM);
  controller()->DIALOG = rt::world().questions().ask(NEW_GAME_QUESTION);
}

void game_continue(Statement&) {
  if (saved_game_exists()) Game_load();
}

// The settings room is a step aside, not a place in the story: it remembers the room it was
// entered from (none from the title), and the saved game keeps naming that room.
std::string& settings_entered_from() {
  static std::string room;
  return room;
}

void game_setting(Statement&) {
  ControllerState* c = controller();
  const bool from_story = !is_null(c->ROOM) && c->ROOM.text() != SETTINGS_ROOM &&
                          rt::world().room() == PLAY_ROOM;
  if (from_story) settings_entered_from() = c->ROOM.text();
  if (!from_story && (is_null(c->ROOM) || c->ROOM.text() != SETTINGS_ROOM))
    settings_entered_from().clear();
  const std::string back = settings_entered_from();
  room_load(SETTINGS_ROOM);
  if (from_story) Game_save(back);
}

// Out of the settings room: to the story room it was entered from, or to the title.
void game_back(Statement&) {
  const std::string room = settings_entered_from();
  settings_entered_from().clear();
  if (!room.empty()) return room_load(room);
  if (platform::Audio* a = rt::world().services().audio) a->stop_all();
  rt::world().room_goto(TITLE_ROOM);
}

// "game=end,<text>": the closing screen of an ending, with a database text.
void game_end(Statement& st) {
  frontend::show_ending(st.number(1, -1));
}

// A player's exit: the settings and saves on disk were written when they changed.
void game_exit(Statement&) {
  rt::world().end_game(0);
}

// Tenths are kept exact, so ten steps up from 0 land on 1 and the "below 1" test then holds.
void set_volume(double v) {
  G().VOLUME = std::clamp(std::round(v * 10) / 10, 0.0, 1.0);
  if (platform::Audio* a = rt::world().services().audio) a->set_master_gain(G().VOLUME);
}

void setting_volume_up(Statement&) {
  set_volume(G().VOLUME < 1 ? G().VOLUME + VOLUME_STEP : G().VOLUME);
}

void setting_volume_down(Statement&) {
  set_volume(G().VOLUME > 0 ? G().VOLUME - VOLUME_STEP : G().VOLUME);
}

void setting_fullscreen(Statement& st) {
  controller()->config_screen_full = st.number(1, 0) != 0 ? 1 : 0;
  frontend::rebuild_and_apply();
}

// Kept as given: a size outside 1..6 applies 1280 × 720 and disables no size button.
void setting_screen_size(Statement& st) {
  const double size = st.number(1, 1);
  controller()->config_screen_size = std::isfinite(size) ? size : 1;
  frontend::rebuild_and_apply();
}

void setting_save(Statement&) {
  config_save();
}

struct SubStatement {
  const char* name;
  void (*run)(Statement& st);
};

// game=<what>
constexpr SubStatement GAME_STATEMENTS[] = {
    {"new", game_new},            // new game, asking first when a saved game exists
    {"continue", game_continue},  // the saved game, when there is one
    {"setting", game_setting},    // the story room "reality"
    {"back", game_back},          // out of "reality": where it was entered from
    {"end", game_end},            // an ending's closing screen, then the title
    {"exit", game_exit},          // ends the game
};

// setting=<what>[,<value>]
constexpr SubStatement SETTING_STATEMENTS[] = {
    {"vol+", setting_volume_up},           // volume up a tenth while below 1
    {"vol-", setting_volume_down},         // volume down a tenth while above 0
    {"fullscreen", setting_fullscreen},    // full screen 0 or 1, buttons rebuilt, applied
    {"screen_size", setting_screen_size},  // size row 1..6, buttons rebuilt, applied
    {"save", setting_save},                // writes "config.ini"
};

template <size_t N>
void dispatch(const SubStatement (&table)[N], Statement& st) {
  if (!controller() || !rt::has_world()) return;
  for (const SubStatement& row : table)
    if (st.field(0) == row.name) return row.run(st);
}

bool cmd_game(Statement& st) {
  dispatch(GAME_STATEMENTS, st);
  return true;
}

bool cmd_setting(Statement& st) {
  dispatch(SETTING_STATEMENTS, st);
  return true;
}

// The save may have gone since the question was asked; only a yes to this very question counts.
void answer_new_game(int id, int status) {
  ControllerState* c = controller();
  if (!c || c->DIALOG < 0 || id != c->DIALOG || status != 1) return;
  if (saved_game_exists() && !platform::remove_tree(SAVE_DIR))
    platform::log_line("new game: the folder [save] can't be removed");
  room_load(NEW_GAME_ROOM);
}

}  // namespace

namespace frontend {

void install_statements() {
  register_statement("game", cmd_game);
  register_statement("setting", cmd_setting);
  add_question_hook(answer_new_game);
}

}  // namespace frontend
}  // namespace gloam
