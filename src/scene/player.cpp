// oPlayer: the player marker that `player` statements move and the "player" condition tests.
#include "scene/scene_kinds.h"

namespace gloam {

void oPlayer::on_create() {
  image_speed = 0.01;
}

}  // namespace gloam
