// The effect overlay, drawn over the view in the controller's draw-end pass, after the dialog and
// the HUD and before the countdown timer.
#include <algorithm>

#include "fx/effects.h"
#include "platform/text_layout.h"
#include "runtime/world.h"

namespace gloam {
namespace {

constexpr int BLACK = 0x000000;
constexpr int WHITE = 0xFFFFFF;
constexpr int CYAN = 0xFFFF00;  // (0, 255, 255), red in the low byte
constexpr int RED = 0x0000FF;   // (255, 0, 0)

struct View {
  platform::Renderer& r;
  const platform::Assets* assets;
  double x, y, w, h;
};

int font(const View& v, const char* name) {
  return v.assets ? v.assets->font(name) : -1;
}

void cover(const View& v, int color, double alpha) {
  if (alpha <= 0) return;
  v.r.rect(v.x, v.y, v.x + v.w, v.y + v.h, color, std::min(alpha, 1.0), false);
}

void centred_text(const View& v, double x, double y, const std::string& text, const char* font_name,
                  double alpha) {
  platform::TextStyle style;
  style.font = font(v, font_name);
  style.halign = platform::HAlign::Center;
  style.valign = platform::VAlign::Top;
  style.color = WHITE;
  style.alpha = alpha;
  // Only what can show across the view is laid out and drawn, however long the room's name.
  platform::TextArea area;
  area.w = v.w;
  area.h = v.h;
  const int sized = style.font >= 0 ? style.font : font(v, "font_default");
  if (v.assets && sized >= 0) area.font_size = v.assets->font_at(sized).size;
  v.r.text(x, y, platform::clip_to_area(text, area), style);
}

// A band across the middle third; with a first line, the two lines and a cyan bar that shrinks
// toward its left end as the card runs out.
void draw_title(const View& v, const ControllerState& c, double f) {
  v.r.rect(v.x, v.y + v.h / 3, v.x + v.w, v.y + v.h - v.h / 3, BLACK, 0.5, false);
  if (c.FX_text.empty()) return;
  double cx = v.x + v.w / 2, cy = v.y + v.h / 2;
  centred_text(v, cx, cy - 120, c.FX_text, "font_title", 1);
  v.r.line(cx - 50, cy + 40, cx - 50 + 50 * f, cy + 40, 3, CYAN, 1);
  centred_text(v, cx, cy + 60, c.FX_text2, "font_default", 1);
}

void draw_fade_in(const View& v, const ControllerState& c, double f) {
  cover(v, BLACK, f);
  if (!c.FX_text.empty() && f > 0) {
    centred_text(v, v.x + v.w / 2, v.y + v.h / 2 - 80, c.FX_text, "font_title", f);
  }
}

void draw_fade_out(const View& v, const ControllerState&, double f) {
  cover(v, BLACK, 1 - f);
}

void draw_flash(const View& v, const ControllerState& c, double f) {
  cover(v, c.color, 0.1 + f);
}

void draw_alarm(const View& v, const ControllerState& c, double) {
  cover(v, RED, c.FX_shake_x);
}

struct OverlayRow {
  const char* name;
  void (*draw)(const View&, const ControllerState&, double fraction);
};
// "shake" and unknown names draw nothing.
constexpr OverlayRow OVERLAYS[] = {
    {"title", draw_title}, {"fade.in", draw_fade_in}, {"fade.out", draw_fade_out},
    {"flash", draw_flash}, {"alarm", draw_alarm},
};

}  // namespace

void fx_draw_overlay() {
  ControllerState* c = controller();
  if (!c || c->FX.empty() || !rt::has_world()) return;
  rt::World& w = rt::world();
  if (!w.services().renderer) return;
  View v{*w.services().renderer, w.services().assets, w.view_x, w.view_y, w.view_w, w.view_h};
  for (const OverlayRow& row : OVERLAYS) {
    if (c->FX == row.name) row.draw(v, *c, fx_fraction(*c));
  }
}

}  // namespace gloam
