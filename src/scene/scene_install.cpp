// Registers the scene kinds by their names (parents first) and the world-command statements.
#include "runtime/kinds.h"
#include "scene/scene.h"
#include "scene/scene_kinds.h"
#include "scene/world_commands.h"

namespace gloam {

void install_scene() {
  rt::register_kind_of<OBJECT>("OBJECT", "");
  rt::register_kind_of<oBackground>("oBackground", "OBJECT");
  rt::register_kind_of<oNav>("oNav", "OBJECT");
  rt::register_kind_of<oFX>("oFX", "OBJECT");
  rt::register_kind_of<oDoorLight>("oDoorLight", "OBJECT");
  rt::register_kind_of<oPlayer>("oPlayer", "");
  rt::register_kind_of<oMenu>("oMenu", "");
  rt::register_kind_of<oMenuButton>("oMenuButton", "");
  install_world_commands();
}

}  // namespace gloam
