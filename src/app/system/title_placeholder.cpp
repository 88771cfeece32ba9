/*
 * Centres two lines of text on the current view, and returns without drawing when the world or its
 * renderer is absent.
 */
#include "app/system/title_placeholder.h"

#include "platform/renderer.h"
#include "runtime/world.h"

namespace gloam {

void draw_title_placeholder() {
  if (!rt::has_world() || rt::world().room() != "room_title") return;
  rt::World& w = rt::world();
  platform::Renderer* r = w.services().renderer;
  if (!r) return;
  platform::TextStyle style;
  style.halign = platform::HAlign::Center;
  style.valign = platform::VAlign::Middle;
  style.xscale = style.yscale = 4;
  const double cx = w.view_x + w.view_w / 2, cy = w.view_y + w.view_h / 2;
  r->text(cx, cy - 80, "gloam", style);
  // The same style serves both lines, so the title's scale of 4 has to be undone here.
  style.xscale = style.yscale = 1;
  style.alpha = 0.7;
  r->text(cx, cy + 120, "the title screen is on its way - F5 restarts", style);
}

}  // namespace gloam
