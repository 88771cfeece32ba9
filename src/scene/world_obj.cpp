// "obj.create", "obj" and "background": creating, changing and deleting room objects.
#include <string>

#include "content/tree.h"
#include "content/value.h"
#include "controller/assets_named.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "scene/scene.h"
#include "scene/world_commands.h"
#include "script/hotspot_fields.h"
#include "script/script.h"
#include "script/table.h"

namespace gloam {

namespace {

// The hotspot variable of an instance: hotspots and action menus carry one.
double* var_field(rt::Instance& inst) {
  auto* h = dynamic_cast<HotspotFields*>(&inst);
  return h ? &h->VAR : nullptr;
}

// The controller is the one instance content may never make a second copy of.
bool creatable_kind(const std::string& kind) {
  return kind != "SYSTEM";
}

double a_of(const Statement& st) {
  return st.number(2, 0);
}
double b_of(const Statement& st) {
  return st.number(3, 0);
}

void obj_image_index(rt::Instance& o, const Statement& st) {
  o.image_index = a_of(st);
}
void obj_image_speed(rt::Instance& o, const Statement& st) {
  o.image_speed = a_of(st);
}
void obj_image_blend(rt::Instance& o, const Statement& st) {
  o.image_blend = html_color(Value(std::string(st.field(2))));
}
void obj_z(rt::Instance& o, const Statement& st) {
  o.depth = a_of(st);
}
void obj_visible(rt::Instance& o, const Statement& st) {
  o.visible = a_of(st) != 0;
}
// A jump: position and glide target together, so nothing glides back.
void obj_pos(rt::Instance& o, const Statement& st) {
  o.x = a_of(st);
  o.y = b_of(st);
  if (auto* h = dynamic_cast<OBJECT*>(&o)) {
    h->move_x = o.x;
    h->move_y = o.y;
  }
}
void obj_rotate(rt::Instance& o, const Statement& st) {
  if (auto* h = dynamic_cast<OBJECT*>(&o)) h->rotate = a_of(st);
}
void obj_move(rt::Instance& o, const Statement& st) {
  if (auto* h = dynamic_cast<OBJECT*>(&o)) {
    h->move_x = a_of(st);
    h->move_y = b_of(st);
  }
}
void obj_var(rt::Instance& o, const Statement& st) {
  if (double* v = var_field(o)) *v = a_of(st);
}
void obj_var_plus(rt::Instance& o, const Statement& st) {
  if (double* v = var_field(o)) *v += a_of(st);
}
void obj_var_minus(rt::Instance& o, const Statement& st) {
  if (double* v = var_field(o)) *v -= a_of(st);
}
// The persistent controller carries the whole game from step to step (and every continuation
// runs as it once its caller is gone): content may delete hotspots, never the controller.
void obj_delete(rt::Instance& o, const Statement& st) {
  if (o.persistent) {
    platform::log_line("obj: [" + script::clip_for_log(st.params) +
                       "] would delete the controller, ignored");
    return;
  }
  rt::world().destroy(&o);
}

// "obj=ref,action,...": the object first (a reference that finds nothing does nothing), then the
// fields the action's row needs.
template <void (*Run)(rt::Instance& o, const Statement& st)>
bool on_object(Statement& st) {
  rt::Instance* o = find_object(st.self, st.field(0));
  if (!o) return true;
  if (st.form && !st.has(static_cast<size_t>(st.form->required - 1))) {
    platform::log_line("obj: [" + std::string(st.params) + "] lacks a field, ignored");
    return true;
  }
  Run(*o, st);
  return true;
}

// Created objects keep their kind's defaults, except the sprite and the id the statement names.
bool cmd_obj_create(Statement& st) {
  const std::string kind(st.field(0));
  const rt::Kind* k = creatable_kind(kind) ? rt::find_kind(kind) : nullptr;
  if (!k) {
    platform::log_line("obj.create: invalid object type [" + kind + "]");
    return true;
  }
  rt::Instance* inst = rt::world().create(k, st.number(1, 0), st.number(2, 0));
  if (!inst) return true;
  inst->sprite_index = sprite_named("spr_" + std::string(st.field(3)));
  if (inst->sprite_index < 0 && !st.field(3).empty())
    platform::log_line("obj.create: no sprite [spr_" + script::clip_for_log(st.field(3)) +
                       "], the object shows none");
  auto* h = dynamic_cast<OBJECT*>(inst);
  if (h && st.has(4)) h->ID = st.field(4);
  return true;
}

// Only the kinds that draw `background` show the change; a name that names no picture leaves
// none.
bool cmd_background(Statement& st) {
  const int picture = picture_named("bg_" + std::string(st.params));
  if (picture < 0)
    platform::log_line("background: no picture [bg_" + script::clip_for_log(st.params) +
                       "], none shown");
  if (auto* h = dynamic_cast<OBJECT*>(st.self)) h->background = picture;
  return true;
}

using namespace form;

// ORDER: as content writes them.
constexpr StatementRow STATEMENTS[] = {
    {"obj.create",
     {4,
      5,
      {F(K::Kind, "kind"), F(K::Number, "x"), F(K::Number, "y"), F(K::Sprite, "sprite"),
       F(K::Any, "id")}},
     cmd_obj_create,
     "creates an object of a kind, with a sprite and an id"},
    {"obj",
     {3, 3, {OBJ, W("image.index"), F(K::Number, "frame")}},
     on_object<obj_image_index>,
     "jumps to a frame; the animation goes on from it"},
    {"obj",
     {3, 3, {OBJ, W("image.speed"), F(K::Number, "speed")}},
     on_object<obj_image_speed>,
     "sets the animation speed in frames per step"},
    {"obj",
     {3, 3, {OBJ, W("image.blend"), F(K::Color, "colour")}},
     on_object<obj_image_blend>,
     "sets the blend colour"},
    {"obj",
     {3, 3, {OBJ, W("z"), F(K::Number, "depth")}},
     on_object<obj_z>,
     "sets the depth, which is part of the identity"},
    {"obj",
     {3, 3, {OBJ, W("visible"), F(K::Number, "visible")}},
     on_object<obj_visible>,
     "shows (not 0) or hides (0) the object"},
    {"obj",
     {4, 4, {OBJ, W("pos"), F(K::Number, "x"), F(K::Number, "y")}},
     on_object<obj_pos>,
     "jumps to a position without gliding"},
    {"obj",
     {3, 3, {OBJ, W("rotate"), F(K::Number, "degrees")}},
     on_object<obj_rotate>,
     "sets the angle the object turns toward"},
    {"obj",
     {4, 4, {OBJ, W("move"), F(K::Number, "x"), F(K::Number, "y")}},
     on_object<obj_move>,
     "sets the point the object glides toward"},
    {"obj",
     {3, 3, {OBJ, W("var"), F(K::Number, "value")}},
     on_object<obj_var>,
     "sets the object's own variable"},
    {"obj",
     {3, 3, {OBJ, W("var+"), F(K::Number, "value")}},
     on_object<obj_var_plus>,
     "adds to the object's own variable"},
    {"obj",
     {3, 3, {OBJ, W("var-"), F(K::Number, "value")}},
     on_object<obj_var_minus>,
     "subtracts from the object's own variable"},
    {"obj",
     {2, 2, {OBJ, W("delete")}},
     on_object<obj_delete>,
     "destroys the object (never the controller)"},
    {"background",
     {1, 1, {F(K::Picture, "picture")}, FieldSplit::Whole},
     cmd_background,
     "changes the running instance's picture"},
};

}  // namespace

void install_world_obj_commands() {
  register_statements(STATEMENTS);
}

}  // namespace gloam
