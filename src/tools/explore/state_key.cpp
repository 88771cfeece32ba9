// When the game is idle, and the canonical key of a story state: two paths that end with the same
// key are one state. The key holds what the story can test or what changes what it can do — the
// room, the flags and variables, the items and tools carried, the held item, whether
// the gun is empty, the light, the arrows, a running countdown, the player marker's picture, every
// hotspot of the room as it would be saved (kept, shown, and the VAR and frame that something
// tests), the characters and worms, the open dialog node, and the saved state of every room left.
// It leaves out what only time or looks change (positions of animations, the countdown's seconds,
// the horse's count of rocks that nothing reads, hints bought), so the search stays finite; and
// what the story cannot tell apart: keepsakes carried or not (with their pick-ups there or gone),
// the saved look of a hotspot that the next entry sets again.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <unordered_map>

#include "app/replay/session.h"
#include "content/value.h"
#include "controller/held_item.h"
#include "controller/state.h"
#include "dialog/dialog.h"
#include "inventory/enemy.h"
#include "platform/files.h"
#include "puzzles/puzzles.h"
#include "runtime/kinds.h"
#include "runtime/world.h"
#include "scene/scene_kinds.h"
#include "tools/explore/driver.h"

namespace gloam::explore {
namespace {

template <class T>
std::vector<T*> all_of(rt::World& w, const char* kind) {
  std::vector<T*> out;
  const rt::Kind* k = rt::find_kind(kind);
  if (!k) return out;
  for (rt::Instance* i : w.instances(k))
    if (auto* t = dynamic_cast<T*>(i)) out.push_back(t);
  return out;
}

bool in_view(rt::World& w, double x, double y) {
  return x >= w.view_x && x <= w.view_x + w.view_w && y >= w.view_y && y <= w.view_y + w.view_h;
}

bool worm_busy(rt::World& w, const oEnemy& e) {
  if (e.type != "worm") return false;
  if (e.state == "idle" || e.state == "out" || e.state == "death") return true;
  if (e.state != "wait") return false;
  // A worm whose slots will all count comes out by itself soon.
  for (const std::string& t : e.trigger)
    if (!t.empty() && !(t == "view" && in_view(w, e.x, e.y))) return false;
  return true;
}

std::string num(double n) {
  return number_to_text(n);
}

bool var_matters(const std::string& kind, const std::string& id, const ContentFacts& f) {
  static const std::set<std::string> kinds = {"oQuiraChained", "oLight", "oDoorLight", "oKeypad"};
  return kinds.count(kind) || (!id.empty() && f.var_tested_ids.count(id));
}

bool frame_matters(const std::string& id, const ContentFacts& f) {
  return !id.empty() && f.frame_tested_ids.count(id);
}

// "<kind>,<x>,<y>," of an identity: where the room file placed the hotspot.
std::string place_of(const std::string& identity) {
  size_t p = 0;
  for (int i = 0; i < 3 && p != std::string::npos; ++i) p = identity.find(',', p + (i ? 1 : 0));
  return p == std::string::npos ? identity : identity.substr(0, p + 1);
}

std::string hotspot_entry(const std::string& identity, const std::string& kind,
                          const std::string& id, bool visible, double var, double frame,
                          const ContentFacts& f) {
  std::string e = identity + (visible ? ":v1" : ":v0");
  if (var_matters(kind, id, f)) e += ",VAR" + num(var);
  if (frame_matters(id, f)) e += ",i" + num(std::floor(frame + 1e-6));
  return e;
}

// Whether a place of the room holds a keepsake's pick-up (see ContentFacts::keepsakes).
bool keepsake_pickup(const std::string& room, const std::string& place, const ContentFacts& f) {
  const auto it = f.keepsake_pickups.find(room);
  return it != f.keepsake_pickups.end() && it->second.count(place);
}

std::string live_room(rt::World& w, const ContentFacts& f, const std::string& room) {
  std::vector<std::string> entries;
  for (OBJECT* o : all_of<OBJECT>(w, "OBJECT")) {
    const std::string kind(o->kind_name());
    if (kind == "oFX") continue;  // a one-shot effect is gone by the time the game is idle
    const std::string identity = object_identity(*o);
    if (keepsake_pickup(room, place_of(identity), f)) continue;
    std::string e = hotspot_entry(identity, kind, o->ID, o->visible, o->VAR, o->image_index, f);
    // Her hits left speak at 2 and at 0 as a shot brings them there; below 1 a shot says nothing
    // any more, so 0 and every count below it are one.
    if (auto* q = dynamic_cast<oQuiraChained*>(o))
      e += ",hp" + num(std::max(q->hp, 0.0)) + ",f" + num(q->focus);
    if (auto* p = dynamic_cast<oQuiraPhantom*>(o)) e += ",f" + num(p->focus);
    entries.push_back(e);
  }
  for (oEnemy* e : all_of<oEnemy>(w, "oEnemy")) {
    std::string t = "worm:" + e->state + ",hp" + num(e->hp);
    for (const std::string& s : e->trigger) t += "," + s;
    entries.push_back(t);
  }
  std::sort(entries.begin(), entries.end());
  std::string out;
  for (const auto& e : entries) out += e + ";";
  return out;
}

// A room left behind, as far as it differs from its room file: hotspots gone, shown or hidden
// otherwise, a VAR or frame that something tests changed; and whether it was visited, for rooms
// whose content asks. A room left as it was found is no part of the key.
std::string saved_room(const std::string& room, const std::string& path, const ContentFacts& f) {
  platform::Ini ini;
  if (!ini.load(path)) return "";
  std::map<std::string, std::string> section_of;  // place -> section
  for (const std::string& sec : ini.sections())
    if (sec != "ROOM") section_of[place_of(sec)] = sec;
  std::vector<std::string> diffs;
  const auto starts = f.starts.find(room);
  if (starts != f.starts.end()) {
    for (const auto& [place, st] : starts->second) {
      if (keepsake_pickup(room, place, f)) continue;
      auto it = section_of.find(place);
      if (it == section_of.end()) {
        diffs.push_back(place + "gone");
        continue;
      }
      const std::string& sec = it->second;
      std::string d;
      bool v = ini.read_number(sec, "v", 1) != 0;
      // Shown or hidden again by the next entry: what was saved cannot be seen.
      if (const auto rules = f.entry_shown.find(room); rules != f.entry_shown.end())
        if (const auto r = rules->second.find(place);
            r != rules->second.end() && r->second.fase >= 0 && r->second.fase < FLAG_COUNT &&
            G().FASE[r->second.fase] != 0)
          v = r->second.visible;
      if (v != st.visible) d += v ? "v1" : "v0";
      const double var = ini.read_number(sec, "VAR", 0);
      if (var_matters(st.kind, st.id, f) && var != st.var) d += ",VAR" + num(var);
      const double frame = std::floor(ini.read_number(sec, "i", 0) + 1e-6);
      if (frame_matters(st.id, f) && frame != std::floor(st.frame)) d += ",i" + num(frame);
      if (!d.empty()) diffs.push_back(place + d);
    }
  }
  if (diffs.empty() && !f.visited_tested.count(room)) return "";
  std::string out = room + "{";
  for (const auto& e : diffs) out += e + ";";
  return out + "}";
}

// The flags the saved rooms' parts of the key depend on (see ContentFacts::entry_shown).
std::string entry_flags(const ContentFacts& f) {
  std::string out;
  for (const auto& [room, rules] : f.entry_shown)
    for (const auto& [place, rule] : rules)
      out += rule.fase >= 0 && rule.fase < FLAG_COUNT && G().FASE[rule.fase] != 0 ? '1' : '0';
  return out;
}

long long ns_of(const timespec& t) {
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// A file or folder as it is now: another file, or one written since, compares unequal.
struct FileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtime_ns = 0, ctime_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

bool stamp_of(const std::string& path, FileStamp& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  out = {st.st_dev, st.st_ino, st.st_size, ns_of(st.st_mtim), ns_of(st.st_ctim)};
  return true;
}

// The saved rooms change only when the game saves, but the key is asked for after every step of
// a wait: a file read once is read again only when it is another file (a save writes a new one
// and renames it into place) or was written since, or a flag its part depends on changed.
std::string saved_room_cached(const std::string& room, const std::string& path,
                              const ContentFacts& f, const std::string& flags) {
  struct Seen {
    FileStamp stamp;
    std::string flags, part;
  };
  static std::unordered_map<std::string, Seen> cache;
  FileStamp stamp;
  if (!stamp_of(path, stamp)) return saved_room(room, path, f);
  auto it = cache.find(path);
  if (it != cache.end() && it->second.stamp == stamp && it->second.flags == flags)
    return it->second.part;
  Seen seen{stamp, flags, saved_room(room, path, f)};
  return (cache[path] = std::move(seen)).part;
}

// The key's part for every room left behind. A save renames its files into the folder, which
// changes the folder's own times: while they, the room and the flags stay, so does the part.
std::string saved_rooms_part(const std::string& room, const ContentFacts& f) {
  struct Seen {
    FileStamp folder;
    std::string room, flags, part;
    bool valid = false;
  };
  static Seen seen;
  const std::string flags = entry_flags(f);
  FileStamp folder;
  const bool stamped = stamp_of("save", folder);
  if (stamped && seen.valid && seen.folder == folder && seen.room == room && seen.flags == flags)
    return seen.part;
  std::error_code ec;
  std::vector<std::string> saved;
  for (const auto& e : std::filesystem::directory_iterator("save", ec)) {
    const std::string name = e.path().stem().string();
    if (e.path().extension() != ".ini" || name == "game" || name == room) continue;
    const std::string part = saved_room_cached(name, e.path().string(), f, flags);
    if (!part.empty()) saved.push_back(part);
  }
  std::sort(saved.begin(), saved.end());
  std::string out;
  for (const auto& r : saved) out += "|S:" + r;
  seen = {folder, room, flags, out, stamped};
  return out;
}

std::string sorted_ids(bool tools, const ContentFacts& f) {
  std::vector<double> ids;
  if (tools) {
    for (int i = 0; i < ITEM_SLOTS; ++i)
      if (!is_null(G().KEY[i][0])) ids.push_back(G().KEY[i][0].number());
  } else {
    for (int i = 0; i < ITEM_SLOTS; ++i) {
      const Value& id = G().ITEMS[i][0];
      if (!is_null(id) && !(id.is_number() && f.keepsakes.count(static_cast<int>(id.number()))))
        ids.push_back(id.number());
    }
  }
  std::sort(ids.begin(), ids.end());
  std::string out;
  for (double d : ids) out += num(d) + ",";
  return out;
}

std::string dialog_part() {
  const DialogGlance d = dialog_glance();
  if (!d.open) return "-";
  std::string out = "t" + num(d.type) + ",n" + d.node_id.text();
  out += dialog_buttons_exist() ? ",answers" : "";
  for (int i = 1; i <= 3; ++i) {
    double mood;
    if (dialog_char_mood(i, mood)) out += ",m" + num(mood);
  }
  return out;
}

}  // namespace

bool closing_screen(rt::World& w) {
  const rt::Kind* k = rt::find_kind("oEnding");
  return k && w.count(k) > 0;
}

bool game_idle(replay::Session& s) {
  if (s.ended()) return true;
  rt::World& w = s.world();
  if (closing_screen(w)) return true;
  ControllerState* c = controller();
  if (!c) return false;
  if (w.room() == "room_title") return c->splash <= 0 && c->FX.empty();
  if (c->ROOM_LOADED != 1 || is_null(c->ROOM)) return false;
  if (c->WAIT != 0 || !c->COMMAND_delay.empty()) return false;
  if (!c->FX.empty() && c->FX != "alarm") return false;
  if (c->preview != -1 || c->alarm[5] > 0 || c->single_tap == 0) return false;
  if (holding_gun() && c->weapon_ready == 0) return false;
  if (const DialogGlance d = dialog_glance(); d.open) {
    // A line whose show was held back by a wait (ini 0) waits for its tap like any other.
    if (d.type == 1 || d.type == 3 || d.typing || d.held_back || d.characters_busy) return false;
  }
  if (w.count(rt::find_kind("oFX")) > 0) return false;
  for (oKey* k : all_of<oKey>(w, "oKey"))
    if (k->alarm[0] > 0) return false;
  for (CodeEntry* e : all_of<CodeEntry>(w, "OBJECT"))
    if (!e->output.empty()) return false;
  for (oQuiraPhantom* p : all_of<oQuiraPhantom>(w, "oQuiraPhantom"))
    if (p->focus == 1) return false;
  for (oEnemy* e : all_of<oEnemy>(w, "oEnemy"))
    if (worm_busy(w, *e)) return false;
  return true;
}

bool time_matters(replay::Session& s) {
  ControllerState* c = controller();
  if (!c) return false;
  if (c->TIMER > 0 && !c->TIMER_command.empty()) return true;
  for (oEnemy* e : all_of<oEnemy>(s.world(), "oEnemy"))
    if (e->type == "worm" && (e->state == "move" || e->state == "attack")) return true;
  return false;
}

std::string state_key(replay::Session& s, const ContentFacts& f) {
  ControllerState* c = controller();
  if (!c) return "no controller";
  rt::World& w = s.world();
  if (s.ended()) return "ended";
  if (w.room() == "room_title") return "title";
  if (closing_screen(w)) return "closing screen";
  std::ostringstream k;
  const std::string room = is_null(c->ROOM) ? "-" : c->ROOM.text();
  k << "room=" << room << "|F:";
  for (int i = 0; i < FLAG_COUNT; ++i)
    if (G().FASE[i] != 0) k << i << "=" << num(G().FASE[i]) << ",";
  k << "|V:";
  for (int i = 0; i < FLAG_COUNT; ++i)
    if (G().VARIABLE[i] != 0) k << i << "=" << num(G().VARIABLE[i]) << ",";
  // KILLS is left out: no condition can read it, so worms shot or not play the same story.
  k << "|I:" << sorted_ids(false, f) << "|T:" << sorted_ids(true, f);
  const int h = G().item_hold;
  k << "|H" << (h >= 0 && h < ITEM_SLOTS ? G().ITEMS[h][0].text() : "-");
  // The gun's rounds matter only as "empty" or "some left": 200 and 199 play the same story.
  k << "|B" << (c->bullets <= 0 ? "0" : c->bullets < 7 ? num(c->bullets) : "+");
  // The beam only matters in a dark room, where the player can always switch it.
  k << "|N" << num(c->NAV) << "|L" << num(c->LIGHT) << (c->LIGHT == 0 ? num(c->FOCO) : "");
  k << "|T" << (c->TIMER > 0 && !c->TIMER_command.empty() ? 1 : 0) << (c->FX == "alarm" ? "A" : "");
  for (rt::Instance* p : w.instances(rt::find_kind("oPlayer")))
    k << "|P" << s.assets().sprite_name(p->sprite_index);
  k << "|D:" << dialog_part();
  k << "|R:" << live_room(w, f, room);
  k << saved_rooms_part(room, f);
  return k.str();
}

nlohmann::json state_summary(replay::Session& s) {
  nlohmann::json j;
  ControllerState* c = controller();
  if (!c) return j;
  j["room"] = is_null(c->ROOM) ? s.world().room() : c->ROOM.text();
  std::vector<int> fase;
  for (int i = 0; i < FLAG_COUNT; ++i)
    if (G().FASE[i] != 0) fase.push_back(i);
  j["fase"] = fase;
  std::vector<double> items;
  for (int i = 0; i < ITEM_SLOTS; ++i)
    if (!is_null(G().ITEMS[i][0])) items.push_back(G().ITEMS[i][0].number());
  j["items"] = items;
  std::vector<double> tools;
  for (int i = 0; i < ITEM_SLOTS; ++i)
    if (!is_null(G().KEY[i][0])) tools.push_back(G().KEY[i][0].number());
  j["tools"] = tools;
  j["kills"] = G().KILLS;
  if (const DialogGlance d = dialog_glance(); d.open) j["dialog"] = d.node_id.text();
  return j;
}

}  // namespace gloam::explore
