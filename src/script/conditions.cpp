// TRIGGER: the condition language. A condition holds when every statement holds, in order; a few
// keys decide the whole condition when they are reached. Statements without "=" (a doubled or
// trailing ";", a bare word) test nothing, the same as an unknown key.
#include <cmath>

#include "controller/state.h"
#include "runtime/world.h"
#include "script/hotspot_fields.h"
#include "script/script_internal.h"

namespace gloam {
namespace {

CharMoodReader g_char_mood = nullptr;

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

// "obj=ref,property,value": an object that is not found fails whatever the property.
CondResult cond_obj(Condition& c) {
  rt::Instance* o = find_object(c.self, c.field(0));
  if (!o) return CondResult::Fail;
  const std::string& prop = c.field(1);
  double v = c.number(2);
  // Unlike the bare "image.index" key, the frame is compared as it is, fraction included.
  if (prop == "image.index") return pass_if(script::nearly_equal(o->image_index, v));
  if (prop == "visible") return pass_if(script::nearly_equal(o->visible ? 1 : 0, v));
  if (prop == "var") return pass_if(script::nearly_equal(var_of(*o), v));
  return CondResult::Pass;
}

// The sprite of the room's player marker, false when the room has none.
bool player_sprite(int& sprite) {
  if (!rt::has_world()) return false;
  const rt::Kind* k = rt::find_kind("oPlayer");
  if (!k) return false;
  auto markers = rt::world().instances(k);
  if (markers.empty()) return false;
  sprite = markers.front()->sprite_index;
  return true;
}

int sprite_named(const std::string& name) {
  if (!rt::has_world() || !rt::world().services().assets) return -1;
  return rt::world().services().assets->sprite(name);
}

// "player=sprite,name": without a marker there is no sprite to match.
CondResult cond_player(Condition& c) {
  if (c.field(0) != "sprite") return CondResult::Pass;
  int sprite = -1;
  if (!player_sprite(sprite)) return CondResult::Fail;
  return pass_if(sprite == sprite_named("spr_" + c.field(1)));
}

struct MoodComparison {
  const char* word;
  bool (*holds)(double mood, double n);
};
constexpr MoodComparison MOOD_COMPARISONS[] = {
    {"is", [](double m, double n) { return script::nearly_equal(m, n); }},
    {">", [](double m, double n) { return m > n + script::EPSILON; }},
    {"<", [](double m, double n) { return m < n - script::EPSILON; }},
};

// "char=mood,i,comparison,n": decides the whole condition. With no open dialog, or no character
// in slot i, there is no mood to compare and the condition fails.
CondResult cond_char(Condition& c) {
  if (c.field(0) != "mood") return CondResult::Pass;
  for (const MoodComparison& m : MOOD_COMPARISONS) {
    if (c.field(2) != m.word) continue;
    double mood = 0;
    double slot = script::cut_to_whole(c.number(1));
    bool found = g_char_mood && slot >= 1 && slot <= 3 && g_char_mood(static_cast<int>(slot), mood);
    return decide(found && m.holds(mood, c.number(3)));
  }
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
  int slot = G().item_hold;
  if (slot < 0 || slot >= ITEM_SLOTS) return CondResult::Fail;
  const Value& id = G().ITEMS[slot][0];
  if (is_null(id)) return CondResult::Fail;
  return pass_if(script::nearly_equal(id.number(), c.number(0)));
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

struct ConditionRow {
  const char* key;
  ConditionHandler handler;
};
constexpr ConditionRow CONDITIONS[] = {
    {"ROOM.visited", cond_ROOM_visited},
    {"obj", cond_obj},
    {"player", cond_player},
    {"char", cond_char},
    {"image.index", cond_image_index},
    {"visible", cond_visible},
    {"item.hold", cond_item_hold},
    {"fase", cond_fase},
    {"var", cond_var},
};

// One statement's outcome; statements without "=" and unknown keys pass.
CondResult test_statement(rt::Instance* self, std::string_view piece) {
  const StatementParts parts = statement_parts(piece);
  if (!parts.has_equals) return CondResult::Pass;
  ConditionHandler h = script::condition_handler(parts.keyword);
  if (!h) return CondResult::Pass;
  Condition c;
  c.self = self;
  c.key.assign(parts.keyword);
  c.params.assign(parts.params);
  c.fields = script::split_fields(c.params);
  return h(c);
}

}  // namespace

const std::string& Condition::field(size_t i) const {
  static const std::string empty;
  return i < fields.size() ? fields[i] : empty;
}

double Condition::number(size_t i, double fallback) const {
  return i < fields.size() ? text_to_number(fields[i]) : fallback;
}

int TRIGGER(rt::Instance* self, const std::string& condition) {
  std::string_view text = condition;
  if (text.find('=') == std::string_view::npos) return 1;  // the empty condition included
  if (!self) self = controller();
  StatementCursor cursor(text);
  StatementPiece piece;
  while (cursor.next(piece)) {
    switch (test_statement(self, piece.text)) {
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

rt::Instance* find_object(rt::Instance* self, const std::string& ref) {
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

void set_char_mood_reader(CharMoodReader reader) {
  g_char_mood = reader;
}

namespace script {
// The condition keys of the language; install_script registers them.
void register_condition_keys() {
  for (const ConditionRow& r : CONDITIONS) register_condition(r.key, r.handler);
}
}  // namespace script

}  // namespace gloam
