// Pieces shared by the front end's files; not part of its interface.
#pragma once

namespace gloam::frontend {

// The play room shows the view from the room origin once config_apply has set it up.
void start_play_room_view();
// Destroys every text button, runs the controller's room start again (the title room rebuilds
// its buttons) and applies the settings: what a changed screen setting needs.
void rebuild_and_apply();
// Registers the `game` and `setting` statements and the new-game answer.
void install_statements();
// Registers Alt+Enter, which switches full screen on and off.
void install_fullscreen_key();

}  // namespace gloam::frontend
