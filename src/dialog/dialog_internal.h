// The dialog's kinds and the routines that run as the dialog, shared by the files of this folder.
#pragma once

#include <array>
#include <string>

#include "content/value.h"
#include "platform/renderer.h"
#include "runtime/instance.h"

namespace gloam {

constexpr int WHITE = 0xFFFFFF;
constexpr int SILVER = 0xC0C0C0;
// In front of the room's objects, behind the controller's darkness and inventory screen.
constexpr double DIALOG_DEPTH = -9000;
// Answer buttons sit in front of the stage characters.
constexpr double DIALOG_BUTTON_DEPTH = DIALOG_DEPTH - 10;

// One stage slot: position relative to the view origin, and drawing scale.
struct StageSlot {
  double x = 0, y = 0, scale = 1;
};

// A stage character: one per slot while a dialog is open.
class oDialogChar : public rt::Instance {
 public:
  double ID = 0;
  double pos = 1;
  double scale = 1;
  std::string name = "????";
  std::string status = "healthy";
  double mood = 3;
  std::string mood_name = "Relaxed";
  int color = WHITE;
  std::string FX;
  double FX_step = 0, FX_step_max = 0;
  std::string COMMAND_delay;

  void on_create() override;
  void on_begin_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  // Starts a fresh two-point path at `speed` pixels per step, stopping at its end.
  void glide(double x1, double y1, double x2, double y2, double speed);
  // Jumps to the end of the current path (a revealed text stops the characters' moves).
  void finish_path();
  bool blank() const;

 private:
  void blend_scale(double front);
  void run_fade();
};

// An answer button of a conversation node.
class oDialogButton : public rt::Instance {
 public:
  double button = 0;
  std::string text;
  int color = WHITE;
  Value command = "";
  Value trigger;  // absent unless the answer is named
  Value else1;    // absent unless the answer is named
  Value info = "";
  Value node = -1;
  double xx = 0, yy = 0;

  void on_create() override;
  void on_hover() override;
  void on_leave() override;
  void on_left_release() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  // The label's width in units of the body piece (185 px).
  double label_scale() const;
  // Puts the button at its place in the view, at the interface's size.
  void place();

 private:
  void draw_shape(platform::Renderer& r, double ws) const;
};

// The open dialog.
class oDialog : public rt::Instance {
 public:
  double type = 0;
  Tree node = Tree(-1);  // the current node map; 0 for a literal info text; -1 for none
  double ini = 0;
  double auto_close = 0;  // `auto`: close one second after the text is complete
  double tspeed = 3.2;
  std::string TEXT_f, TEXT;
  double TEXT_i = 0;
  double pause = 0;
  double speak = 0;
  double italic = 0;
  std::string NAME;
  int CHAR0 = -1;  // CHAR[0]: sprite of the box portrait
  std::array<rt::InstanceId, 4> CHAR{rt::NO_INSTANCE, rt::NO_INSTANCE, rt::NO_INSTANCE,
                                     rt::NO_INSTANCE};  // CHAR[1..3]: stage characters
  int CHAR_color = WHITE;
  int color = WHITE;
  int color2 = 232 + 256 * 4 + 65536 * 116;
  int background = -1;
  double font_size = 35;
  double char_active = 0;
  double move_speed = 30;
  std::array<StageSlot, 4> pos{};  // slots 1..3
  std::string CHOICE_info;

  void on_create() override;
  void on_destroy() override;
  void on_alarm(int slot) override;
  void dump_fields(nlohmann::json& out) const override;
  // The dialog's own fields as the dump shows them (without the stage and the answers).
  nlohmann::json own_fields() const;

  // Stage character i (1..3), or nullptr when it is gone.
  oDialogChar* character(int i) const;
  // The speaking stage character, or nullptr when the box speaker speaks.
  oDialogChar* speaker() const;
  // Number of characters of TEXT_f (UTF-8 characters, not bytes), counted when it is set.
  double text_length() const { return text_length_; }
  // Sets the full text of the node (TEXT_f) and counts its characters once.
  void set_full_text(std::string text);
  // Shows the rest of a typing text with the next tick (a tap or a release while typing).
  void reveal();
  bool typing() const { return TEXT_i < text_length(); }

 private:
  double text_length_ = 0;
};

// The open dialog, or nullptr.
oDialog* the_dialog();
// Closes the dialog (its destroy handler removes the stage and the buttons).
void dialog_close();
void dialog_buttons_destroy();

// The routines that run as the dialog.
void dialog_next(oDialog& d);
void dialog_update(oDialog& d);
void dialog_touch(double button);
void dialog_destroy();
void dialog_character_change(oDialog& d, int a, int b);
void dialog_draw();

// Runs a command as `self` when the trigger is null or holds, otherwise the else command.
void run_gated(rt::Instance* self, const Value& command, const Value& trigger, const Value& els);

// A value as JSON: null when absent, else its number or text.
nlohmann::json json_of(const Value& v);

// The node of the room's dialog tree with that id, or the "none" node.
const Tree& dialog_node(const Value& id);
// A node's key as a value (-1 when missing or when the node is not a map).
Value node_value(const Tree& node, const char* key);
Value node_value(const Tree& node, const std::string& key);
// A node's key as text ("" when it is a null value).
std::string node_text(const Tree& node, const std::string& key);

// Registers the "dialog", "chat" and "char" statements and the "char" condition.
void install_dialog_statements();

// Loads "dialogs/<name>.r" into the controller's ROOM_DIALOG.
void dialog_load(const std::string& name);

// The blank sprite that marks an empty stage slot (-1 when the asset is missing).
int blank_sprite();

// Text helpers, by UTF-8 character.
size_t utf8_length(const std::string& s);
std::string utf8_prefix(const std::string& s, size_t chars);
// The character at a 1-based position, as bytes ("" past the end).
std::string utf8_at(const std::string& s, size_t position);
// "#" starts a new line in drawn dialog text.
std::string drawn_text(const std::string& s);
// A line as the player reads it: the "|" that marks an aside sets the style and is not shown.
std::string spoken_text(const std::string& s);

// The speaking frame for a sprite of n frames: 0 for 1 frame, and for 2 to 6 frames a pick from
// 0, 0, 1, ..., n - 1 by `draw` (a whole number 0..n); 0 for any other count.
int speaking_frame(int frames, int draw);
// Typewriter ticks to skip after the character just revealed.
double pause_after(const std::string& ch, double tspeed);
// Alpha of an intro text of n characters with `alarm` steps left.
double intro_alpha(double n, double alarm);
// A fractional length in steps as an alarm: rounded, at least one step.
int alarm_steps(double steps);

}  // namespace gloam
