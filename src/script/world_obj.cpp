// "obj.create", "obj" and "background": creating, changing and deleting room objects.
#include <string>

#include "content/tree.h"
#include "content/value.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "scene/scene.h"
#include "scene/scene_services.h"
#include "script/hotspot_fields.h"
#include "script/script_internal.h"
#include "script/world_commands.h"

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

using ObjAction = void (*)(rt::Instance& o, const Statement& st);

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
  o.image_blend = html_color(Value(st.field(2)));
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

// One row per action: its word, the fields it needs after the reference and the action, and
// its handler.
struct ObjActionRow {
  const char* action;
  size_t needs;
  ObjAction run;
};
constexpr ObjActionRow OBJ_ACTIONS[] = {
    {"image.index", 1, obj_image_index},
    {"image.speed", 1, obj_image_speed},
    {"image.blend", 1, obj_image_blend},
    {"z", 1, obj_z},
    {"visible", 1, obj_visible},
    {"pos", 2, obj_pos},
    {"rotate", 1, obj_rotate},
    {"move", 2, obj_move},
    {"var", 1, obj_var},
    {"var+", 1, obj_var_plus},
    {"var-", 1, obj_var_minus},
    {"delete", 0, obj_delete},
};

bool cmd_obj(Statement& st) {
  rt::Instance* o = find_object(st.self, st.field(0));
  if (!o) return true;
  for (const ObjActionRow& row : OBJ_ACTIONS) {
    if (st.field(1) != row.action) continue;
    if (!st.has(1 + row.needs)) {
      platform::log_line("obj: [" + st.params + "] lacks a field, ignored");
      return true;
    }
    row.run(*o, st);
    return true;
  }
  return true;
}

// Created objects keep their kind's defaults, except the sprite and the id the statement names.
bool cmd_obj_create(Statement& st) {
  const std::string& kind = st.field(0);
  const rt::Kind* k = creatable_kind(kind) ? rt::find_kind(kind) : nullptr;
  if (!k) {
    platform::log_line("obj.create: invalid object type [" + kind + "]");
    return true;
  }
  rt::Instance* inst = rt::world().create(k, st.number(1, 0), st.number(2, 0));
  if (!inst) return true;
  inst->sprite_index = scene::sprite_named("spr_" + st.field(3));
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
  const int picture = scene::picture_named("bg_" + st.params);
  if (picture < 0)
    platform::log_line("background: no picture [bg_" + script::clip_for_log(st.params) +
                       "], none shown");
  if (auto* h = dynamic_cast<OBJECT*>(st.self)) h->background = picture;
  return true;
}

}  // namespace

void install_world_obj_commands() {
  register_statement("obj", cmd_obj);
  register_statement("obj.create", cmd_obj_create);
  register_statement("background", cmd_background);
}

}  // namespace gloam
