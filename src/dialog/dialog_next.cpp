// Showing and advancing: the show-and-advance routine, the plain continuation of a node, the
// answer buttons and the placing of the characters.
#include "controller/database.h"
#include "content/tree.h"
#include "controller/state.h"
#include "dialog/dialog.h"
#include "dialog/dialog_internal.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "script/script.h"

namespace gloam {
namespace {

// Button positions around the centre point (vw/2, vh - 280), relative to the view origin.
constexpr double BUTTON_OFFSET[5][2] = {{0, 0}, {0, -206}, {80, -158}, {0, -110}, {-80, -158}};

// Content commands run from these routines can close the dialog in the middle of a step, so they
// ask this before going on with `d`.
bool alive(const oDialog& d) {
  return !d.destroyed();
}

// The node's plain continuation. False when it ended the dialog; otherwise `next` is the node
// that follows.
bool take_choice_1(oDialog& d, Tree& next) {
  const Tree node = d.node;  // the command may move or replace the dialog
  run_gated(&d, node_value(node, "choice.1.command"), node_value(node, "choice.1.trigger"),
            node_value(node, "choice.1.else"));
  if (!alive(d)) return false;
  // Read from the copy, so the node that was on screen decides what follows, wherever the command
  // left `d.node`.
  const Value to = node_value(node, "choice.1");
  if (is_null(to) || to.text() == "0") {
    dialog_close();
    return false;
  }
  // An unknown id is only logged: the result is still true, and the "none" node becomes the
  // current one.
  next = dialog_node(to);
  if (is_none(next)) platform::log_line("Dialog.id[" + to.text() + "] no found");
  return true;
}

// Moves to the node that follows choice 1; false when the dialog ended instead.
bool advance(oDialog& d, bool reset_ini) {
  // `ini` is 1 once the current node has been shown. Any other value means the node was just set,
  // by "chat=" for example, and must be shown itself before its choice 1 is followed.
  if (d.ini != 1) return true;
  Tree next;
  if (!take_choice_1(d, next)) return false;
  d.node = std::move(next);
  if (reset_ini) {
    d.ini = 0;
    dialog_buttons_destroy();
  }
  return true;
}

// With `TEXT_i` at 0, a non-empty text counts as typing, so the next tap reveals it; an empty one
// lets that tap advance at once.
void restart_text(oDialog& d) {
  d.TEXT = "";
  d.TEXT_i = 0;
  d.set_full_text(node_text(d.node, "text"));
}

void play_voice(oDialog& d) {
  ControllerState* c = controller();
  const std::string sound = node_text(d.node, "sound");
  // Cleared before the early return, so a node without a sound leaves no old voice for
  // `stop_voice` to stop.
  c->audio_voice = -1;
  if (sound.empty()) return;
  c->audio_voice = rt::world().services().assets->sound("voice_" + sound);
  if (c->audio_voice >= 0) rt::world().services().audio->play(c->audio_voice, 10, false);
}

void stop_voice() {
  ControllerState* c = controller();
  if (c->audio_voice < 0) return;
  rt::world().services().audio->stop(c->audio_voice);
  c->audio_voice = -1;
}

// Buttons 1 to 4 form a diamond: top, right, bottom, left. Button 1 lands at (vw/2, vh - 486),
// since -280 - 206 = -486. An unnamed choice still gets its button, placed but with the default
// empty text.
void make_button(const oDialog& d, int i) {
  rt::World& w = rt::world();
  const double cx = rt::World::view_w / 2, cy = rt::World::view_h - 280;
  const double xx = cx + BUTTON_OFFSET[i][0], yy = cy + BUTTON_OFFSET[i][1];
  auto* b = w.create_as<oDialogButton>("oDialogButton", w.view_x + xx, w.view_y + yy);
  if (!b) return;
  b->button = i;
  b->xx = xx;
  b->yy = yy;
  b->place();
  const std::string key = "choice." + std::to_string(i);
  if (is_null(node_value(d.node, key + ".name"))) return;
  b->text = node_text(d.node, key + ".name");
  b->node = node_value(d.node, key);
  b->info = node_value(d.node, key + ".info");
  b->command = node_value(d.node, key + ".command");
  b->trigger = node_value(d.node, key + ".trigger");
  b->else1 = node_value(d.node, key + ".else");
}

void make_buttons(const oDialog& d) {
  bool named = false;
  for (int i = 1; i <= 4; ++i) {
    make_button(d, i);
    named = named || !is_null(node_value(d.node, "choice." + std::to_string(i) + ".name"));
  }
  // Without a named answer no button may stay, because `dialog_touch` ignores taps while buttons
  // exist and the node could not be tapped onward.
  if (!named) dialog_buttons_destroy();
}

// --- placing characters ---

struct CastEntry {
  std::string name;
  int sprite = -1;
  int color = WHITE;
};

// The character named by the node's "char.<i>", or false when the node names none that exists.
bool cast_entry(const oDialog& d, int i, CastEntry& out) {
  // "anna,happy" looks up the record "anna" and its key "sprite.happy"; plain "anna" uses
  // "sprite.default". A missing sprite still returns true with sprite -1, so name and colour
  // apply.
  const std::vector<std::string> f = explode(",", node_text(d.node, "char." + std::to_string(i)));
  const Tree& rec = Character(f[0]);
  if (is_none(rec)) return false;
  const std::string variant = f.size() > 1 ? f[1] : "default";
  const Value sprite_name = node_value(rec, "sprite." + variant);
  if (is_null(sprite_name)) platform::log_line("ERROR D.146: sprite." + variant + " = NULL");
  out.name = f[0];
  out.color = html_color(node_value(rec, "color"));
  out.sprite = is_null(sprite_name)
                   ? -1
                   : rt::world().services().assets->sprite("spr_" + sprite_name.text());
  return true;
}

// For slot 2 and sprite 7 this gives "char=fade.out,2,1.0,?;char=sprite,2,7". The fade statement
// stores what follows it in the character's `COMMAND_delay`, so the sprite changes only when the
// one-second fade ends.
std::string fade_out_and_blank(int i, int sprite) {
  const std::string s = std::to_string(i);
  return "char=fade.out," + s + ",1.0,?;char=sprite," + s + "," + std::to_string(sprite);
}

void place_stage(oDialog& d, int i, oDialogChar& c, const CastEntry& e) {
  c.color = e.color;
  c.name = e.name;
  if (e.sprite < 0) {
    c.image_alpha = 0;
    c.sprite_index = blank_sprite();
    return;
  }
  // Tested before the new sprite is assigned, which would hide that the slot was empty. Alpha goes
  // to 0 first so that the portrait does not flash at full strength before its fade in.
  if (c.blank()) {
    c.finish_path();
    c.image_alpha = 0;
    c.sprite_index = e.sprite;
    if (c.FX.empty()) COMMAND(&d, "char=fade.in," + std::to_string(i) + ",1.0,?");
  }
  c.sprite_index = e.sprite;
  if (c.blank() && c.image_alpha == 1 && c.FX.empty()) COMMAND(&d, fade_out_and_blank(i, e.sprite));
}

// A slot the node leaves out fades out and is then blanked.
void empty_stage(oDialog& d, int i) {
  oDialogChar* c = d.character(i);
  // Only a fully visible character with no fade running is sent out; a fade under way is left to
  // finish.
  if (!c || c->blank() || c->image_alpha != 1 || !c->FX.empty()) return;
  COMMAND(&d, fade_out_and_blank(i, blank_sprite()));
}

void place_character(oDialog& d, int i) {
  CastEntry e;
  // Slot 0 is the box portrait: when the node leaves it out, the previous name and portrait stay.
  if (is_null(node_value(d.node, "char." + std::to_string(i)))) {
    if (i > 0) empty_stage(d, i);
    return;
  }
  if (!cast_entry(d, i, e)) return;
  if (i == 0) {
    d.NAME = e.name;
    if (e.sprite >= 0) d.CHAR0 = e.sprite;
    d.CHAR_color = e.color;
    return;
  }
  if (oDialogChar* c = d.character(i)) place_stage(d, i, *c, e);
}

void highlight_speaker(oDialog& d) {
  for (int s = 1; s <= 3; ++s) {
    if (oDialogChar* c = d.character(s)) c->image_blend = s == d.char_active ? WHITE : SILVER;
  }
  oDialogChar* sp = d.speaker();
  if (!sp) return;
  d.NAME = sp->name;
  static constexpr int OTHERS[4][2] = {{0, 0}, {2, 3}, {1, 3}, {1, 2}};
  const int s = clamp_to_int(d.char_active, 0, 3);
  // The other two slots are passed so that whoever holds the front can trade places. If 2 speaks
  // from position 2 while 1 is in front, 2 glides to the front and 1 takes position 2.
  if (sp->pos != 1) dialog_character_change(d, OTHERS[s][0], OTHERS[s][1]);
}

// --- the types ---

void next_conversation(oDialog& d) {
  // While answers wait, the node and its buttons are kept, and only its text, voice and cast are
  // set up again.
  if (!dialog_buttons_exist()) {
    if (!advance(d, true)) return;
    make_buttons(d);
  }
  restart_text(d);
  play_voice(d);
  // Placing a character can run a fade command, hence the check before each slot and after the
  // loop.
  for (int i = 0; i <= 3 && alive(d); ++i) place_character(d, i);
  if (!alive(d)) return;
  const Value active = node_value(d.node, "char.active");
  d.char_active = is_null(active) ? 0 : active.number();
  if (d.char_active < 0 || d.char_active > 3) d.char_active = 0;
  highlight_speaker(d);
}

void next_narration(oDialog& d) {
  if (!advance(d, true)) return;
  restart_text(d);
  play_voice(d);
}

// An intro is not typed: `TEXT_i` starts at the full length, so a tap advances instead of
// revealing. The alarm allows 10 steps per character, 300 for a text of 30, and at least one step
// for an empty text.
void next_intro(oDialog& d) {
  if (!advance(d, false)) return;
  d.set_full_text(node_text(d.node, "text"));
  d.TEXT = d.TEXT_f;
  d.TEXT_i = d.text_length();
  d.alarm[0] = alarm_steps(10 * d.TEXT_i);
}

// A revealed text also ends the characters' moves.
void reveal_all(oDialog& d) {
  d.reveal();
  for (int s = 1; s <= 3; ++s) {
    if (oDialogChar* c = d.character(s)) c->finish_path();
  }
}

// A pending wait (its rest or its flag) holds the dialog still.
bool held_still() {
  const ControllerState* c = controller();
  return !c->COMMAND_delay.empty() || c->WAIT != 0;
}

}  // namespace

// A null command ends it here, so the else command runs only when there is a command whose trigger
// fails.
void run_gated(rt::Instance* self, const Value& command, const Value& trigger, const Value& els) {
  if (is_null(command)) return;
  if (is_null(trigger) || TRIGGER(self, trigger))
    COMMAND(self, command);
  else if (!is_null(els))
    COMMAND(self, els);
}

void dialog_next(oDialog& d) {
  if (!controller() || !alive(d)) return;
  d.speak = 0;
  d.CHOICE_info = "";
  if (held_still()) return;
  // The first call during typing only completes the text and lets the voice play on; the next one
  // stops the voice and advances.
  if (d.typing()) {
    reveal_all(d);
    return;
  }
  stop_voice();
  switch (to_int(d.type)) {
    case 0:
      next_conversation(d);
      break;
    case 2:
      next_narration(d);
      break;
    case 3:
      next_intro(d);
      break;
    // An info text (type 1) has no node to follow, so advancing closes it.
    default:
      dialog_close();
      return;
  }
  if (alive(d)) d.ini = 1;
}

}  // namespace gloam
