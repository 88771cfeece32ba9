// "view" and "player": moving the view and the player marker.
#include <string>

#include "content/value.h"
#include "controller/state.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "scene/scene_services.h"
#include "script/parse.h"
#include "script/script_internal.h"
#include "script/world_commands.h"

namespace gloam {

namespace {

constexpr double PLAYER_AWAY = -100000;  // far outside every view

rt::Instance* player_marker() {
  const rt::Kind* k = rt::find_kind("oPlayer");
  if (!k) return nullptr;
  auto all = rt::world().instances(k);
  return all.empty() ? nullptr : all.front();
}

void view_move(Statement& st) {
  rt::world().view_x = st.number(1, 0);
  rt::world().view_y = st.number(2, 0);
}

// The jump hides behind a fade-out: the built string starts the fade with the jump and the rest
// of this run as its continuation, run as this instance, and this run ends here.
bool view_goto(Statement& st) {
  const double seconds = (controller() ? controller()->FX_SPEED : R / 2.0) / R;
  std::string built = view_goto_text(seconds, st.field(1), st.field(2));
  const std::string rest = st.rest();
  if (!rest.empty()) built += ";" + rest;
  COMMAND(st.self, built);
  return false;
}

// Both actions drop the held item; an action the statement does not know does nothing at all.
bool cmd_view(Statement& st) {
  const std::string& action = st.field(0);
  if (action != "move" && action != "goto") return true;
  G().item_hold = -1;
  if (action == "move") view_move(st);
  if (action == "goto") return view_goto(st);
  return true;
}

void player_move(rt::Instance& p, const Statement& st) {
  p.x = st.number(1, p.x);
  p.y = st.number(2, p.y);
}
void player_reset(rt::Instance& p, const Statement&) {
  p.sprite_index = scene::sprite_named("spr_Quira_portrait");
  p.x = p.y = PLAYER_AWAY;
}
// A name that names no sprite leaves the marker without one.
void player_sprite(rt::Instance& p, const Statement& st) {
  p.sprite_index = scene::sprite_named("spr_" + st.field(1));
  if (p.sprite_index < 0)
    platform::log_line("player=sprite: no sprite [spr_" + script::clip_for_log(st.field(1)) +
                       "], the marker shows none");
}

struct PlayerActionRow {
  const char* action;
  void (*run)(rt::Instance& p, const Statement& st);
};
constexpr PlayerActionRow PLAYER_ACTIONS[] = {
    {"move", player_move}, {"reset", player_reset}, {"sprite", player_sprite}};

// Outside the play room there is no marker, and the statement does nothing.
bool cmd_player(Statement& st) {
  rt::Instance* p = player_marker();
  if (!p) return true;
  for (const PlayerActionRow& row : PLAYER_ACTIONS)
    if (st.field(0) == row.action) row.run(*p, st);
  return true;
}

}  // namespace

void install_world_view_commands() {
  register_statement("view", cmd_view);
  register_statement("player", cmd_player);
}

}  // namespace gloam
