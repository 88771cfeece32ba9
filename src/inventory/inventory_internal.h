// Helpers shared by the files of the inventory: slot access, the platform services, colours and
// the pieces of the controller's step and draw that install.cpp plugs into the hooks.
#pragma once

#include <string>

#include "content/value.h"
#include "controller/assets_named.h"
#include "controller/comfort.h"
#include "controller/held_item.h"
#include "controller/state.h"
#include "dialog/dialog.h"
#include "platform/renderer.h"
#include "runtime/world.h"

namespace gloam::inv {

// Colours (red in the low byte).
constexpr int WHITE = 0xFFFFFF;
constexpr int BLACK = 0x000000;
constexpr int YELLOW = 255 + 255 * 256;
constexpr int RED = 255;
constexpr int PURPLE = 61 + 0 * 256 + 104 * 65536;
constexpr int DISC_RIM = 20 + 20 * 256 + 20 * 65536;

// Item table columns.
enum ItemCol { I_ID = 0, I_ICON = 1, I_NAME = 2, I_LOOK = 3, I_COMMAND = 4, I_BOUND = 5 };
// Tool table columns (another order than the item table's).
enum ToolCol { T_ID = 0, T_NAME = 1, T_ICON = 2, T_COMMAND = 3, T_LOOK = 4 };
constexpr int TOOL_SLOTS = 20;

// The revolver's row at the bottom of the HUD (x relative to the view, the reload bar's top
// above the view's bottom edge): six chambers 35 pixels apart, the count of rounds after them.
constexpr int GUN_CHAMBERS = 6;
constexpr double ROUNDS_X = 380, ROUND_STEP = 35, ROUND_COUNT_X = 625, RELOAD_BAR_TOP = 84;
constexpr double EMPTY_CHAMBER_ALPHA = 0.25;
constexpr double GUN_ICON_UP = 48;  // the gun's icon, its grip inside the view's bottom edge

// The radar's left edge in the view, 120 pixels in from its right edge.
constexpr double RADAR_LEFT = rt::World::view_w - 120;

ControllerState& ctl();
inline rt::World& W() {
  return rt::world();
}
inline platform::Renderer* renderer() {
  return W().services().renderer;
}

// Plays a sound once at priority 1 (the gun's sounds); a missing sound is skipped.
void play_once(const std::string& name);

bool valid_slot(int s);
bool slot_empty(int s);
// The id in an item slot, or -1 for an empty or invalid slot.
double slot_id(int s);
// The held slot when it is valid and not empty, else -1.
int held_slot();
// Text of a table cell for drawing: null values draw as nothing.
std::string cell_text(const Value& v);
// "#" starts a new line in every drawn text.
std::string lines_of(std::string text);

// An item id from a statement field: whole, not negative and of a sane size; otherwise the
// statement is refused with a debug line (false).
bool parse_id(const std::string& text, const char* statement, double& id);

// The pointer in room coordinates, and whether the left button went down in this step.
double pointer_x();
double pointer_y();
bool left_pressed();
// A square (x, y, w, h) holds the pointer, all edges included.
bool pointer_in(double x, double y, double w, double h);

// Runs a command string as `self` (COMMAND, for string literals).
void run_as(rt::Instance* self, const std::string& command);

// Makes an effect sprite (oFX) at a point; nullptr when the kind or sprite is missing.
rt::Instance* make_effect(const std::string& sprite_name, double x, double y, double angle);

// --- pieces plugged into the controller (install.cpp) ---
void right_press();
void left_press();
void key_inventory();
void key_cursor();
void key_flashlight();
void radar_step();
void draw_inventory();
// The inventory page's enlargement for a larger interface (its item buttons stand on it), and
// that of the button column at the view's left edge.
UiScale page_scale();
UiScale column_scale();
void draw_hud();
// The pointer is on a button of the bottom HUD that would take a press now.
bool pointer_on_hud_button();
void draw_end_hud();
void select_slot(int s);  // the items grid's selection rule
void touch_reset();
void touch_press(rt::Button b);
void touch_release(rt::Button b);
void touch_step();
bool touch_takes_left_press();  // a touch's left press waits for the touch to show what it is
void install_statements();
void install_kinds();

}  // namespace gloam::inv
