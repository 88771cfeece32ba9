// Alt+Enter, the desktop's convention, switches between full screen and a window anywhere in the
// game, as the settings' full-screen buttons do, and keeps the choice in "config.ini".
#include "controller/hooks.h"
#include "controller/state.h"
#include "frontend/frontend.h"
#include "frontend/frontend_internal.h"
#include "runtime/world.h"

namespace gloam::frontend {

void key_fullscreen() {
  ControllerState* c = controller();
  if (!c || !rt::has_world()) return;
  const platform::InputState& in = rt::world().input();
  // Alt counts when it went down in this step too: a quick chord may press and let go of both
  // keys within one step.
  const bool alt = in.key(platform::Key::Alt) || in.key_press(platform::Key::Alt);
  if (!alt || !in.key_press(platform::Key::Enter)) return;
  c->config_screen_full = c->config_screen_full != 0 ? 0 : 1;
  // The title's ON and OFF buttons show the choice, so they are built again; a play room's
  // start must not run twice, and only the window changes there.
  if (rt::world().room() == "room_title")
    rebuild_and_apply();
  else
    config_apply();
  config_save();
}

void install_fullscreen_key() {
  add_hook(Phase::KeyCursor, key_fullscreen);
}

}  // namespace gloam::frontend
