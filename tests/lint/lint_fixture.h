// A small game that lints clean: a database, two rooms that lead to each other and the first
// room's dialog, written against the real asset folder. Each test changes one piece of it and
// looks at what the checker says.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/temp_dir.h"
#include "tools/lint/lint.h"

namespace gloam::test {

// Built once, on the first call, and shared by every caller, so a test that wants a change copies
// the map first. The pieces refer to each other by id and name: item 20 combines with 21 into 22,
// the corridor's door asks for 20 and leads to "cellar", and the cellar hands out 21. Renaming one
// end alone adds findings to tests that expect none. Some tests also search this text, such as
// "nav" with its quotes in the cellar, and the scrambled test counts four files.
inline const std::map<std::string, std::string>& clean_game() {
  static const std::map<std::string, std::string> files = {
      {"db.json", R"({
  "items": [
    {"id": 11, "name": "Revolver", "look": "Six chambers.", "image.index": 11, "bound": true},
    {"id": 12, "name": "Rounds", "look": "For the revolver.", "image.index": 12, "combine": 11, "combine.result": 11},
    {"id": 20, "name": "Fuse", "look": "Burnt out.", "image.index": 3, "combine": 21, "combine.result": 22},
    {"id": 21, "name": "Wire", "look": "Copper.", "image.index": 4},
    {"id": 22, "name": "Mended fuse", "look": "Good as new.", "image.index": 5, "command": "dialog=info,2"},
    {"id": 1001, "name": "Flashlight", "look": "Press F.", "command": "flashlight=1", "image.index": 1}
  ],
  "characters": [
    {"name": "Hollis", "color": "#C0A080", "sprite.default": "Hollis_portrait", "sprite.side": "Hollis_side"}
  ],
  "nodes": [
    {"id": 1, "text": "There is enough light here."},
    {"id": 2, "text": "It hums."}
  ]
}
)"},
      {"rooms/corridor.json", R"({
  "type": "ROOM",
  "name": "Corridor ward",
  "command": "sound=loop,amb_corridor;if=fase@1;dialog=show,1",
  "hints": [{"ads": "reelnet", "command": "dialog=info,Try the cellar door"}],
  "objs": [
    {"type": "oBackground", "x": 0, "y": 0, "z": 100, "background": "corridor"},
    {"x": 800, "y": 500, "sprite": "hotspot", "id": "door", "title": "Open",
     "trigger": "item.hold=20", "command": "obj=door,visible,0;room=cellar", "else": "item=info,2"},
    {"type": "oNav", "x": 0, "y": 540, "sprite": "nav", "command": "view=goto,0,0;fase=1,1"}
  ]
})"},
      {"rooms/cellar.json", R"({
  "type": "ROOM",
  "name": "Cellar",
  "objs": [
    {"type": "oBackground", "x": 0, "y": 0, "background": "cellar"},
    {"x": 300, "y": 400, "sprite": "hotspot", "trigger": "fase=2",
     "command": "fase=3,1;item=add,21;timer=5,fase@4+1"},
    {"type": "oNav", "x": 1900, "y": 540, "sprite": "nav", "command": "room=corridor"}
  ]
})"},
      {"dialogs/corridor.json", R"({"nodes": [
  {"id": 1, "text": "Who is there?", "char.0": "Hollis", "char.1": "Hollis,side", "char.active": 1,
   "sound": "hollis_hello", "choice.1": 2, "choice.1.name": "A friend.",
   "choice.2": 0, "choice.2.name": "Nobody.", "choice.2.command": "fase=2,1"},
  {"id": 2, "text": "Then come in.", "choice.1.command": "chat=3"},
  {"id": 3, "text": "Mind the water.", "choice.1": 0}
]})"},
  };
  return files;
}

// Writes a game into a fresh folder and lints it against the real assets.
class LintedGame {
 public:
  // The map's keys are paths inside the folder, such as "rooms/cellar.json". The map is only read
  // here, so later changes to it don't reach the game.
  explicit LintedGame(const std::map<std::string, std::string>& files) {
    for (const auto& [name, text] : files) dir_.write(name, text);
  }
  // Reads the folder as it stands at the call, so a test may scramble or overwrite files after
  // construction. The flag must match what the folder then holds: false for ".json", true once
  // they are ".r".
  lint::Report run(bool scrambled = false) const {
    lint::Options o;
    o.content_dir = dir_.path();
    o.scrambled = scrambled;
    o.assets_dir = GLOAM_ASSETS_DIR;
    return lint::lint_content(o);
  }
  // Lets a test change the files between construction and run(). The reference lasts only as long
  // as this game.
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
};

}  // namespace gloam::test
