// TRIGGER: the condition language. A condition holds when every statement holds, in order; a few
// keys decide the whole condition when they are reached. Statements without "=" (a doubled or
// trailing ";", a bare word) test nothing, the same as an unknown key.

#include "controller/held_item.h"
#include "controller/state.h"
#include "runtime/world.h"
#include "script/hotspot_fields.h"
#include "script/program.h"
#include "script/script_internal.h"
#include "script/table.h"

namespace gloam {
namespace {

CondResult pass_if(bool ok) {
  return ok ? CondResult::Pass : CondResult::Fail;
}
CondResult decide(bool ok) {
  return ok ? CondResult::Decide_true : CondResult::Decide_false;
}

// "ROOM.visited=n": the first visit (0) or a revisit (1) decides the whole condition.
CondResult cond_ROOM_visited(Condition& c) {
  ControllerState* s = controller();
  return decide(s && script::nearly_equal(c.number(0), s->ROOM_VISITED));
}

double var_of(const rt::Instance& inst) {
  auto* h = dynamic_cast<const HotspotFields*>(&inst);
  return h ? h->VAR : 0;
}

// "obj=ref,property,value": an object that is not found fails whatever the property; a property
// that conditions do not test passes when the object exists.
template <CondResult (*Test)(const rt::Instance& o, double v)>
CondResult on_object(Condition& c) {
  const rt::Instance* o = find_object(c.self, c.field(0));
  if (!o) return CondResult::Fail;
  return Test(*o, c.number(2));
}

// Unlike the bare "image.index" key, the frame is compared as it is, fraction included.
CondResult obj_image_index(const rt::Instance& o, double v) {
  return pass_if(script::nearly_equal(o.image_index, v));
}
CondResult obj_visible(const rt::Instance& o, double v) {
  return pass_if(script::nearly_equal(o.visible ? 1 : 0, v));
}
CondResult obj_var(const rt::Instance& o, double v) {
  return pass_if(script::nearly_equal(var_of(o), v));
}
CondResult obj_untested(const rt::Instance&, double) {
  return CondResult::Pass;
}

// "image.index=n": the evaluating instance's frame cut to a whole number.
CondResult cond_image_index(Condition& c) {
  if (!c.self) return CondResult::Fail;
  return pass_if(script::nearly_equal(script::cut_to_whole(c.self->image_index), c.number(0)));
}

CondResult cond_visible(Condition& c) {
  if (!c.self) return CondResult::Fail;
  return pass_if(script::nearly_equal(c.self->visible ? 1 : 0, c.number(0)));
}

// "item.hold=id": nothing held fails.
CondResult cond_item_hold(Condition& c) {
  if (hand_empty()) return CondResult::Fail;
  return pass_if(script::nearly_equal(held_item_id(), c.number(0)));
}

// "fase=i": flags outside 0..100 were never written and read 0.
CondResult cond_fase(Condition& c) {
  int i = script::flag_index(c.number(0));
  return pass_if(i >= 0 && G().FASE[i] != 0);
}

CondResult cond_var(Condition& c) {
  int i = script::flag_index(c.number(0));
  double v = i >= 0 ? G().VARIABLE[i] : 0;
  return pass_if(script::nearly_equal(v, c.number(1)));
}

using namespace form;

// ORDER: as the language lists the keys; "char" is the dialog's.
constexpr ConditionRow CONDITIONS[] = {
    {"ROOM.visited",
     {1, 1, {ON_OFF}},
     cond_ROOM_visited,
     "the room was visited before (1) or not (0); decides the whole condition"},
    {"obj",
     {3, 3, {OBJ, W("image.index"), F(K::Number, "frame")}},
     on_object<obj_image_index>,
     "an object's frame, fraction included; fails when no object is found"},
    {"obj",
     {3, 3, {OBJ, W("visible"), F(K::Number, "visible")}},
     on_object<obj_visible>,
     "an object's visibility; fails when no object is found"},
    {"obj",
     {3, 3, {OBJ, W("var"), F(K::Number, "value")}},
     on_object<obj_var>,
     "an object's own variable; fails when no object is found"},
    {"obj",
     {2, 2, {OBJ, OTHER}},
     on_object<obj_untested>,
     "any other property tests nothing, but the object must exist"},
    {"image.index",
     {1, 1, {F(K::Number, "frame")}},
     cond_image_index,
     "the evaluating instance's frame, cut to a whole number"},
    {"visible", {1, 1, {ON_OFF}}, cond_visible, "the evaluating instance's visibility"},
    {"item.hold",
     {1, 1, {F(K::Item, "item")}},
     cond_item_hold,
     "the id of the held item; fails when nothing is held"},
    {"fase", {1, 1, {F(K::Flag, "index")}}, cond_fase, "a phase flag is set"},
    {"var",
     {2, 2, {F(K::Flag, "index"), F(K::Number, "value")}},
     cond_var,
     "a story variable's value"},
};

}  // namespace

int TRIGGER(rt::Instance* self, const std::string& condition) {
  if (condition.find('=') == std::string::npos) return 1;  // the empty condition included
  const script::ProgramRef program = script::condition_program(condition);
  if (!self) self = controller();
  Condition c;
  c.self = self;
  // Statements without "=" and unknown keys pass.
  for (const script::Piece& piece : program->pieces) {
    if (!piece.has_equals) continue;
    const ConditionRow* row = script::row_of_condition(*program, piece);
    if (!row || !row->run) continue;
    c.keyword = piece.keyword;
    c.params = piece.params;
    c.fields = program->fields_of(piece);
    c.numbers = program->numbers_of(piece);
    c.form = &row->form;
    switch (row->run(c)) {
      case CondResult::Fail:
      case CondResult::Decide_false:
        return 0;
      case CondResult::Decide_true:
        return 1;
      case CondResult::Pass:
        break;
    }
  }
  return 1;
}

int TRIGGER(rt::Instance* self, const Value& condition) {
  if (is_null(condition)) return 1;
  return TRIGGER(self, condition.text());
}

rt::Instance* find_object(rt::Instance* self, std::string_view ref) {
  if (ref == "self") return self;
  // An empty reference names the first hotspot that has no id (its ID is "").
  if (!rt::has_world()) return nullptr;
  const rt::Kind* k = rt::find_kind("OBJECT");
  if (!k) return nullptr;
  for (rt::Instance* inst : rt::world().instances(k)) {
    auto* h = dynamic_cast<const HotspotFields*>(inst);
    if (h && (h->ID == ref || h->NAME == ref)) return inst;
  }
  return nullptr;
}

namespace script {
// The condition keys of the language; install_script registers them.
void register_condition_keys() {
  register_conditions(CONDITIONS);
}
}  // namespace script

}  // namespace gloam
