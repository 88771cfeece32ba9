// Opening and closing the dialog, the dialog kind's own handlers and node lookup.
#include "dialog/dialog.h"

#include "content/tree.h"
#include "controller/database.h"
#include "controller/state.h"
#include "dialog/dialog_internal.h"
#include "platform/log.h"
#include "runtime/world.h"

namespace gloam {
namespace {

const rt::Kind* kind_of(const char* name) {
  return rt::find_kind(name);
}

void destroy_all(const char* kind_name) {
  // A kind that was never registered has no instances, so there is nothing to destroy.
  const rt::Kind* k = kind_of(kind_name);
  if (!k) return;
  for (rt::Instance* inst : rt::world().instances(k)) rt::world().destroy(inst);
}

// The stage slot table from the view size at the moment the dialog opens.
void fill_slots(oDialog& d) {
  const double vw = rt::World::view_w, vh = rt::World::view_h;
  // Positions are relative to the view, as x, y and scale. With a view 1920 wide, slot 1 stands at
  // 960, slot 2 at 480 and slot 3 at 1440, the outer two at 0.6 size.
  d.pos[1] = {vw / 2, vh + 280, 1};
  d.pos[2] = {vw / 4, vh, 0.6};
  d.pos[3] = {vw - vw / 4, vh, 0.6};
}

void create_stage(oDialog& d) {
  rt::World& w = rt::world();
  for (int s = 1; s <= 3; ++s) {
    auto* c = w.create_as<oDialogChar>("oDialogChar", w.view_x + d.pos[s].x, w.view_y + d.pos[s].y);
    if (!c) continue;
    c->scale = d.pos[s].scale;
    c->pos = s;
    c->ID = s;
    // The slot keeps the instance's id, not a pointer; character() looks it up again on each call.
    d.CHAR[s] = c->id;
  }
}

// An info text by database number, or the literal text itself.
void open_info(oDialog& d, const Value& id) {
  d.auto_close = 1;
  // An id that is not a number is itself the text to show, so there is no database record to keep
  // as the node.
  if (!id.is_number()) {
    d.node = Tree(0);
    d.set_full_text(id.text());
    return;
  }
  const Tree& rec = database_info(id.number());
  d.node = rec;
  // An unknown number shows its own message on screen, such as "undefined text id = 57", and
  // open_node logs it too.
  d.set_full_text(is_none(rec) ? "undefined text id = " + id.text() : node_text(rec, "text"));
}

void open_node(oDialog& d, const Value& id) {
  // The type must be set by now: type 1 looks in the database, the others in the room's dialog
  // tree.
  if (d.type == 1)
    open_info(d, id);
  else
    d.node = dialog_node(id);
  if (is_none(d.node)) platform::log_line("Dialog.id[" + id.text() + "] no found");
}

// The open dialog may be replaced only once it has been put on screen.
bool make_room_for_new_dialog() {
  oDialog* old = the_dialog();
  if (!old) return true;
  if (old->ini != 1) {
    platform::log_line("Dialog cant destroy because it doesnt ini");
    return false;
  }
  rt::world().destroy(old);
  // This has to run before the new dialog is created: it destroys by kind, so later it would take
  // the new stage's characters as well.
  dialog_destroy();
  return true;
}

}  // namespace

bool dialog_open() {
  return the_dialog() != nullptr;
}

oDialog* the_dialog() {
  if (!rt::has_world()) return nullptr;
  const rt::Kind* k = kind_of("oDialog");
  if (!k) return nullptr;
  auto all = rt::world().instances(k);
  return all.empty() ? nullptr : static_cast<oDialog*>(all.front());
}

void dialog_close() {
  // Only the dialog is destroyed here; its on_destroy clears the answer buttons and stage
  // characters.
  if (oDialog* d = the_dialog()) rt::world().destroy(d);
}

bool dialog_buttons_exist() {
  const rt::Kind* k = kind_of("oDialogButton");
  return k && rt::world().count(k) > 0;
}

std::vector<DialogAnswer> dialog_answers() {
  std::vector<DialogAnswer> out;
  const rt::Kind* k = kind_of("oDialogButton");
  if (!k) return out;
  for (rt::Instance* i : rt::world().instances(k)) {
    const auto* b = dynamic_cast<const oDialogButton*>(i);
    // Buttons without a label are left out, since they ignore a release too.
    if (b && !b->text.empty()) out.push_back({b->id, b->text});
  }
  return out;
}

DialogGlance dialog_glance() {
  DialogGlance g;
  const oDialog* d = the_dialog();
  if (!d) return g;
  g.open = true;
  g.type = d->type;
  g.node_id = node_value(d->node, "id");
  g.typing = d->typing();
  g.held_back = d->alarm[1] > 0;
  for (int i = 1; i <= 3; ++i)
    if (const oDialogChar* ch = d->character(i); ch && !ch->FX.empty()) g.characters_busy = true;
  return g;
}

void dialog_buttons_destroy() {
  destroy_all("oDialogButton");
}

void dialog_destroy() {
  dialog_buttons_destroy();
  destroy_all("oDialogChar");
}

void Dialog(const Value& type, const Value& id) {
  ControllerState* c = controller();
  if (!c || !make_room_for_new_dialog()) return;
  // Only logged, because info texts come from the database and open without the room's dialog.
  if (!c->ROOM_DIALOG_loaded) platform::log_line("dialog no loaded");
  auto* d = rt::world().create_as<oDialog>("oDialog", 0, 0);
  if (!d) return;
  // Any other value leaves the type that oDialog starts with.
  if (type.is_number()) d->type = type.number();
  open_node(*d, id);
  if (d->type != 3) d->alarm[0] = 10;
  dialog_next(*d);
}

const Tree& dialog_node(const Value& id) {
  ControllerState* c = controller();
  if (!c || !c->ROOM_DIALOG_loaded) return none_node();
  return json_find(c->ROOM_DIALOG, "nodes", "id", id);
}

Value node_value(const Tree& node, const char* key) {
  return value_of(json_key(node, key));
}

Value node_value(const Tree& node, const std::string& key) {
  return value_of(json_key(node, key));
}

std::string node_text(const Tree& node, const std::string& key) {
  const Value v = node_value(node, key);
  // A null value reads as empty text, so callers can test for it with empty().
  return is_null(v) ? "" : v.text();
}

int blank_sprite() {
  const platform::Assets* a = rt::world().services().assets;
  // Without assets this is -1, which the conversation layout skips when drawing.
  return a ? a->sprite("spr_none") : -1;
}

// --- oDialog ---

void oDialog::on_create() {
  depth = DIALOG_DEPTH;
  sprite_index = -1;
  image_speed = 0;
  CHAR0 = blank_sprite();
  // The slots come first, as create_stage reads their positions and scales.
  fill_slots(*this);
  create_stage(*this);
}

void oDialog::on_destroy() {
  dialog_destroy();
}

void oDialog::on_alarm(int slot) {
  if (slot == 0)
    dialog_update(*this);
  else if (slot == 1)
    dialog_close();
}

oDialogChar* oDialog::character(int i) const {
  if (i < 1 || i > 3) return nullptr;
  return dynamic_cast<oDialogChar*>(rt::world().get(CHAR[i]));
}

oDialogChar* oDialog::speaker() const {
  // At zero or below nobody is speaking, and callers get nullptr.
  return char_active > 0 ? character(to_int(char_active)) : nullptr;
}

void oDialog::set_full_text(std::string text) {
  // Text and length are set together, so they stay in step.
  TEXT_f = std::move(text);
  text_length_ = static_cast<double>(utf8_length(TEXT_f));
}

void oDialog::reveal() {
  // Stops one short of the end and lets alarm 0 run dialog_update for the rest: a text of length
  // 40 goes to 39.
  TEXT_i = text_length() - 1;
  alarm[0] = 1;
  pause = 0;
}

}  // namespace gloam
