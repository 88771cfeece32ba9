// Dialogs: info texts, narration, intro texts and branching conversations with up to three
// characters on stage. One dialog (an oDialog) is open at a time; content drives it with the
// "dialog", "chat" and "char" statements, and the room loader loads the room's dialog file with
// "dialog=load,<room>".
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/value.h"
#include "runtime/instance.h"

namespace gloam {

namespace platform {
class Renderer;
}

// Registers the dialog kinds, statements, the "char" condition, the keys, the tap and the
// draw-end layout (once, from install_game).
void install_dialog();

// Opens a dialog of the type (0 conversation, 1 info text, 2 narration, 3 intro text) at the
// node or text `id`, replacing the open one when that one has been shown.
void Dialog(const Value& type, const Value& id);

// True while a dialog is open (hotspots, the HUD and the puzzles then leave the pointer to it).
bool dialog_open();

// The open dialog as a player sees it, for the tools that play the game.
struct DialogGlance {
  bool open = false;
  double type = -1;               // 0 conversation, 1 info text, 2 narration, 3 intro text
  Value node_id = -1;             // the current node's "id" (-1 when it has none)
  bool typing = false;            // the text is still being typed
  bool held_back = false;         // its show waits, held back by a wait
  bool characters_busy = false;   // a stage character's effect is running
};
DialogGlance dialog_glance();

// True while answer buttons exist.
bool dialog_buttons_exist();
// The answer buttons that show a label, in creation order.
struct DialogAnswer {
  rt::InstanceId id;
  std::string text;
};
std::vector<DialogAnswer> dialog_answers();

// The mood of stage character i (1..3) of the open dialog; false when there is no dialog or no
// character in that slot.
bool dialog_char_mood(int i, double& mood);

// The pressed-brass corners of the chart holder that a typed card sits in (the mood and info
// cards, the inventory's description card), over the card (x1, y1)-(x2, y2) at the given size.
void draw_card_corners(platform::Renderer& r, double x1, double y1, double x2, double y2,
                       double scale);

// Draws the answer buttons again (the darkness covers them in a dark room).
void dialog_draw_buttons();

// The open dialog for state dumps: null, or its fields, stage characters and answer buttons.
nlohmann::json dump_dialog();

}  // namespace gloam
