// The open dialog as the replay runner's dump shows it.
#include "content/tree.h"
#include "dialog/dialog.h"
#include "dialog/dialog_internal.h"
#include "runtime/world.h"

namespace gloam {
namespace {

// Turns the open dialog into JSON for state dumps. dump_dialog puts the dialog's own fields at the
// top level, then adds the stage characters and the answer buttons, each written by instance_json.
// That helper writes what all instances share and lets the instance's dump_fields add the rest.
// own_fields also serves oDialog::dump_fields, so both places show the same values.
nlohmann::json node_id(const Tree& node) {
  // Tested before the id lookup, because a plain number holds no "id" key and would come out as
  // -1, the same as no node.
  if (node.is_number() && node.get<double>() == 0) return 0;  // a literal info text
  const Value id = node_value(node, "id");
  if (is_null(id)) return -1;
  return json_of(id);
}

nlohmann::json instance_json(const rt::Instance& inst) {
  const platform::Assets* a = rt::world().services().assets;
  nlohmann::json out = {
      {"id", inst.id},
      {"kind", std::string(inst.kind_name())},
      {"x", inst.x},
      {"y", inst.y},
      {"depth", inst.depth},
      {"sprite", a && inst.sprite_index >= 0 ? nlohmann::json(a->sprite_name(inst.sprite_index))
                                             : nlohmann::json(-1)},
      {"image_index", inst.image_index},
      {"image_alpha", inst.image_alpha},
      {"image_blend", inst.image_blend},
      {"xscale", inst.image_xscale},
      {"yscale", inst.image_yscale}};
  // Runs last because dump_fields adds its "fields" entry to the object built above.
  inst.dump_fields(out);
  return out;
}

nlohmann::json stage(const oDialog& d) {
  nlohmann::json chars = nlohmann::json::array();
  for (int i = 1; i <= 3; ++i) {
    const oDialogChar* c = d.character(i);
    // A missing character still takes its place as null, so entry 0 is always slot 1 and entry 2
    // is slot 3.
    chars.push_back(c ? instance_json(*c) : nlohmann::json(nullptr));
  }
  return chars;
}

nlohmann::json buttons() {
  nlohmann::json out = nlohmann::json::array();
  const rt::Kind* k = rt::find_kind("oDialogButton");
  if (!k) return out;
  for (const rt::Instance* b : rt::world().instances(k)) out.push_back(instance_json(*b));
  return out;
}

}  // namespace

nlohmann::json json_of(const Value& v) {
  // Absence is tested first so that an unset trigger shows as null and not as an empty text.
  if (v.absent()) return nullptr;
  if (v.is_number()) return v.number();
  return v.text();
}

// The dialog's own fields: under "fields" in its instance's entry, at the top of the dialog
// section (which adds the stage and the answers).
nlohmann::json oDialog::own_fields() const {
  const platform::Assets* a = rt::world().services().assets;
  nlohmann::json out = nlohmann::json::object();
  out["type"] = type;
  out["ini"] = ini;
  // Only the node's id is written, not its whole tree.
  out["node"] = node_id(node);
  out["TEXT"] = TEXT;
  out["TEXT_f"] = TEXT_f;
  out["TEXT_i"] = TEXT_i;
  out["NAME"] = NAME;
  out["char_active"] = char_active;
  out["CHOICE_info"] = CHOICE_info;
  out["auto"] = auto_close;
  out["tspeed"] = tspeed;
  out["pause"] = pause;
  out["speak"] = speak;
  out["italic"] = italic;
  // Written as a name, with -1 when there is no sprite or no asset service; the background below
  // follows the same rule.
  out["CHAR0"] = a && CHAR0 >= 0 ? nlohmann::json(a->sprite_name(CHAR0)) : nlohmann::json(-1);
  out["CHAR_color"] = CHAR_color;
  out["background"] =
      a && background >= 0 ? nlohmann::json(a->picture_name(background)) : nlohmann::json(-1);
  return out;
}

void oDialog::dump_fields(nlohmann::json& out) const {
  out["fields"] = own_fields();
}

nlohmann::json dump_dialog() {
  // Null stands for no dialog, whether the world is missing or nothing is open.
  if (!rt::has_world()) return nullptr;
  const oDialog* d = the_dialog();
  if (!d) return nullptr;
  nlohmann::json out = d->own_fields();
  out["chars"] = stage(*d);
  out["buttons"] = buttons();
  return out;
}

}  // namespace gloam
