// Entering a story room, populating the play room from the room file, and the saved game with
// the state of every room left.
#pragma once

#include <string>
#include <vector>

#include "content/value.h"
#include "runtime/instance.h"

namespace gloam {

// Enters a room, as the controller: saves the room left, resets the per-room state, reads
// "rooms/<name>.r" and switches to the play room, which alarm 0 populates one step later.
void room_load(const std::string& name);
// The population step run by the controller's alarm 0: objects and saved state on the first
// pass, the room's dialog on the second.
void room_objects();

// Writes "save/game.ini" with `room` as the room to continue in.
void Game_save(const std::string& room);
// Writes "save/<ROOM>.ini" with the state of every hotspot of the current room.
void Game_room_save();
// Writes "save/game.ini" (with `room` to continue in) and the current room's file as one save:
// after a failure or a crash at any instant, Continue finds the whole old save or the whole new.
void Game_save_all(const std::string& room);
// True when there is a saved game to continue.
bool Game_saved();
// The room Continue would enter, read as Continue reads it (through the commit record while a
// save's renames are unfinished); "" when there is no saved game.
std::string Game_continue_room();
// Removes the saved game, every room's state with it; false when some of it stays.
bool Game_save_remove();
// Finishes a save that a crash interrupted after it was committed and removes the temporary
// files of unfinished writes (run at start-up and before Continue).
void Game_save_recover();
// Restores the progress from "save/game.ini" and enters its room.
void Game_load();
// Restores the hotspots of `room` from its saved state; 1 when the room had been visited.
int Game_room_load(const std::string& room);

// An object key of a room file: the form its value takes and which kinds read it. The loader
// applies the keys from this list and gloam-lint checks entries against it.
enum class ObjectKeyForm { Text, Number, Whole, Truth, Color, TextOrNumber, Condition, Command };
enum class ObjectKeyReaders { All, Hotspots, Enemies, HotspotsAndEnemies };
struct ObjectKey {
  const char* key;
  ObjectKeyForm form;
  ObjectKeyReaders readers;
};
// Every key of an object entry: "type", "x" and "y", then the others in the order they apply.
std::vector<ObjectKey> object_keys();

// Applies one object entry of a room file to a freshly created instance, key by key in the order
// that decides ties ("scale.x" over "scale", "image.index" over "image.speed").
void apply_object_entry(rt::Instance& inst, const Tree& entry);
// Creates the instance an object entry describes and applies its keys; nullptr when skipped.
rt::Instance* create_object_entry(const Tree& entry);

// Registers the alarm-0 population handler and plugs room_load into the `room` statement.
void install_rooms();

}  // namespace gloam
