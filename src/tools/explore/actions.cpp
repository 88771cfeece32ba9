// The player's actions in the current state, read from what is on screen and in the content:
// answers and the advance of an open dialog; each hotspot and arrow pressed (and each entry of
// the action menu it opens); items from the wheel, held on the hotspots whose conditions ask for
// them, or used by their own command; the pairs the database says combine; a hint; the
// flashlight in a dark room; the gun on worms, the chained girl, chains and levers; keypads and
// signal panels keyed with the codes and patterns the content names (and one wrong entry);
// and waiting, while a countdown runs or worms crawl. Pairs that the database does not combine
// and items held on hotspots that do not test them change nothing and are left out.
#include <algorithm>

#include "app/replay/session.h"
#include "content/value.h"
#include "controller/held_item.h"
#include "controller/state.h"
#include "dialog/dialog.h"
#include "inventory/enemy.h"
#include "inventory/inventory.h"
#include "puzzles/puzzles.h"
#include "runtime/kinds.h"
#include "runtime/world.h"
#include "scene/scene.h"
#include "scene/scene_kinds.h"
#include "tools/explore/driver.h"

namespace gloam::explore {
namespace {

// The items screen's grid, in view coordinates (the inventory screen's layout).
constexpr double GRID_X = 390, GRID_Y = 640, SQUARE = 109, GRID_STEP = 119;

// A kind that is not registered gives an empty list, so callers can loop or test empty() without a
// null check.
std::vector<rt::Instance*> all(rt::World& w, const char* kind) {
  const rt::Kind* k = rt::find_kind(kind);
  return k ? w.instances(k) : std::vector<rt::Instance*>{};
}

// Actions keep ids instead of pointers and look the instance up here when they run, because it may
// have been destroyed since the action was listed. Callers must check for null.
rt::Instance* find(rt::World& w, rt::InstanceId id) {
  return w.get(id);
}

// An id without an entry, or with an empty name, reads as "item 7".
std::string item_name(const ContentFacts& f, double id) {
  auto it = f.items.find(static_cast<int>(id));
  return it != f.items.end() && !it->second.empty() ? it->second : "item " + number_to_text(id);
}

// Falls back from name to ID to kind. The last form uses the start position and not x and y, so
// the label stays the same while the object moves.
std::string label_of(const OBJECT& o) {
  if (!o.name.empty()) return o.name;
  if (!o.ID.empty()) return o.ID;
  return std::string(o.kind_name()) + " at " + number_to_text(o.xstart) + "," +
         number_to_text(o.ystart);
}

// Gives the first slot that holds the id, or -1. Slots whose first cell is no number are passed
// over.
int slot_of(double id) {
  for (int s = 0; s < ITEM_SLOTS; ++s)
    if (G().ITEMS[s][0].is_number() && G().ITEMS[s][0].number() == id) return s;
  return -1;
}

// Instances a press at a point reaches besides the target: every hotspot and dialog button.
std::vector<rt::Instance*> pressables(rt::World& w) {
  std::vector<rt::Instance*> out;
  for (rt::Instance* i : all(w, "OBJECT"))
    if (!i->is_a("oBackground")) out.push_back(i);
  return out;
}

bool press_kind(const OBJECT& o) {
  // Compared with the exact kind name. Keypads and water room panels are left to puzzle_actions,
  // which presses their keys instead.
  static const std::set<std::string> never = {"oBackground", "oFX", "oLight", "oKeypad",
                                              "oWaterRoomPanel"};
  if (never.count(std::string(o.kind_name()))) return false;
  // The phantom and the chained girl take no presses, but pointing at them in the flashlight
  // is what wakes them.
  if (o.is_a("oQuiraPhantom") || o.is_a("oQuiraChained")) return true;
  // A hotspot with no command, no else1 and no title1 is not offered as a press.
  return !o.command.empty() || !o.else1.empty() || !o.title1.empty();
}

// Looks for both spellings of the test: "item.hold=7" in plain text and "item.hold@7" in nested
// text, where "@" stands for "=".
bool wants_item(const OBJECT& o, double id) {
  const std::string n = number_to_text(id);
  for (const std::string* s : {&o.trigger, &o.command, &o.else1})
    if (s->find("item.hold=" + n) != std::string::npos ||
        s->find("item.hold@" + n) != std::string::npos)
      return true;
  return false;
}

bool draw_gun(Driver& d) {
  if (holding_gun()) return true;
  const int s = slot_of(ITEM_GUN);
  if (s < 0 || !d.wheel_to(s) || !d.line("click right")) return false;
  return d.step_while(
      [] {
        ControllerState* c = controller();
        return c && (c->single_tap == 0 || c->weapon_ready == 0);
      },
      400);
}

// Like draw_gun, but it takes any slot and waits for single_tap alone.
bool hold_item(Driver& d, int slot) {
  if (!d.wheel_to(slot) || !d.line("click right")) return false;
  return d.step_while(
      [] {
        ControllerState* c = controller();
        return c && c->single_tap == 0;
      },
      200);
}

bool click_square(Driver& d, int slot) {
  // Ten squares to a row, aimed at the middle of the square. Slot 12 is column 2, row 1: x is 390
  // + 238 + 54.5 = 682.5 and y is 640 + 119 + 54.5 = 813.5.
  const double x = GRID_X + GRID_STEP * (slot % 10) + SQUARE / 2;
  const double y = GRID_Y + GRID_STEP * (slot / 10) + SQUARE / 2;
  return d.line("mouse " + number_to_text(x) + " " + number_to_text(y)) && d.step() &&
         d.line("click") && d.step(2);
}

bool click_button(Driver& d, const std::string& label) {
  rt::World& w = d.session().world();
  for (rt::Instance* i : all(w, "oMenuButton")) {
    auto* b = dynamic_cast<oMenuButton*>(i);
    // The first button with exactly this label is used and decides the result. Without one the
    // function returns false, which ends the caller's action.
    if (b && b->label == label)
      return d.point_at(*b, {}) && d.step() && d.line("click") && d.step(2);
  }
  return false;
}

bool key_sequence(Driver& d, rt::InstanceId owner, const std::vector<int>& keys_of_entry) {
  for (int k : keys_of_entry) {
    // Each key is looked up again just before its click, since steps have run in between. A
    // missing key ends the entry with false.
    rt::Instance* key = find(d.session().world(), k);
    if (!key || !d.point_at(*key, {}) || !d.line("click") || !d.step(15)) return false;
  }
  (void)owner;
  return d.settle();
}

// Hints of the room not yet taken: rows with a command after the counter, five at most.
int hints_left() {
  ControllerState* c = controller();
  if (!c) return 0;
  int rows = 0;
  for (int r = 1; r <= 5; ++r) {
    const Value cmd = c->HINTS.get(r, 2);
    if (is_null(cmd) || cmd.text().empty()) break;
    rows = r;
  }
  return std::max(0, rows - static_cast<int>(c->HINTS.get(0, 0).number()));
}

// Asks for the next hint from the inventory, says yes to the advert and reads the hint.
bool take_hint(Driver& d) {
  if (!d.line("key tap Escape") || !click_button(d, "Hints")) return false;
  if (!d.step_while([&d] { return !d.session().world().questions().open(); }, 120)) return false;
  if (d.session().world().questions().open() && !d.line("answer yes")) return false;
  if (!d.step(5)) return false;
  ControllerState* c = controller();
  if (c && c->inventory == 1 && !d.line("key tap Escape")) return false;
  return d.settle();
}

void dialog_actions(std::vector<Action>& out) {
  if (dialog_buttons_exist()) {
    for (const DialogAnswer& a : dialog_answers()) {
      const rt::InstanceId id = a.id;
      out.push_back({"answer \"" + a.text + "\"", [id](Driver& d) {
                       rt::Instance* b = find(d.session().world(), id);
                       return b && d.point_at(*b, {}) && d.line("click") && d.settle();
                     }});
    }
    return;
  }
  out.push_back(
      {"advance the dialog", [](Driver& d) { return d.line("key tap Space") && d.settle(); }});
}

// True when some of the hotspot's box lies in the view.
bool in_view(rt::World& w, const OBJECT& o) {
  rt::BBox b;
  return w.bbox(o, b) && b.right >= w.view_x && b.left <= w.view_x + w.view_w &&
         b.bottom >= w.view_y && b.top <= w.view_y + w.view_h;
}

// A hotspot with an action menu: the menu opens at the press, and the release over an entry
// chooses it.
void menu_actions(const OBJECT& o, const std::string& name, std::vector<Action>& out) {
  struct Entry {
    std::string label;
    double dx, dy;
  };
  std::vector<Entry> entries;
  if (o.item > 0) entries.push_back({"LOOK AT", 80, -60});
  entries.push_back({o.title1, 120, -20});
  const rt::InstanceId id = o.id;
  for (const Entry& e : entries) {
    out.push_back({name + " → " + e.label, [id, e](Driver& d) {
                     rt::World& w = d.session().world();
                     rt::Instance* t = find(w, id);
                     if (!t || !d.point_at(*t, pressables(w)) || !d.line("press left") || !d.step())
                       return false;
                     auto menus = all(w, "oMenu");
                     if (menus.empty()) return d.line("release left") && d.settle();
                     const rt::Instance* m = menus.front();
                     // The menu takes its release while it is drawn: the search draws nothing
                     // but this.
                     const bool drawing = w.draw_enabled;
                     w.draw_enabled = true;
                     const bool ok = d.line("mouse-room " + number_to_text(m->x + e.dx) + " " +
                                            number_to_text(m->y + e.dy)) &&
                                     d.step() && d.line("release left") && d.step();
                     w.draw_enabled = drawing;
                     return ok && d.settle();
                   }});
  }
}

// Items held on a hotspot whose condition or commands ask for them.
void use_item_actions(const ContentFacts& f, const OBJECT& o, const std::string& name,
                      std::vector<Action>& out) {
  const rt::InstanceId id = o.id;
  for (int s = 0; s < ITEM_SLOTS; ++s) {
    const Value& item = G().ITEMS[s][0];
    if (is_null(item) || !is_null(G().ITEMS[s][4]) || item.number() == ITEM_GUN) continue;
    if (!wants_item(o, item.number())) continue;
    out.push_back({"use " + item_name(f, item.number()) + " on " + name, [id, s](Driver& d) {
                     if (!hold_item(d, s)) return false;
                     rt::Instance* t = find(d.session().world(), id);
                     return t && d.point_at(*t, pressables(d.session().world())) &&
                            d.line("click") && d.settle();
                   }});
  }
}

void hotspot_actions(rt::World& w, const ContentFacts& f, std::vector<Action>& out) {
  ControllerState* c = controller();
  for (rt::Instance* i : all(w, "OBJECT")) {
    auto* o = dynamic_cast<OBJECT*>(i);
    if (!o || !press_kind(*o)) continue;
    if (o->is_a("oNav") && c->NAV == 0) continue;  // arrows are switched off
    if (!in_view(w, *o)) continue;
    const std::string name = label_of(*o);
    if (!o->title1.empty()) {
      menu_actions(*o, name, out);
      continue;
    }
    const rt::InstanceId id = o->id;
    out.push_back({"press " + name, [id](Driver& d) {
                     rt::Instance* t = find(d.session().world(), id);
                     return t && d.point_at(*t, pressables(d.session().world())) &&
                            d.line("click") && d.settle();
                   }});
    use_item_actions(f, *o, name, out);
  }
}

void item_actions(const ContentFacts& f, std::vector<Action>& out) {
  for (int s = 0; s < ITEM_SLOTS; ++s) {
    const Value& item = G().ITEMS[s][0];
    // The reverse of the cell 4 test in hotspot_actions, so an item is offered either by itself or
    // on hotspots, not both.
    if (is_null(item) || is_null(G().ITEMS[s][4])) continue;
    out.push_back({"use " + item_name(f, item.number()) + " by itself", [s](Driver& d) {
                     return d.wheel_to(s) && d.line("click right") && d.settle();
                   }});
  }
  for (int a = 0; a < ITEM_SLOTS; ++a) {
    if (is_null(G().ITEMS[a][0])) continue;
    auto with = f.combines.find(static_cast<int>(G().ITEMS[a][0].number()));
    if (with == f.combines.end()) continue;
    for (int b = 0; b < ITEM_SLOTS; ++b) {
      // A slot is not paired with itself, even when the database combines an id with the same id;
      // that needs a second slot.
      if (b == a || is_null(G().ITEMS[b][0]) || G().ITEMS[b][0].number() != with->second) continue;
      out.push_back({"combine " + item_name(f, G().ITEMS[a][0].number()) + " with " +
                         item_name(f, with->second),
                     [a, b](Driver& d) {
                       // Opens the items screen, picks the first item, presses Combine and picks
                       // the second. The order matters, as each click acts on the screen the one
                       // before it left.
                       if (!d.line("key tap Escape") || !click_square(d, a) ||
                           !click_button(d, "Combine") || !click_square(d, b))
                         return false;
                       ControllerState* c = controller();
                       // The items screen may still be open after combining; it is closed here so
                       // that the action ends in the room.
                       if (c && c->inventory == 1 && !d.line("key tap Escape")) return false;
                       return d.settle();
                     }});
      // One partner slot is enough; a second slot with the same item would list the same action
      // again.
      break;
    }
  }
}

void puzzle_actions(rt::World& w, std::vector<Action>& out) {
  for (rt::Instance* i : all(w, "oKeypad")) {
    auto* k = dynamic_cast<oKeypad*>(i);
    // VAR holds the code, so a keypad without a positive one has nothing to enter.
    if (!k || k->VAR <= 0) continue;
    std::vector<std::pair<std::string, std::string>> codes;
    const std::string code = number_to_text(k->VAR);
    codes.push_back({"the code " + code, code});
    // The reversed code is tried only on keypads that have a second command: 1234 is then also
    // entered as 4321.
    if (!is_null(k->command2) && !k->command2.text().empty()) {
      std::string rev(code.rbegin(), code.rend());
      codes.push_back({"the code reversed, " + rev, rev});
    }
    // The wrong entry must differ from the code, so 2222 takes over when the code is 1111 itself.
    const std::string wrong = code == "1111" ? "2222" : "1111";
    codes.push_back({"a wrong code, " + wrong, wrong});
    const std::string name = k->ID.empty() ? "keypad" : "keypad " + k->ID;
    for (const auto& [label, digits] : codes) {
      std::vector<int> keys;
      for (char ch : digits) {
        const int dgt = ch - '0';
        // Only the digits 1 to 9 are turned into keys; anything else ends the loop early.
        if (dgt < 1 || dgt > 9) break;
        keys.push_back(static_cast<int>(k->keys[dgt]));
      }
      // Drops a code that could not be keyed in full: 1052 stops at the 0 with one key for four
      // digits.
      if (keys.size() != digits.size()) continue;
      const rt::InstanceId owner = k->id;
      out.push_back(
          {name + ": " + label, [owner, keys](Driver& d) { return key_sequence(d, owner, keys); }});
    }
  }
  auto lights = all(w, "oLight");
  // Without a lamp there is no pattern to read. This leaves the whole function, so a puzzle that
  // needs no lamp has to be handled above it.
  if (lights.empty()) return;
  auto* light = dynamic_cast<oLight*>(lights.front());
  for (rt::Instance* i : all(w, "oWaterRoomPanel")) {
    auto* p = dynamic_cast<oWaterRoomPanel*>(i);
    if (!p || !light) continue;
    const std::string pattern = signal_pattern(light->command);
    if (pattern.empty()) continue;
    std::string wrong = pattern;
    // The empty pattern was skipped above, so there is a first sign to flip: "+-+" becomes "--+".
    wrong[0] = wrong[0] == '+' ? '-' : '+';
    for (const auto& [label, seq] : {std::pair{"the lamp's pattern " + pattern, pattern},
                                     std::pair{"a wrong pattern " + wrong, wrong}}) {
      std::vector<int> keys;
      // A "+" takes the panel's key 2 and any other sign takes key 1.
      for (char ch : seq) keys.push_back(static_cast<int>(p->keys[ch == '+' ? 2 : 1]));
      const rt::InstanceId owner = p->id;
      out.push_back({"signal panel: " + label,
                     [owner, keys](Driver& d) { return key_sequence(d, owner, keys); }});
    }
  }
}

// After a shot, the gun goes back while nothing runs by itself: drawn or put away, the story is
// the same then (every shot draws it again first, and a press with the gun in hand is a shot),
// so the search keeps one state instead of two. While worms crawl or a countdown runs, the
// moments spent drawing count, and the gun stays in hand.
bool holster_when_calm(Driver& d) {
  replay::Session& s = d.session();
  if (!holding_gun() || s.ended() || dialog_open() || s.world().questions().open() ||
      time_matters(s) || !game_idle(s))
    return true;
  return d.line("click right") && d.settle();
}

void gun_actions(replay::Session& s, std::vector<Action>& out) {
  rt::World& w = s.world();
  if (slot_of(ITEM_GUN) < 0) return;
  std::vector<rt::Instance*> targets;
  for (rt::Instance* i : all(w, "oEnemy")) {
    auto* e = dynamic_cast<oEnemy*>(i);
    if (e && e->visible && (e->state == "move" || e->state == "attack")) targets.push_back(e);
  }
  for (rt::Instance* i : all(w, "OBJECT")) {
    if (i->is_a("oQuiraChained")) targets.push_back(i);
    const std::string sprite = s.assets().sprite_name(i->sprite_index);
    if (sprite == "spr_Chain_left") targets.push_back(i);
    if (sprite == "spr_handler" && i->image_index < 2) targets.push_back(i);
  }
  for (rt::Instance* t : targets) {
    const rt::InstanceId id = t->id;
    std::string name = t->is_a("oEnemy") ? "worm" : "target";
    if (auto* o = dynamic_cast<OBJECT*>(t)) name = label_of(*o);
    out.push_back({"shoot " + name, [id](Driver& d) {
                     if (!draw_gun(d)) return false;
                     rt::World& w = d.session().world();
                     rt::Instance* t = find(w, id);
                     if (!t) return d.settle();
                     std::vector<rt::Instance*> others = all(w, "oEnemy");
                     for (rt::Instance* i : all(w, "OBJECT"))
                       if (!i->is_a("oBackground")) others.push_back(i);
                     return d.point_at(*t, others) && d.line("click") && d.settle() &&
                            holster_when_calm(d);
                   }});
  }
  if (holding_gun())
    out.push_back(
        {"put the gun away", [](Driver& d) { return d.line("click right") && d.settle(); }});
}

}  // namespace

std::vector<Action> actions_of(replay::Session& s, const ContentFacts& f) {
  std::vector<Action> out;
  ControllerState* c = controller();
  if (!c || s.ended() || s.world().room() == "room_title" || closing_screen(s.world())) return out;
  rt::World& w = s.world();
  if (w.questions().open()) {
    out.push_back({"answer yes", [](Driver& d) { return d.line("answer yes") && d.settle(); }});
    out.push_back({"answer no", [](Driver& d) { return d.line("answer no") && d.settle(); }});
    return out;
  }
  if (dialog_open()) {
    dialog_actions(out);
    return out;
  }
  if (holding_gun()) {
    gun_actions(s, out);
  } else {
    hotspot_actions(w, f, out);
    item_actions(f, out);
    puzzle_actions(w, out);
    gun_actions(s, out);
    if (c->LIGHT == 0 && find_item(TOOL_FLASHLIGHT) >= 0)
      out.push_back({"flashlight", [](Driver& d) { return d.line("key tap F") && d.settle(); }});
    // Hints only show text and the counter starts again at every room load, so the counter is
    // no part of the state key; one action takes every hint of the room left, so that each is
    // read once without the room's states counted again for each hint bought.
    if (hints_left() > 0)
      out.push_back({"take the room's hints", [](Driver& d) {
                       for (int n = hints_left(); n > 0; --n)
                         if (!take_hint(d)) return false;
                       return true;
                     }});
  }
  if (time_matters(s)) {
    out.push_back({"wait", [&f](Driver& d) {
                     const std::string before = state_key(d.session(), f);
                     if (!d.step_while([&] { return state_key(d.session(), f) == before; }, 6000))
                       return false;
                     return d.settle();
                   }});
  }
  return out;
}

}  // namespace gloam::explore
