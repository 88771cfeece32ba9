// Tells when the player has gone on to another room, so that the renderer can give back what the
// last room drew at once rather than a few seconds later. A room here is the runtime's room (the
// intro, the title, the play room) together with the story room the play room shows. Header-only,
// like launch.h.
#pragma once

#include <string>

#include "controller/state.h"
#include "runtime/world.h"

namespace gloam::app {

class SceneWatch {
 public:
  // True once for each change of room since the last call.
  bool moved_on(const rt::World& world) {
    const ControllerState* c = controller();
    const Value story = c ? c->ROOM : Value();
    if (world.room() == room_ && story == story_) return false;
    room_ = world.room();
    story_ = story;
    return true;
  }

 private:
  std::string room_;
  Value story_;
};

}  // namespace gloam::app
