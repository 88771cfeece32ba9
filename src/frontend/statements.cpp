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
#include "platform/log.h"
#include "rooms/rooms.h"
#include "runtime/world.h"
#include "script/script.h"
#include "script/table.h"

namespace gloam {
namespace {

constexpr double VOLUME_STEP = 0.1;
constexpr const char* PLAY_ROOM = "room_default";
constexpr const char* TITLE_ROOM = "room_title";

void game_new(Statement&) {
  if (!Game_saved()) return room_load(NEW_GAME_ROOM);
  controller()->DIALOG = rt::world().questions().ask(NEW_GAME_QUESTION);
}

void game_continue(Statement&) {
  if (Game_saved()) Game_load();
}

// The settings room is a step aside, not a place in the story: it remembers the room it was
// entered from (none from the title), and the saved game keeps naming that room.
std::string& settings_entered_from() {
  static std::string room;
  return room;
}

void game_setting(Statement&) {
  ControllerState* c = controller();
  const bool from_story =
      !is_null(c->ROOM) && c->ROOM.text() != SETTINGS_ROOM && rt::world().room() == PLAY_ROOM;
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

// "game=end,<text>[,<picture>]": the closing screen of an ending, with a database text, over
// black or the picture "bg_<picture>".
void game_end(Statement& st) {
  frontend::show_ending(st.number(1, -1), st.field(2));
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
  frontend::comfort_refresh();
}

void setting_volume_down(Statement&) {
  set_volume(G().VOLUME > 0 ? G().VOLUME - VOLUME_STEP : G().VOLUME);
  frontend::comfort_refresh();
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

// The game's and the settings' statements change the controller and the world; before both
// exist they do nothing.
template <void (*Run)(Statement& st)>
bool when_running(Statement& st) {
  if (controller() && rt::has_world()) Run(st);
  return true;
}

using namespace form;

// ORDER: as content writes them; the comfort settings' rows are the comfort table's own.
constexpr StatementRow STATEMENTS[] = {
    {"game",
     {1, 1, {W("new")}},
     when_running<game_new>,
     "starts a new game, asking first when a saved game exists"},
    {"game",
     {1, 1, {W("continue")}},
     when_running<game_continue>,
     "loads the saved game, when there is one"},
    {"game",
     {1, 1, {W("setting")}},
     when_running<game_setting>,
     "goes to the settings room, remembering the story room"},
    {"game",
     {1, 1, {W("back")}},
     when_running<game_back>,
     "leaves the settings room for where it was entered from"},
    {"game",
     {2, 3, {W("end"), F(K::InfoId, "text"), F(K::Picture, "picture")}},
     when_running<game_end>,
     "shows an ending's closing screen over black or a picture, then the title"},
    {"game", {1, 1, {W("exit")}}, when_running<game_exit>, "ends the game"},
    {"setting",
     {1, 1, {W("vol+")}},
     when_running<setting_volume_up>,
     "turns the volume up a tenth while below 1"},
    {"setting",
     {1, 1, {W("vol-")}},
     when_running<setting_volume_down>,
     "turns the volume down a tenth while above 0"},
    {"setting",
     {2, 2, {W("fullscreen"), ON_OFF}},
     when_running<setting_fullscreen>,
     "switches full screen on or off and applies it"},
    {"setting",
     {2, 2, {W("screen_size"), C("size", "1|2|3|4|5|6")}},
     when_running<setting_screen_size>,
     "sets the window size row 1 to 6 and applies it"},
    {"setting", {1, 1, {W("save")}}, when_running<setting_save>, "writes \"config.ini\""},
};

// The save may have gone since the question was asked; only a yes to this very question counts.
void answer_new_game(int id, int status) {
  ControllerState* c = controller();
  if (!c || c->DIALOG < 0 || id != c->DIALOG || status != 1) return;
  if (Game_saved() && !Game_save_remove())
    platform::log_line("new game: the folder [save] can't be removed");
  room_load(NEW_GAME_ROOM);
}

}  // namespace

namespace frontend {

void install_statements() {
  register_statements(STATEMENTS);
  register_statements(comfort_rows());
  add_question_hook(answer_new_game);
}

}  // namespace frontend
}  // namespace gloam
