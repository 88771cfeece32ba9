// Pieces shared by the front end's files; not part of its interface.
#pragma once

#include <span>
#include <string>

#include "platform/files.h"
#include "script/table.h"

namespace gloam::frontend {

// The play room shows the view from the room origin once config_apply has set it up.
void start_play_room_view();
// Pauses the countdown while the settings room is shown, and lets it go on after.
void countdown_room_start();
// Destroys every text button, runs the controller's room start again (the title room rebuilds
// its buttons) and applies the settings: what a changed screen setting needs.
void rebuild_and_apply();
// Registers the `game` and `setting` statements and the new-game answer.
void install_statements();
// Registers Alt+Enter, which switches full screen on and off.
void install_fullscreen_key();

// The comfort settings' keys of "config.ini" (kept as they were when unusable or missing).
void comfort_load(const platform::Ini& ini);
void comfort_save(platform::Ini& ini);
// The rows of "setting=<comfort key>[,<value>]", one per comfort key of the table.
std::span<const StatementRow> comfort_rows();
// The settings room's comfort buttons, made whenever the settings room starts.
void comfort_room_start();
// Closing the case takes every text button with it: in the settings room the comfort buttons come
// back in the step after. A step hook of the inventory keys' phase.
void comfort_keep_buttons();
// Makes the settings room's buttons again, when it is the room shown (after a change).
void comfort_refresh();

}  // namespace gloam::frontend
