// The front end: the intro and title rooms, new game and continue, the settings area and the
// settings file "config.ini" (volume, screen size, full screen) with the window it sizes.
#pragma once

#include <string>

namespace gloam {

// The settings file, relative to the data folder.
inline constexpr const char* CONFIG_FILE = "config.ini";
inline constexpr const char* CONFIG_SECTION = "CONFIG";
// The story rooms the title menu leads to.
inline constexpr const char* NEW_GAME_ROOM = "corridor";
inline constexpr const char* SETTINGS_ROOM = "reality";
inline constexpr const char* NEW_GAME_QUESTION = "NEW GAME. you will lose all your progress";

// Window size of a screen-size row (1..6); any other value gives 1280 × 720.
void screen_size_of(double size, int& w, int& h);

// Reads "config.ini" into VOLUME, config_screen_size and config_screen_full (after the start-up
// video advert), then applies them. A missing, unreadable or broken file gives the defaults.
void config_load();
// The window's size and full screen as "config.ini" in the working directory gives them (the
// defaults when it is missing or broken), read before there is a controller or a window, so that
// the window opens as the game will show it. Reads nothing else and changes nothing.
void config_window(int& w, int& h, bool& fullscreen);
// Writes the three settings into "config.ini" (atomically: a failed write keeps the old file).
void config_save();
// Applies full screen and the window size; the play room shows the whole 1920 × 1080 view from
// the room origin the next time it starts.
void config_apply();

// The controller's room-start work: the splash time, and the title room's buttons.
void frontend_room_start();
// The title room's splash picture, in the controller's draw-end pass. It covers the whole view
// from the title's first step on: the first frame the player sees is that picture alone.
inline constexpr const char* TITLE_SPLASH = "bg_intro";
void draw_title_splash();

// Registers the `game` and `setting` statements, the room start, the splash, the new-game answer
// and config_load as the last step of the controller's creation.
void install_frontend();

}  // namespace gloam
