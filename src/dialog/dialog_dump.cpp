// The open dialog as the replay runner's dump shows it.
#include "content/tree.h"
#include "dialog/dialog.h"
#include "dialog/dialog_internal.h"
#include "runtime/world.h"

namespace gloam {
namespace {

nlohmann::json node_id(const Tree& node) {
  if (node.is_number() && node.get<double>() == 0) return 0;  // a literal info text
  const Value id = node_value(node, "id");
  if (is_null(id)) return -1;
  return json_of(id);
}

nlohmann::json instance_json(const rt::Instance& inst) {
  const platform::Assets* a = rt::world().services().assets;
  nlohmann::json out = {{"id", inst.id},
                        {"x", inst.x},
                        {"y", inst.y},
                        {"depth", inst.depth},
                        {"sprite", a && inst.sprite_index >= 0
                                       ? nlohmann::json(a->sprite_name(inst.sprite_index))
                                       : nlohmann::json(-1)},
                        {"image_index", inst.image_index},
                        {"image_alpha", inst.image_alpha},
                        {"image_blend", inst.image_blend},
                        {"xscale", inst.image_xscale},
                        {"yscale", inst.image_yscale}};
  inst.dump_fields(out);
  return out;
}

nlohmann::json stage(const oDialog& d) {
  nlohmann::json chars = nlohmann::json::array();
  for (int i = 1; i <= 3; ++i) {
    const oDialogChar* c = d.character(i);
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
  if (v.absent()) return nullptr;
  if (v.is_number()) return v.number();
  return v.text();
}

nlohmann::json dump_dialog() {
  if (!rt::has_world()) return nullptr;
  const oDialog* d = the_dialog();
  if (!d) return nullptr;
  const platform::Assets* a = rt::world().services().assets;
  return {{"type", d->type},
          {"ini", d->ini},
          {"node", node_id(d->node)},
          {"TEXT", d->TEXT},
          {"TEXT_f", d->TEXT_f},
          {"TEXT_i", d->TEXT_i},
          {"NAME", d->NAME},
          {"char_active", d->char_active},
          {"CHOICE_info", d->CHOICE_info},
          {"auto", d->auto_close},
          {"tspeed", d->tspeed},
          {"pause", d->pause},
          {"speak", d->speak},
          {"italic", d->italic},
          {"CHAR0", a && d->CHAR0 >= 0 ? nlohmann::json(a->sprite_name(d->CHAR0))
                                       : nlohmann::json(-1)},
          {"CHAR_color", d->CHAR_color},
          {"background", a && d->background >= 0
                             ? nlohmann::json(a->picture_name(d->background))
                             : nlohmann::json(-1)},
          {"alarms", {d->alarm[0], d->alarm[1]}},
          {"chars", stage(*d)},
          {"buttons", buttons()}};
}

}  // namespace gloam
