// World commands on the controller and the global tables: nav, mouse, fase, var, haptic.
#include "scene/world_commands.h"

#include <cmath>
#include <string>

#include "content/value.h"
#include "controller/state.h"
#include "platform/log.h"
#include "script/script.h"
#include "script/table.h"

namespace gloam {

namespace {

// A flag index as written in a statement, or -1 (with a debug line) when it is not a whole number
// in 0..100: an index from content must never reach past the tables.
int flag_index(const Statement& st) {
  const std::string text(st.field(0));
  const double i = text_is_number(text) ? text_to_number(text) : -1;
  if (i >= 0 && i < FLAG_COUNT && std::floor(i) == i) return static_cast<int>(i);
  platform::log_line(std::string(st.keyword) + ": index [" + text + "] out of range, ignored");
  return -1;
}

bool cmd_nav(Statement& st) {
  if (controller()) controller()->NAV = st.number(0, 0);
  return true;
}

bool cmd_mouse(Statement& st) {
  if (controller()) controller()->image_index = st.number(0, 0);
  return true;
}

bool cmd_fase(Statement& st) {
  const int i = flag_index(st);
  if (i >= 0) G().FASE[i] = st.number(1, 0);
  return true;
}

bool cmd_var(Statement& st) {
  const int i = flag_index(st);
  if (i >= 0) G().VARIABLE[i] = st.number(1, 0);
  return true;
}

// Accepted so that content written for phones runs unchanged; the desktop has nothing to shake.
bool cmd_haptic(Statement&) {
  return true;
}

using namespace form;

// ORDER: as content writes them.
constexpr StatementRow STATEMENTS[] = {
    {"nav", {1, 1, {ON_OFF}}, cmd_nav, "turns the navigation arrows off (0) or on"},
    {"mouse", {1, 1, {F(K::Whole, "frame")}}, cmd_mouse, "sets the cursor's frame"},
    {"fase", {2, 2, {F(K::Flag, "index"), F(K::Number, "value")}}, cmd_fase, "sets a phase flag"},
    {"var", {2, 2, {F(K::Flag, "index"), F(K::Number, "value")}}, cmd_var, "sets a story variable"},
    {"haptic",
     {0, 1, {F(K::Any, "anything")}, FieldSplit::Whole},
     cmd_haptic,
     "accepted and does nothing"},
};

}  // namespace

void install_world_commands() {
  register_statements(STATEMENTS);
  install_world_sound_commands();
  install_world_obj_commands();
  install_world_view_commands();
}

}  // namespace gloam
