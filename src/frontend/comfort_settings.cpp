// The comfort settings: read from and written to "config.ini" with the screen settings, changed
// by the `setting` statement, and offered as a column of buttons in the settings room.
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "content/value.h"
#include "controller/assets_named.h"
#include "controller/comfort.h"
#include "controller/state.h"
#include "frontend/frontend.h"
#include "frontend/frontend_internal.h"
#include "platform/files.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "scene/scene.h"
#include "script/script.h"
#include "script/table.h"

namespace gloam {
namespace {

constexpr const char* PLAY_ROOM = "room_default";
constexpr const char* BUTTON_SPRITE = "spr_button";
constexpr double COLUMN_X = 1690, FIRST_Y = 220, ROW_STEP = 84;
constexpr double VOLUME_X = 390, VOLUME_Y = 650;

struct Key {
  const char* name;      // the key in "config.ini" and the `setting` statement's word
  const char* old_name;  // what older versions called it (read when `name` is missing), or null
  int lowest, highest, fallback;
  int (*get)();
  void (*set)(int);
  const char* labels[3];  // the settings room's button, for each value from `lowest` up

  const char* label() const { return labels[get() - lowest]; }
  // A whole number this key can take.
  bool takes(double v) const {
    return std::isfinite(v) && v == std::floor(v) && v >= lowest && v <= highest;
  }
  bool named(std::string_view word) const {
    return word == name || (old_name && word == old_name);
  }
};

// ORDER: the settings room's buttons, top to bottom.
// clang-format off
constexpr Key KEYS[] = {
    {"reduce_flashes", nullptr, 0, 1, 0, [] { return comfort().reduce_flashes ? 1 : 0; },
     [](int v) { comfort().reduce_flashes = v != 0; },
     {"Flashes: full", "Flashes: gentle"}},
    {"text_speed", nullptr, 1, 3, 1, [] { return static_cast<int>(comfort().text_speed); },
     [](int v) { comfort().text_speed = static_cast<TextSpeed>(v); },
     {"Text: normal", "Text: fast", "Text: instant"}},
    {"subtitles", nullptr, 0, 1, 0, [] { return comfort().subtitles ? 1 : 0; },
     [](int v) { comfort().subtitles = v != 0; },
     {"Subtitles: off", "Subtitles: on"}},
    // Older files said "large_text=1" for what is now the large interface.
    {"interface_scale", "large_text", 0, 2, 0,
     [] { return static_cast<int>(comfort().interface_size); },
     [](int v) { comfort().interface_size = static_cast<InterfaceSize>(v); },
     {"Interface: normal", "Interface: large", "Interface: largest"}},
};
// clang-format on

bool in_settings_room() {
  const ControllerState* c = controller();
  return c && rt::has_world() && rt::world().room() == PLAY_ROOM && !is_null(c->ROOM) &&
         c->ROOM.text() == SETTINGS_ROOM;
}

// The column grows down from its first button; its plates stay inside the view's right edge.
void make_buttons() {
  rt::World& w = rt::world();
  const UiScale column = ui_about(COLUMN_X, FIRST_Y);
  double y = FIRST_Y;
  for (const Key& k : KEYS) {
    auto* b = w.create_as<oMenuButton>("oMenuButton", COLUMN_X, column.y(y));
    if (!b) return;
    b->label = k.label();
    b->command = std::string("setting=") + k.name;
    b->sprite_index = sprite_named(BUTTON_SPRITE);
    b->image_xscale = b->image_yscale = b->text_size = column.s;
    y += ROW_STEP;
  }
  // Above the radio, what its two knobs have set.
  auto* volume = w.create_as<oMenuButton>("oMenuButton", VOLUME_X, VOLUME_Y);
  if (!volume) return;
  volume->label = "Volume " + std::to_string(static_cast<int>(std::lround(G().VOLUME * 100))) + "%";
  volume->box = 0;
  volume->sprite_index = sprite_named(BUTTON_SPRITE);
  volume->image_xscale = volume->image_yscale = volume->text_size = column.s;
}

// What is not rebuilt with a room: the question box takes the interface's size at once, and its
// answers are drawn on the same push plates as the settings' buttons.
void apply_interface_size() {
  if (!rt::has_world()) return;
  rt::QuestionBox& q = rt::world().questions();
  q.set_scale(ui_scale());
  const platform::Assets* a = rt::world().services().assets;
  const int plate = sprite_named(BUTTON_SPRITE);
  if (a && plate >= 0 && plate < a->sprite_count()) {
    const platform::SpriteAsset& s = a->sprite_at(plate);
    if (s.frames >= 2) q.set_plate(plate, s.width, s.height, s.bbox);
  }
}

// "setting=<key>[,<value>]": sets the value, or without one goes to the next (a switch flips, the
// text speed cycles); applied at once, written at once, and the room's buttons say so.
bool setting_comfort(Statement& st) {
  if (!controller() || !rt::has_world()) return true;
  const std::string value(st.field(1));
  for (const Key& k : KEYS) {
    if (!k.named(st.field(0))) continue;
    int v = k.get() + 1 > k.highest ? k.lowest : k.get() + 1;
    if (!value.empty()) {
      const double n = text_to_number(value);
      if (!text_is_number(value) || !k.takes(n)) {
        platform::log_line(std::string("setting=") + k.name + ": not a value: " + value);
        return true;
      }
      v = static_cast<int>(n);
    }
    k.set(v);
    apply_interface_size();
    config_save();
    frontend::comfort_refresh();
    return true;
  }
  return true;
}

}  // namespace

namespace frontend {

// Each key's row takes its word and, optionally, one of the values the key can take; a key's old
// name keeps a row of its own, so content written for it still runs.
std::span<const StatementRow> comfort_rows() {
  static std::array<std::string, std::size(KEYS)> values;
  static const std::vector<StatementRow> rows = [] {
    std::vector<StatementRow> out;
    for (size_t i = 0; i < std::size(KEYS); ++i) {
      const Key& k = KEYS[i];
      for (int v = k.lowest; v <= k.highest; ++v)
        values[i] += (v == k.lowest ? "" : "|") + std::to_string(v);
      for (const char* word : {k.name, k.old_name})
        if (word)
          out.push_back({"setting",
                         {1, 2, {form::W(word), form::C("value", values[i].c_str())}},
                         setting_comfort,
                         "sets a comfort setting, or without a value goes to its next"});
    }
    return out;
  }();
  return rows;
}

void comfort_refresh() {
  if (!in_settings_room()) return;
  rt::World& w = rt::world();
  for (rt::Instance* b : w.instances("oMenuButton")) w.destroy(b);
  make_buttons();
}

void comfort_load(const platform::Ini& ini) {
  for (const Key& k : KEYS) {
    const bool old = k.old_name && !ini.has(CONFIG_SECTION, k.name);
    const double v = ini.read_number(CONFIG_SECTION, old ? k.old_name : k.name, k.fallback);
    k.set(k.takes(v) ? static_cast<int>(v) : k.fallback);
  }
  apply_interface_size();
}

// A key at its default is written only when the file already names it, so a player who never
// touched them keeps the file as it always was. A key's old name, where the file has it, is kept
// in step (as a switch: on for any larger size), so an older version reads the same choice.
void comfort_save(platform::Ini& ini) {
  for (const Key& k : KEYS) {
    if (k.get() != k.fallback || ini.has(CONFIG_SECTION, k.name))
      ini.write(CONFIG_SECTION, k.name, std::to_string(k.get()));
    if (k.old_name && ini.has(CONFIG_SECTION, k.old_name))
      ini.write(CONFIG_SECTION, k.old_name, k.get() != k.fallback ? "1" : "0");
  }
}

// The settings room's own buttons come up whenever it starts.
void comfort_room_start() {
  if (in_settings_room()) make_buttons();
}

void comfort_keep_buttons() {
  const ControllerState* c = controller();
  if (!c || c->inventory != 0 || !in_settings_room()) return;
  if (rt::world().instances("oMenuButton").empty()) make_buttons();
}

}  // namespace frontend
}  // namespace gloam
