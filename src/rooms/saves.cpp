// The saved game: "save/game.ini" (progress) and "save/<ROOM>.ini" (the hotspots of each room
// left). Leaving a room saves both as one: each is written whole under a temporary name, then the
// commit record "save/save.commit" names them, then they are renamed into place. A crash or a full
// disk before the record leaves the whole previous save (the temporaries are removed at the next
// start); after it, the whole new save stands (the renames are finished at the next start or
// Continue, and until then reading goes through the record). A fresh file carries no stale keys.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/reader.h"
#include "content/value.h"
#include "controller/state.h"
#include "platform/files.h"
#include "platform/log.h"
#include "rooms/rooms.h"
#include "rooms/rooms_internal.h"
#include "rooms/saved_tables.h"
#include "runtime/kinds.h"
#include "runtime/world.h"
#include "scene/scene.h"
#include "script/script.h"

namespace gloam {

namespace {

constexpr int SAVED_SLOTS = 20;
constexpr int SAVED_FLAGS = 100;  // entry 100 of FASE and VARIABLE is neither written nor read
constexpr double FADE_IN_STEPS = 3.0 * R;

std::string num(double n) {
  return number_to_text(n);
}
std::string id_text(const Value& id) {
  return is_null(id) ? "-1" : num(id.number());
}

void write_flags(platform::Ini& ini, const char* section, const std::array<double, FLAG_COUNT>& t) {
  for (int i = 0; i < SAVED_FLAGS; ++i)
    if (t[i] != 0) ini.write(section, std::to_string(i), num(t[i]));
}

void read_flags(const platform::Ini& ini, const char* section, std::array<double, FLAG_COUNT>& t) {
  for (int i = 0; i < SAVED_FLAGS; ++i) t[i] = ini.read_number(section, std::to_string(i), 0);
}

// Index of each kind in the registry's list (written as "o"; nothing reads it back).
std::unordered_map<const rt::Kind*, int> kind_numbers() {
  std::unordered_map<const rt::Kind*, int> out;
  const auto all = rt::all_kinds();
  for (size_t i = 0; i < all.size(); ++i) out[all[i]] = static_cast<int>(i);
  return out;
}

std::vector<OBJECT*> hotspots() {
  std::vector<OBJECT*> out;
  const rt::Kind* k = rt::find_kind("OBJECT");
  if (!k) return out;
  for (rt::Instance* inst : rt::world().instances(k))
    if (auto* o = dynamic_cast<OBJECT*>(inst)) out.push_back(o);
  return out;
}

void write_hotspot(platform::Ini& ini, const OBJECT& o, int kind_number) {
  ini.write(o.NAME, "o", num(kind_number));
  ini.write(o.NAME, "x", num(o.x));
  ini.write(o.NAME, "y", num(o.y));
  ini.write(o.NAME, "z", num(o.depth));
  ini.write(o.NAME, "v", o.visible ? "1" : "0");
  ini.write(o.NAME, "i", num(o.image_index));
  ini.write(o.NAME, "i.a", num(o.image_angle));
  ini.write(o.NAME, "VAR", num(o.VAR));
}

// A saved position is also the glide target, so a restored hotspot does not glide back.
void restore_hotspot(const platform::Ini& ini, OBJECT& o) {
  const std::string& s = o.NAME;
  o.x = ini.read_number(s, "x", o.x);
  o.y = ini.read_number(s, "y", o.y);
  o.move_x = o.x;
  o.move_y = o.y;
  o.depth = ini.read_number(s, "z", o.depth);
  o.visible = ini.read_number(s, "v", o.visible ? 1 : 0) != 0;
  o.image_index = ini.read_number(s, "i", o.image_index);
  o.image_angle = ini.read_number(s, "i.a", o.image_angle);
  o.VAR = ini.read_number(s, "VAR", 0);
}

std::unordered_set<std::string> section_names(const platform::Ini& ini) {
  const std::vector<std::string> all = ini.sections();
  return {all.begin(), all.end()};
}

// A revisit shows no title card: a plain fade-in that ends with the room's command string.
void start_revisit_fade(ControllerState& c) {
  c.FX = "fade.in";
  c.FX_step = c.FX_step_max = FADE_IN_STEPS;
  c.FX_command = c.ROOM_COMMAND.text();
  c.FX_text = "";
}

// The names of a save's files, for its log lines.
std::string file_list(const std::vector<platform::FileText>& files) {
  std::string out;
  for (const auto& f : files) out += (out.empty() ? "" : ", ") + f.path;
  return out;
}

void save_files(const std::vector<platform::FileText>& files) {
  if (files.empty()) return;
  platform::make_dir(SAVE_DIR);
  std::string error;
  bool committed = false;
  if (platform::write_files_atomic(SAVE_COMMIT_FILE, files, error, committed)) return;
  if (committed)
    platform::log_line("save [" + file_list(files) + "] written, not all in place yet (" + error +
                       "); the new save is read through [" + SAVE_COMMIT_FILE + "]");
  else
    platform::log_line("save [" + file_list(files) + "] failed (" + error +
                       "); the previous save is kept");
}

platform::Ini game_ini(const std::string& room) {
  platform::Ini ini;
  ini.write("GAME", "kills", num(G().KILLS));
  ini.write("GAME", "room", room);
  for (int i = 0; i < SAVED_SLOTS; ++i) {
    ini.write("KEYS", std::to_string(i), id_text(G().KEY[i][0]));
    ini.write("ITEMS", std::to_string(i), id_text(G().ITEMS[i][0]));
  }
  write_flags(ini, "FASE", G().FASE);
  write_flags(ini, "VAR", G().VARIABLE);
  return ini;
}

// The current room's file and text; false when there is no room to save.
bool room_file(platform::FileText& out) {
  ControllerState* c = controller();
  if (!c || is_null(c->ROOM)) return false;
  const std::string room = c->ROOM.text();
  if (!content_name_safe(room)) {
    platform::log_line("room name [" + room + "] refused: not saved");
    return false;
  }
  platform::Ini ini;
  ini.write("ROOM", "name", room);
  ini.write("ROOM", "visited", "1");
  const auto numbers = kind_numbers();
  for (OBJECT* o : hotspots()) {
    set_object_name(*o);
    const auto it = numbers.find(o->kind);
    write_hotspot(ini, *o, it == numbers.end() ? -1 : it->second);
  }
  out = {room_save_file(room), ini.text()};
  return true;
}

// A save file as it stands: through the commit record while its renames are unfinished.
bool load_saved(platform::Ini& ini, const std::string& path) {
  return ini.load(platform::committed_file(SAVE_COMMIT_FILE, path));
}

// The saved room to continue in, "info" when the save has no "room" key. A name that is not a
// plain name, the empty one included, is refused by room_load like a missing room file.
std::string continue_room(const platform::Ini& ini) {
  return ini.read("GAME", "room", "info");
}

// Hotspots without a section were deleted, or changed their depth or sprite, before the room was
// left: they go again.
void restore_hotspots(const platform::Ini& ini) {
  const auto sections = section_names(ini);
  for (OBJECT* o : hotspots()) {
    set_object_name(*o);
    if (sections.count(o->NAME)) {
      restore_hotspot(ini, *o);
      continue;
    }
    platform::log_line("NAME [" + o->NAME + "].delete");
    rt::world().destroy(o);
  }
}

}  // namespace

void Game_save(const std::string& room) {
  save_files({{GAME_SAVE_FILE, game_ini(room).text()}});
}

void Game_room_save() {
  platform::FileText f;
  if (room_file(f)) save_files({f});
}

void Game_save_all(const std::string& room) {
  std::vector<platform::FileText> files{{GAME_SAVE_FILE, game_ini(room).text()}};
  platform::FileText f;
  if (room_file(f)) files.push_back(std::move(f));
  save_files(files);
}

bool Game_saved() {
  return platform::file_exists(platform::committed_file(SAVE_COMMIT_FILE, GAME_SAVE_FILE));
}

std::string Game_continue_room() {
  platform::Ini ini;
  if (!load_saved(ini, GAME_SAVE_FILE)) return "";
  return continue_room(ini);
}

bool Game_save_remove() {
  return platform::remove_tree(SAVE_DIR);
}

void Game_save_recover() {
  std::string error;
  const bool pending = platform::commit_pending(SAVE_COMMIT_FILE);
  if (!platform::finish_commit(SAVE_COMMIT_FILE, error))
    platform::log_line("save: the last save is not all in place (" + error +
                       "); it is read through [" + SAVE_COMMIT_FILE + "]");
  else if (pending)
    platform::log_line("save: the last save was interrupted after it was written; now in place");
  for (const std::string& name :
       platform::remove_stale_temporaries(SAVE_DIR, {".ini", ".commit"}, SAVE_COMMIT_FILE))
    platform::log_line("save: removed [" + name + "], left by an unfinished write");
}

void Game_load() {
  ControllerState* c = controller();
  if (!c) return;
  Game_save_recover();
  platform::Ini ini;
  if (!load_saved(ini, GAME_SAVE_FILE))
    platform::log_line("continue: [save/game.ini] can't be read");
  G().VOLUME = ini.read_number("GAME", "volume", 1);
  G().KILLS = ini.read_number("GAME", "kills", 0);
  for (int i = 0; i < SAVED_SLOTS; ++i) {
    G().KEY[i][0] = -1;
    const double id = ini.read_number("KEYS", std::to_string(i), -1);
    if (id > 0) COMMAND(c, "item=global.add," + num(id));
  }
  for (int i = 0; i < SAVED_SLOTS; ++i)
    item_fill_slot(i, ini.read_number("ITEMS", std::to_string(i), -1));
  read_flags(ini, "FASE", G().FASE);
  read_flags(ini, "VAR", G().VARIABLE);
  c->ROOM = -1;
  room_load(continue_room(ini));
}

int Game_room_load(const std::string& room) {
  ControllerState* c = controller();
  if (!c || !content_name_safe(room)) return 0;
  const std::string file = platform::committed_file(SAVE_COMMIT_FILE, room_save_file(room));
  if (!platform::file_exists(file)) return 0;
  platform::Ini ini;
  ini.load(file);
  c->ROOM_VISITED = ini.read_number("ROOM", "visited", 0);
  platform::log_line("ROOM_VISITED: " + num(c->ROOM_VISITED));
  if (c->ROOM_VISITED == 0) return 0;
  start_revisit_fade(*c);
  restore_hotspots(ini);
  return 1;
}

}  // namespace gloam
