// The controller section of the dump: every field of the controller by its name, plus the
// caller's kind, the cursor frame, where the player points (x, y in room coordinates) and the
// alarms. Trees (the room file, the room's dialogs) are left out: only whether they loaded.
#include <functional>
#include <utility>
#include <vector>

#include "app/replay/dump_sections.h"
#include "app/replay/dump_values.h"
#include "controller/state.h"

namespace gloam::replay {
namespace {

using json = nlohmann::json;
using C = ControllerState;
using Field = std::pair<const char*, std::function<json(const C&)>>;

// Cells become nested objects keyed by the decimal text of both indexes: a cell at (5, 2) holding
// 7 gives {"5":{"2":7}}, which find_path reaches as controller.HINTS.5.2. Indexing with a string
// is what makes the inner value an object on first use, so gaps between indexes cost nothing. An
// empty table gives {}.
json hints_json(const Table2D& t) {
  json out = json::object();
  for (const auto& [rc, v] : t.cells())
    out[std::to_string(rc.first)][std::to_string(rc.second)] = value_json(v);
  return out;
}

// Entries keep their order and each becomes a two-element array, so a position in this list is
// also the index in c.screen.
json screen_json(const C& c) {
  json out = json::array();
  for (const auto& wh : c.screen) out.push_back({wh[0], wh[1]});
  return out;
}

// The stringized member name is the dump key, so renaming a member also renames the key that
// scripts look up. The value goes through double and num(): 3.0 prints as 3, 0.5 stays 0.5, and
// NaN or infinity becomes null.
#define NUM(f)                                                   \
  Field {                                                        \
#f, [](const C& c) { return num(static_cast<double>(c.f)); } \
  }
#define TEXT(f)                              \
  Field {                                    \
#f, [](const C& c) { return json(c.f); } \
  }
// A Value that holds neither a number nor text comes out as null.
#define VAL(f)                                     \
  Field {                                          \
#f, [](const C& c) { return value_json(c.f); } \
  }
// A getter is handed only the controller, so the assets that turn the sound number into a name
// come from the global world. A negative number or a sound without a name gives -1.
#define SOUND(f)                                                                  \
  Field {                                                                         \
#f, [](const C& c) { return sound_json(rt::world().services().assets, c.f); } \
  }
#define FLAG(f)                              \
  Field {                                    \
#f, [](const C& c) { return json(c.f); } \
  }

// ORDER: the fields of ControllerState (controller/state.h).
const std::vector<Field>& fields() {
  // Built once, on the first call; the getters capture nothing, so the table serves any
  // controller. nlohmann::json sorts object keys, so the order of the rows does not show in the
  // dump.
  static const std::vector<Field> table = {
      NUM(MOUSE),
      NUM(NAV),
      VAL(ROOM),
      VAL(ROOM_NAME),
      VAL(ROOM_COMMAND),
      NUM(ROOM_VISITED),
      FLAG(json_loaded),
      FLAG(ROOM_DIALOG_loaded),
      NUM(DIALOG),
      NUM(DIALOG_ADS),
      Field{"HINTS", [](const C& c) { return hints_json(c.HINTS); }},
      TEXT(FX),
      NUM(FX_step),
      NUM(FX_step_max),
      TEXT(FX_command),
      TEXT(FX_text),
      TEXT(FX_text2),
      NUM(FX_SPEED),
      NUM(color),
      NUM(FX_shake_x),
      NUM(FX_shake_y),
      NUM(FX_shake_i),
      NUM(LIGHT),
      NUM(FOCO),
      TEXT(COMMAND_delay),
      NUM(WAIT),
      NUM(TIMER),
      TEXT(TIMER_command),
      NUM(ROOM_LOADED),
      NUM(shader_vignette_on),
      NUM(shader_hiContrast_on),
      SOUND(audio_background),
      SOUND(audio_voice),
      SOUND(audio_music),
      NUM(dialog_autoplay),
      NUM(splash),
      NUM(bullets),
      NUM(radar),
      NUM(radar_i),
      NUM(radar_s),
      NUM(weapon_delay),
      NUM(weapon_ready),
      NUM(inventory),
      NUM(keys),
      NUM(fusion),
      NUM(item),
      NUM(item_add),
      TEXT(fusion_info),
      NUM(preview),
      NUM(flashlight),
      NUM(config_screen_size),
      NUM(config_screen_full),
      Field{"screen", screen_json},
      NUM(button_look),
      NUM(button_use),
      NUM(button_combine),
      NUM(row),
      NUM(col),
      NUM(wheel),
      NUM(pos),
      NUM(noise),
      NUM(single_tap),
  };
  return table;
}

#undef NUM
#undef TEXT
#undef VAL
#undef FLAG

}  // namespace

json dump_controller(Session& s) {
  const C* c = controller();
  // JSON null rather than an empty object; find_path then gives null for any path below it.
  if (!c) return nullptr;
  json out = json::object();
  for (const auto& [name, get] : fields()) out[name] = get(*c);
  // These keys are set after the loop and would replace a table field of the same name.
  out["caller"] = kind_of(s.world(), c->caller);
  out["cursor_frame"] = num(c->image_index);
  out["x"] = num(s.world().pointer_room_x());
  out["y"] = num(s.world().pointer_room_y());
  out["alarms"] = numbers_json(c->alarm);
  return out;
}

}  // namespace gloam::replay
