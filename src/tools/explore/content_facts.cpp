// What the explorer learns from the content before it plays: the rooms, dialog nodes, hotspots
// with commands, items and their combinations, the FASE slots conditions test and commands set,
// the hotspot ids whose VAR or frame a condition reads, and the endings. An ending room is a
// room that no statement of it leads out of; each narration its room command opens is one ending
// (a room without one is an ending by itself).
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "content/reader.h"
#include "content/value.h"
#include "controller/held_item.h"
#include "platform/files.h"
#include "script/parse.h"
#include "tools/explore/explore.h"

namespace gloam::explore {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

bool read_tree(const fs::path& path, bool scrambled, json& out) {
  std::string bytes;
  if (!platform::read_file(path.string(), bytes)) return false;
  out = json::parse(scrambled ? decode_content(bytes) : bytes, nullptr, false);
  return !out.is_discarded();
}

// A missing key, a null or a value that is neither text nor number gives "", so callers cannot
// tell these from empty text. Numbers become text, so ids written as 3 and "3" compare equal.
std::string text_of(const json& j, const char* key) {
  if (!j.is_object() || !j.contains(key)) return "";
  const json& v = j[key];
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return number_to_text(v.get<double>());
  return "";
}

// Empty fields are kept and the result has at least one element, even for "", which is why callers
// may read fields[0] unchecked.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : s) {
    if (ch == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  out.push_back(cur);
  return out;
}

using Fields = std::vector<std::string>;

// Calls fn(keyword, fields, parameters) for each statement of a command or condition string, cut
// as the game cuts it; a piece without "=" is no statement.
template <class Fn>
void each_statement(std::string_view text, Fn&& fn) {
  StatementCursor cursor(text);
  StatementPiece piece;
  while (cursor.next(piece)) {
    const StatementParts st = statement_parts(piece.text);
    if (st.has_equals) fn(st.keyword, script::split_fields(st.params), st.params);
  }
}

// Reads conditions and commands for the flags, references and room exits they name.
struct Scanner {
  // Shared by the scanners of one load, so sets gathered here cover the whole game, while the
  // members below belong to one scanner.
  ContentFacts& f;
  // What "self" and a bare image.index refer to; it must be set before an object's texts are
  // scanned and empty where no object is meant.
  std::string self_id;
  bool leads_out = false;
  bool visited_test = false;
  std::vector<std::string> dialogs_opened;

  void condition(const std::string& cond) {
    each_statement(cond, [&](std::string_view key, const Fields& fields, std::string_view) {
      if (key == "fase" && !fields[0].empty())
        f.fase_tested.insert(static_cast<int>(text_to_number(fields[0])));
      if (key == "obj" && fields.size() >= 2) {
        const std::string ref = fields[0] == "self" ? self_id : fields[0];
        if (fields[1] == "var") f.var_tested_ids.insert(ref);
        if (fields[1] == "image.index") f.frame_tested_ids.insert(ref);
      }
      if (key == "image.index" && !self_id.empty()) f.frame_tested_ids.insert(self_id);
      if (key == "ROOM.visited") visited_test = true;
    });
  }

  void command(const std::string& cmd) {
    each_statement(cmd, [&](std::string_view key, const Fields& fields, std::string_view params) {
      if (key == "if") condition(unescape_condition(std::string(params)));
      if (key == "timer" && fields.size() >= 2) command(unescape_nested(fields[1]));
      if (key == "fase" && !fields[0].empty())
        f.fase_set.insert(static_cast<int>(text_to_number(fields[0])));
      if (key == "room") leads_out = true;
      if (key == "dialog" && fields.size() >= 2 && fields[0].rfind("show", 0) == 0)
        dialogs_opened.push_back(fields[1]);
    });
  }
};

// Every text of a content tree, for counting what any string of it says.
void all_texts(const json& j, std::vector<std::string>& out) {
  if (j.is_string()) out.push_back(j.get<std::string>());
  if (j.is_object() || j.is_array())
    for (const json& v : j) all_texts(v, out);
}

size_t count_of(const std::vector<std::string>& texts, const std::string& what) {
  size_t n = 0;
  for (const std::string& t : texts)
    for (size_t p = t.find(what); p != std::string::npos; p = t.find(what, p + 1)) ++n;
  return n;
}

// Whether a FASE slot is only ever set to a non-zero number: every "fase=N," or "fase@N+" in
// the content is followed by one.
bool only_ever_set(const std::vector<std::string>& texts, int slot) {
  const std::regex any("fase[=@]" + std::to_string(slot) + "(?![0-9])([,+]([^;:\",]*))?");
  for (const std::string& t : texts)
    for (auto it = std::sregex_iterator(t.begin(), t.end(), any); it != std::sregex_iterator();
         ++it) {
      if (!(*it)[1].matched) continue;  // a bare test of the slot
      const std::string v = (*it)[2].str();
      char* end = nullptr;
      const double n = std::strtod(v.c_str(), &end);
      if (v.empty() || *end != '\0' || n == 0) return false;
    }
  return true;
}

// The rules of ContentFacts::entry_shown found in one room's entry command: a statement
// "obj=<id>,visible,<v>" whose only guard is one "if=fase@N" before it (no wait, no other guard,
// no statement that would end the run).
void find_entry_shown(ContentFacts& f, const std::string& room, const std::string& command,
                      const json& objs, const std::vector<std::string>& texts) {
  int guard = -1, guards = 0;
  StatementCursor cursor(command);
  StatementPiece piece;
  while (cursor.next(piece)) {
    if (piece.text.empty()) continue;
    const StatementParts st = statement_parts(piece.text);
    if (!st.has_equals) return;
    const std::string_view key = st.keyword;
    const auto fields = script::split_fields(st.params);
    if (key == "wait") return;
    if (key == "if") {
      ++guards;
      const std::string_view c = st.params;
      guard = c.rfind("fase@", 0) == 0 && c.find_first_of(";:,+") == std::string::npos
                  ? static_cast<int>(text_to_number(c.substr(5)))
                  : -1;
      continue;
    }
    if (key != "obj" || fields.size() != 3 || fields[1] != "visible" || guards != 1 || guard < 0 ||
        fields[0].empty() || fields[0] == "self")
      continue;
    const std::string ref = fields[0];
    if (count_of(texts, "obj=" + ref + ",visible") != 1 || !only_ever_set(texts, guard)) continue;
    std::string place;
    int matches = 0;
    for (const json& o : objs) {
      if (text_of(o, "id") != ref && text_of(o, "name") != ref) continue;
      ++matches;
      const std::string kind = text_of(o, "type").empty() ? "OBJECT" : text_of(o, "type");
      place = kind + "," + text_of(o, "x") + "," + text_of(o, "y") + ",";
    }
    if (matches == 1) f.entry_shown[room][place] = {guard, text_to_number(fields[2]) != 0};
  }
}

// Items the game itself knows by id (the gun, its rounds, the flashlight) are never keepsakes.
bool known_to_the_game(int id) {
  return id == ITEM_GUN || id == ITEM_AMMO || id == TOOL_FLASHLIGHT;
}

// Whether every statement of the content that names the item as an item (a statement of an
// "item..." or "fusion..." keyword with the id among its fields) is its pick-up "item=add,<id>".
bool only_picked_up(const std::vector<std::string>& texts, int id) {
  const std::regex number("(^|[^0-9.])" + std::to_string(id) + "($|[^0-9])");
  for (const std::string& t : texts)
    for (const std::string& part : split(t, ';'))
      for (const std::string& st : split(part, ':')) {
        if (st.find("item") == std::string::npos && st.find("fusion") == std::string::npos)
          continue;
        if (std::regex_search(st, number) && st != "item=add," + std::to_string(id)) return false;
      }
  return true;
}

// A hotspot that only hands over keepsakes: no condition, no other command, no menu, no
// variable or frame that something tests; its command made of keepsake pick-ups, sounds, info
// texts and its own removal, with at least one pick-up and the removal.
bool is_keepsake_pickup(const json& o, const ContentFacts& f) {
  if (!text_of(o, "trigger").empty() || !text_of(o, "else").empty() ||
      !text_of(o, "command.2").empty() || !text_of(o, "title").empty())
    return false;
  const std::string kind = text_of(o, "type");
  if (!kind.empty() && kind != "OBJECT") return false;
  const std::string id = text_of(o, "id");
  if (!id.empty() && (f.var_tested_ids.count(id) || f.frame_tested_ids.count(id))) return false;
  const std::string name = text_of(o, "name");
  if (!name.empty() && (f.var_tested_ids.count(name) || f.frame_tested_ids.count(name)))
    return false;
  bool picks = false, goes = false;
  for (const std::string& st : split(text_of(o, "command"), ';')) {
    if (st.empty()) continue;
    if (st.rfind("item=add,", 0) == 0) {
      const std::string n = st.substr(9);
      char* end = nullptr;
      const double v = std::strtod(n.c_str(), &end);
      if (n.empty() || *end != '\0' || !f.keepsakes.count(static_cast<int>(v))) return false;
      picks = true;
    } else if (st == "obj=self,delete") {
      goes = true;
    } else if (st.rfind("sound=play,", 0) != 0 && st.rfind("dialog=info,", 0) != 0) {
      return false;
    }
  }
  return picks && goes;
}

// The database's items: their names and combinations, and what their commands set.
void read_items(ContentFacts& f, const json& db, Scanner& global) {
  if (!db.contains("items") || !db["items"].is_array()) return;
  for (const json& it : db["items"]) {
    const int id = static_cast<int>(text_to_number(text_of(it, "id")));
    f.items[id] = text_of(it, "name");
    const std::string with = text_of(it, "combine");
    if (!with.empty() && text_to_number(with) > 0)
      f.combines[id] = static_cast<int>(text_to_number(with));
    global.command(text_of(it, "command"));
  }
}

// Every string of the content, for the rules that must know nothing else says a thing.
std::vector<std::string> content_texts(const std::string& dir, const std::string& ext,
                                       bool scrambled, const json& db) {
  std::vector<std::string> texts;
  all_texts(db, texts);
  for (const std::string sub : {"rooms", "dialogs"})
    for (const std::string& name : platform::find_files(dir + "/" + sub, ext.substr(1))) {
      json t;
      if (read_tree(fs::path(dir) / sub / name, scrambled, t)) all_texts(t, texts);
    }
  return texts;
}

// A room's hotspots: how each starts (for the saved rooms), and the conditions and commands of
// those that have any.
void read_room_objects(ContentFacts& f, const std::string& room, const json& objs, Scanner& sc) {
  for (const json& o : objs) {
    ContentFacts::Hotspot h;
    h.room = room;
    h.kind = text_of(o, "type").empty() ? "OBJECT" : text_of(o, "type");
    h.id = text_of(o, "id");
    h.label = !text_of(o, "name").empty() ? text_of(o, "name") : h.id;
    const std::string place = h.kind + "," + text_of(o, "x") + "," + text_of(o, "y") + ",";
    if (h.kind != "oEnemy") {
      ContentFacts::Start& st = f.starts[room][place];
      st.id = h.id;
      st.kind = h.kind;
      const std::string v = text_of(o, "visible");
      st.visible = v.empty() || v == "1" || v == "true" || v == "TRUE";
      st.var = text_of(o, "var").empty() ? (h.kind == "oKeypad" ? -1 : 0)
                                         : text_to_number(text_of(o, "var"));
      st.frame = text_to_number(text_of(o, "image.index"));
    }
    if (h.kind == "oBackground" || h.kind == "oLight") continue;  // "command" is no command
    sc.self_id = h.id;
    h.command = text_of(o, "command");
    h.else1 = text_of(o, "else");
    sc.condition(text_of(o, "trigger"));
    sc.command(h.command);
    sc.command(h.else1);
    sc.command(text_of(o, "command.2"));
    if (h.label.empty()) h.label = h.kind + " at " + text_of(o, "x") + "," + text_of(o, "y");
    if (!h.command.empty() || !h.else1.empty()) f.hotspots.push_back(h);
  }
  sc.self_id.clear();
}

// A room's dialog file: its node ids, and the conditions and commands of its answers.
void read_room_dialog(ContentFacts& f, const fs::path& file, bool scrambled,
                      const std::string& room, Scanner& sc) {
  json d;
  if (!read_tree(file, scrambled, d) || !d.contains("nodes") || !d["nodes"].is_array()) return;
  auto& ids = f.nodes[room];
  for (const json& n : d["nodes"]) {
    ids.push_back(text_of(n, "id"));
    for (int i = 1; i <= 4; ++i) {
      const std::string c = "choice." + std::to_string(i);
      sc.command(text_of(n, (c + ".command").c_str()));
      sc.command(text_of(n, (c + ".else").c_str()));
      sc.condition(text_of(n, (c + ".trigger").c_str()));
    }
  }
}

// One room file with its dialog file. A room that nothing of it leads out of is an ending, one
// for each narration its command opens. False when the file is no room.
bool read_room(ContentFacts& f, const std::string& dir, const std::string& ext, bool scrambled,
               const std::string& room, const std::vector<std::string>& texts,
               std::map<std::string, json>& room_objs) {
  json r;
  if (!read_tree(fs::path(dir) / "rooms" / (room + ext), scrambled, r) || !r.is_object())
    return false;
  f.rooms.push_back(room);
  Scanner sc{f, "", false, false, {}};
  const std::string room_command = text_of(r, "command");
  sc.command(room_command);
  const std::vector<std::string> opened = sc.dialogs_opened;
  sc.command(text_of(r, "command.preload"));
  const bool has_objs = r.contains("objs") && r["objs"].is_array();
  if (has_objs) find_entry_shown(f, room, room_command, r["objs"], texts);
  if (r.contains("hints") && r["hints"].is_array())
    for (const json& h : r["hints"]) sc.command(text_of(h, "command"));
  if (has_objs) read_room_objects(f, room, r["objs"], sc);
  read_room_dialog(f, fs::path(dir) / "dialogs" / (room + ext), scrambled, room, sc);
  if (sc.visited_test) f.visited_tested.insert(room);
  if (has_objs) room_objs[room] = r["objs"];
  if (!sc.leads_out && room_command.find("dialog=") != std::string::npos) {
    f.ending_nodes_of_room[room] = opened;
    for (const std::string& n : opened) f.endings.push_back({room + ":" + n, room, n});
  }
  return true;
}

// Keepsakes and their pick-ups, once every condition of the content has been read.
void find_keepsakes(ContentFacts& f, const json& db, const std::vector<std::string>& texts,
                    const std::map<std::string, json>& room_objs) {
  std::set<int> combined;
  for (const auto& [a, b] : f.combines) combined.insert({a, b});
  if (db.contains("items") && db["items"].is_array())
    for (const json& it : db["items"]) {
      const int id = static_cast<int>(text_to_number(text_of(it, "id")));
      if (id > 0 && !known_to_the_game(id) && text_of(it, "command").empty() &&
          !combined.count(id) && only_picked_up(texts, id))
        f.keepsakes.insert(id);
    }
  for (const auto& [room, objs] : room_objs)
    for (const json& o : objs)
      if (is_keepsake_pickup(o, f))
        f.keepsake_pickups[room].insert("OBJECT," + text_of(o, "x") + "," + text_of(o, "y") + ",");
}

}  // namespace

bool ContentFacts::load(const std::string& dir, bool scrambled, std::string& error) {
  const std::string ext = scrambled ? ".r" : ".json";
  json db;
  if (!read_tree(fs::path(dir) / ("db" + ext), scrambled, db)) {
    error = "cannot read the database in " + dir;
    return false;
  }
  Scanner global{*this, "", false, false, {}};
  read_items(*this, db, global);
  const std::vector<std::string> texts = content_texts(dir, ext, scrambled, db);
  std::map<std::string, json> room_objs;
  for (const std::string& name : platform::find_files(dir + "/rooms", ext.substr(1)))
    read_room(*this, dir, ext, scrambled, name.substr(0, name.size() - ext.size()), texts,
              room_objs);
  find_keepsakes(*this, db, texts, room_objs);
  return true;
}

}  // namespace gloam::explore
