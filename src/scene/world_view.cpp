// "view" and "player": moving the view and the player marker, and the condition on its sprite.
#include <string>

#include "content/value.h"
#include "controller/assets_named.h"
#include "controller/state.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "scene/world_commands.h"
#include "script/parse.h"
#include "script/script.h"
#include "script/table.h"

namespace gloam {

namespace {

constexpr double PLAYER_AWAY = -100000;  // far outside every view

rt::Instance* player_marker() {
  const rt::Kind* k = rt::find_kind("oPlayer");
  if (!k) return nullptr;
  auto all = rt::world().instances(k);
  return all.empty() ? nullptr : all.front();
}

// Both actions drop the held item; an action the statement does not know does nothing at all.
bool view_move(Statement& st) {
  G().item_hold = -1;
  rt::world().view_x = st.number(1, 0);
  rt::world().view_y = st.number(2, 0);
  return true;
}

// The jump hides behind a fade-out: the built string starts the fade with the jump and the rest
// of this run as its continuation, run as this instance, and this run ends here.
bool view_goto(Statement& st) {
  G().item_hold = -1;
  const double seconds = (controller() ? controller()->FX_SPEED : R / 2.0) / R;
  std::string built = view_goto_text(seconds, st.field(1), st.field(2));
  const std::string rest = st.rest();
  if (!rest.empty()) built += ";" + rest;
  COMMAND(st.self, built);
  return false;
}

void player_move(rt::Instance& p, const Statement& st) {
  p.x = st.number(1, p.x);
  p.y = st.number(2, p.y);
}
void player_reset(rt::Instance& p, const Statement&) {
  p.sprite_index = sprite_named("spr_Quira_portrait");
  p.x = p.y = PLAYER_AWAY;
}
// A name that names no sprite leaves the marker without one.
void player_sprite(rt::Instance& p, const Statement& st) {
  p.sprite_index = sprite_named("spr_" + std::string(st.field(1)));
  if (p.sprite_index < 0)
    platform::log_line("player=sprite: no sprite [spr_" + script::clip_for_log(st.field(1)) +
                       "], the marker shows none");
}

// "player=sprite,name": holds while the marker shows that sprite; without a marker there is no
// sprite to match.
CondResult cond_player_sprite(Condition& c) {
  const rt::Instance* p = rt::has_world() ? player_marker() : nullptr;
  if (!p) return CondResult::Fail;
  const bool shown = p->sprite_index == sprite_named("spr_" + std::string(c.field(1)));
  return shown ? CondResult::Pass : CondResult::Fail;
}

// Outside the play room there is no marker, and the statement does nothing.
template <void (*Run)(rt::Instance& p, const Statement& st)>
bool on_marker(Statement& st) {
  if (rt::Instance* p = player_marker()) Run(*p, st);
  return true;
}

using namespace form;

// ORDER: as content writes them.
constexpr StatementRow STATEMENTS[] = {
    {"view",
     {3, 3, {W("goto"), F(K::Number, "x"), F(K::Number, "y")}},
     view_goto,
     "fades out, jumps the view and fades in; the rest runs after; always stops"},
    {"view",
     {3, 3, {W("move"), F(K::Number, "x"), F(K::Number, "y")}},
     view_move,
     "jumps the view at once"},
    {"player",
     {3, 3, {W("move"), F(K::Number, "x"), F(K::Number, "y")}},
     on_marker<player_move>,
     "moves the player marker"},
    {"player",
     {1, 1, {W("reset")}},
     on_marker<player_reset>,
     "gives the marker its portrait and puts it out of every view"},
    {"player",
     {2, 2, {W("sprite"), F(K::Sprite, "sprite")}},
     on_marker<player_sprite>,
     "changes the marker's sprite"},
};

constexpr ConditionRow CONDITIONS[] = {
    {"player",
     {2, 2, {W("sprite"), F(K::Sprite, "sprite")}},
     cond_player_sprite,
     "the player marker's sprite; fails when the room has no marker"},
};

}  // namespace

void install_world_view_commands() {
  register_statements(STATEMENTS);
  register_conditions(CONDITIONS);
}

}  // namespace gloam
