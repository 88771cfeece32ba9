// Scene objects: the hotspot kind OBJECT and the kinds built on it, the action menu and the text
// button. Room files and commands create them by kind name; presses on them run command strings.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "content/value.h"
#include "platform/renderer.h"
#include "runtime/instance.h"
#include "script/hotspot_fields.h"

namespace gloam {

// The two plain-fill pictures: a background showing one of them at scale 1 is drawn tenfold, so a
// small picture covers the whole view. The first is oBackground's default picture.
inline constexpr const char* PLAIN_FILL_WHITE = "bg_white";
inline constexpr const char* PLAIN_FILL_BLACK = "bg_black";
// Default sprites of the kinds that have one (art: a 32 × 32 arrow, a small lamp).
inline constexpr const char* NAV_SPRITE = "spr_nav";
inline constexpr const char* DOOR_LIGHT_SPRITE = "spr_doorlight";

// The enemy fields that room files set through the "enemy." keys and "command", and the `enemy`
// statement clears; the enemy kinds (worm and phantom) inherit them.
struct EnemyFields {
  virtual ~EnemyFields() = default;
  std::string type;
  double hp = 0;
  std::string side;
  std::array<std::string, 3> trigger;  // slots 1..3; an empty slot counts as satisfied
  // Run as the enemy when it attacks or dies. An enemy that is also a hotspot (the phantom)
  // keeps the room file's "command" in the hotspot's own field instead.
  std::string command;
};

// The plain hotspot. Every hotspot kind derives from it; a derived kind replaces handlers.
// ID (lookup name), NAME (identity across visits) and VAR come with HotspotFields.
class OBJECT : public rt::Instance, public HotspotFields {
 public:
  std::string name;    // label shown while Alt is held
  double item = 0;     // above 0: the action menu offers "LOOK AT"
  std::string title1;  // label of the action menu's main entry; empty: a press acts at once
  std::string trigger, command, else1;
  Value command2;                 // kept for the keypad; absent when the room file gives none
  int color = 0xFFFFFF;           // blend colour put back when the pointer leaves
  double rotate = 0;              // rotation target, degrees
  double move_x = 0, move_y = 0;  // glide target
  int background = -1;            // picture drawn by the kinds that draw one

  void on_create() override;
  void on_step() override;
  void on_hover() override;
  void on_leave() override;
  void on_left_press() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  // The kind's sprite and depth before any room-file key applies (the first identity uses them).
  virtual int default_sprite() const { return -1; }
  virtual double default_depth() const { return 0; }
  // The image part of the identity: the sprite's name (oBackground: its picture's name).
  virtual std::string identity_image() const;

 protected:
  // The press of a plain hotspot, shared by the kinds that keep it.
  void hotspot_press();
  // Turns one degree and glides one unit per axis toward the targets.
  void glide_and_turn();
  // Kind-specific dump fields under "fields".
  virtual void dump_kind_fields(nlohmann::json& /*fields*/) const {}
};

// The identity text of a hotspot from its start position, current depth and current image.
std::string object_identity(const OBJECT& o);
// Recomputes the hotspot's NAME (before saving and before restoring a room).
void set_object_name(OBJECT& o);

// The action menu's entry table: rows 1..3, columns 1 label, 2 condition, 3 command, 4 else.
// It carries a VAR because "self" in a chosen entry's command and condition is the menu.
class oMenu : public rt::Instance, public HotspotFields {
 public:
  std::array<std::array<std::string, 5>, 4> command{};
  int line_color = 0xFFFFFF;

  void on_create() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

 private:
  bool chosen_ = false;
};

// Opens an action menu at (x, y): row 1 is (title2, command2), row 2 the hotspot's own entry.
oMenu* Menu(double x, double y, const std::string& title1, const std::string& trigger,
            const std::string& command, const std::string& else1, const std::string& title2,
            const std::string& command2);
// Draws one label at its anchor; 1 when the left button was released over it in this step.
int menu_draw(const oMenu& menu, double x, double y, const std::string& label);
// Destroys every open action menu.
void close_menus();

// The game's push button: a label, optionally on the button sprite, that runs a command.
class oMenuButton : public rt::Instance {
 public:
  std::string label;  // "#" starts a new line
  std::string command;
  int color = 0xFFFFFF;
  int _color = 0xFFFFFF;
  int box = 1;    // 1: the sprite is drawn behind the label
  int aling = 1;  // 0 left, 1 centre, 2 right
  int enabled = 1;
  double text_size = 1;  // the label's scale (a larger interface enlarges plate and label alike)

  void on_create() override;
  void on_hover() override;
  void on_leave() override;
  void on_left_press() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;
  // The scale the label is drawn at: `text_size`, or less where a boxed label would run past the
  // ends of its plate.
  double label_scale(platform::Renderer& r, const std::string& text,
                     const platform::TextStyle& style) const;
};

// Registers the scene kinds and the world-command statements.
void install_scene();

}  // namespace gloam
