/*
 * Turns the state of a running session into JSON for the replay's dumps and for the paths that
 * `until` tests. A table pairs each top-level key with a builder; dump_all runs every row, while
 * dump_section runs just the one asked for. The recorded draw calls stay outside the table and are
 * fetched only on request. Nothing here clears the pending log, sounds or ads; the caller does
 * that once a dump is printed.
 */
#include "app/replay/dump.h"

#include <functional>
#include <map>

#include "app/replay/dump_sections.h"
#include "app/replay/dump_values.h"
#include "controller/state.h"
#include "dialog/dialog.h"

namespace gloam::replay {

using json = nlohmann::json;

// Rows may differ in length, as each becomes its own array; an empty table gives [] and not null.
template <class Row>
json table_json(const Row& rows) {
  json out = json::array();
  for (const auto& row : rows) {
    json r = json::array();
    for (const Value& v : row) r.push_back(value_json(v));
    out.push_back(std::move(r));
  }
  return out;
}

json dump_globals() {
  const Globals& g = G();
  return {{"VOLUME", num(g.VOLUME)},
          {"SCALE", num(g.SCALE)},
          {"KILLS", num(g.KILLS)},
          {"FASE", numbers_json(g.FASE)},
          {"VARIABLE", numbers_json(g.VARIABLE)},
          {"item_hold", g.item_hold},
          {"ITEMS", table_json(g.ITEMS)},
          {"KEY", table_json(g.KEY)},
          {"DATABASE_loaded", g.DATABASE_loaded}};
}

json dump_instance(Session& s, const rt::Instance& i) {
  rt::BBox b;
  // The box is read only when bbox() returns true; otherwise "bbox" is null, so an instance
  // without a box cannot be mistaken for one with a box at 0.
  bool has_box = s.world().bbox(i, b);
  json out = {{"id", i.id},
              {"kind", std::string(i.kind_name())},
              {"x", num(i.x)},
              {"y", num(i.y)},
              {"xstart", num(i.xstart)},
              {"ystart", num(i.ystart)},
              {"depth", num(i.depth)},
              {"visible", i.visible},
              {"sprite", sprite_json(&s.assets(), i.sprite_index)},
              {"image_index", num(i.image_index)},
              {"image_speed", num(i.image_speed)},
              {"image_angle", num(i.image_angle)},
              {"image_alpha", num(i.image_alpha)},
              {"image_blend", i.image_blend},
              {"xscale", num(i.image_xscale)},
              {"yscale", num(i.image_yscale)},
              {"bbox", has_box ? json{num(b.left), num(b.top), num(b.right), num(b.bottom)}
                               : json(nullptr)},
              {"alarms", numbers_json(i.alarm)}};
  // The instance adds its own fields last, to the object that already holds the shared ones.
  i.dump_fields(out);
  return out;
}

// The controller is left out because it has a section of its own. When there is none, ctl is null
// and every instance is listed.
json dump_instances(Session& s) {
  json out = json::array();
  const rt::Instance* ctl = controller();
  for (const rt::Instance* i : s.world().instances())
    if (i != ctl) out.push_back(dump_instance(s, *i));
  return out;
}

// The open dialog: its type, node, texts, stage characters and answers, as the dialog writes them.
json dump_dialog(Session&) {
  // The qualifier is needed: an unqualified name would find this function first, which takes a
  // Session, and hide the dialog's own.
  return gloam::dump_dialog();
}

namespace {

json question_json(Session& s) {
  rt::QuestionBox& q = s.world().questions();
  // With no question open the section is null, but its key stays in the dump.
  if (!q.open()) return nullptr;
  return {{"id", q.id()}, {"text", q.text()}};
}

json window_json(Session& s) {
  auto& w = s.window();
  return {{"w", w.width()},
          {"h", w.height()},
          {"fullscreen", w.fullscreen()},
          {"caption", w.caption()}};
}

json view_json(Session& s) {
  rt::World& w = s.world();
  return {num(w.view_x), num(w.view_y), num(w.view_w), num(w.view_h)};
}

using Builder = std::function<json(Session&)>;

// ORDER does not matter: JSON objects are keyed. "draws" is only added by `dump draws`.
const std::map<std::string, Builder>& sections() {
  // A row added here is at once part of every full dump and can be used as the head of an `until`
  // path.
  static const std::map<std::string, Builder> table = {
      {"step", [](Session& s) { return json(s.world().steps()); }},
      {"R", [](Session&) { return json(rt::R); }},
      {"room", [](Session& s) { return json(s.world().room()); }},
      {"view", view_json},
      {"window", window_json},
      {"globals", [](Session&) { return dump_globals(); }},
      {"controller", dump_controller},
      {"instances", dump_instances},
      {"dialog", dump_dialog},
      {"question", question_json},
      {"log", [](Session& s) { return s.pending_log(); }},
      {"sounds", [](Session& s) { return s.pending_sounds(); }},
      {"ads", [](Session& s) { return s.pending_ads(); }},
  };
  return table;
}

}  // namespace

// An unknown key gives null instead of an error, so an `until` on a misspelt section sees null at
// each test.
json dump_section(Session& s, const std::string& key) {
  if (key == "draws") return s.recorder().last_frame_json();
  auto it = sections().find(key);
  return it == sections().end() ? json(nullptr) : it->second(s);
}

json dump_all(Session& s, bool draws) {
  json out = json::object();
  for (const auto& [key, build] : sections()) out[key] = build(s);
  if (draws) out["draws"] = s.recorder().last_frame_json();
  return out;
}

}  // namespace gloam::replay
