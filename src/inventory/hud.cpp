// The bottom HUD of the play room (item wheel, flashlight and menu buttons, item preview) and the
// draw-end HUD (radar, the gun's rounds and reload bar, crosshair, held item, cursor). The HUD's
// squares take their presses here, while the controller draws.
#include <algorithm>
#include <cmath>

#include "controller/comfort.h"
#include "inventory/inventory.h"
#include "inventory/inventory_internal.h"
#include "script/script.h"

namespace gloam {

namespace {

using platform::TextStyle;

constexpr double WHEEL_RADIUS = 128;

double vx() {
  return inv::W().view_x;
}
double vy() {
  return inv::W().view_y;
}
double vw() {
  return rt::World::view_w;
}
double vh() {
  return rt::World::view_h;
}

void sprite_at(const char* name, double frame, double x, double y, double scale,
               int color = inv::WHITE, double alpha = 1) {
  const int s = sprite_named(name);
  if (s >= 0) inv::renderer()->sprite(s, frame, x, y, scale, scale, 0, color, alpha);
}

void icon_at(const Value& frame, double x, double y, double scale) {
  if (!is_null(frame)) sprite_at("spr_IconSet", frame.number(), x, y, scale);
}

// On a touch screen a HUD square takes presses over at least THUMB × THUMB view pixels about
// its middle: a phone shows the view about a third of its size, where the squares drawn for a
// mouse would be narrower than a thumb.
constexpr double THUMB = 150;

// A square of the bottom HUD that takes presses, in room coordinates.
struct Square {
  double x, y, w, h;
};

bool pointer_on(Square q) {
  if (inv::W().input().touch) {
    const double gw = std::max(0.0, THUMB - q.w) / 2, gh = std::max(0.0, THUMB - q.h) / 2;
    q.x -= gw, q.y -= gh, q.w += 2 * gw, q.h += 2 * gh;
  }
  return inv::pointer_in(q.x, q.y, q.w, q.h);
}

bool pressed_in(const Square& q) {
  return inv::left_pressed() && pointer_on(q);
}

// The wheel hangs from the middle of the view's top edge and grows about that point; its two
// arrows turn it.
double wheel_middle() {
  return vx() + vw() / 2;
}
Square wheel_arrow(int dir) {
  const double cx = wheel_middle();
  const UiScale u = ui_about(cx, vy());
  return {u.x(cx + (dir < 0 ? -240 : 160)), u.y(vy() + 10), u.len(80), u.len(80)};
}

// The flashlight button keeps to the top-left corner, the menu button to the bottom-left one.
bool has_flashlight_button() {
  const int s = inv::ctl().flashlight;
  return s >= 0 && s < inv::TOOL_SLOTS;
}
Square flashlight_square() {
  const UiScale u = ui_about(vx(), vy());
  return {vx(), vy(), u.len(120), u.len(120)};
}
Square menu_square() {
  const UiScale u = ui_about(vx(), vy() + vh());
  return {vx(), u.y(vy() + vh() - 120), u.len(160), u.len(120)};
}

// The bottom HUD is shown, and its squares take presses, in the play room while neither the case
// nor a dialog is open.
bool hud_shown() {
  return inv::W().room() == "room_default" && inv::ctl().inventory == 0 && !dialog_open();
}

// Each arrow of the wheel is engraved on a push-knob of the answers' kind, centred on the arrow's
// square; the knob under the pointer is caught in the light.
void wheel_knob(int dir, const UiScale& u) {
  constexpr double KNOB_SCALE = 1.25;  // the knob round the arrow, its bezel past the square
  const Square q = wheel_arrow(dir);
  sprite_at("spr_Answers", pointer_on(q) ? 1 : 0, q.x + q.w / 2, q.y + q.h / 2, u.s * KNOB_SCALE);
}

void draw_wheel() {
  const ControllerState& c = inv::ctl();
  const double cx = wheel_middle();
  const UiScale u = ui_about(cx, vy());
  wheel_knob(-1, u);
  sprite_at("spr_cursor", 2, u.x(cx - 200), u.y(vy() + 20), u.s);
  if (pressed_in(wheel_arrow(-1))) wheel_step(-1);
  wheel_knob(+1, u);
  sprite_at("spr_cursor", 3, u.x(cx + 200), u.y(vy() + 20), u.s);
  if (pressed_in(wheel_arrow(+1))) wheel_step(+1);
  inv::renderer()->disc(cx, vy(), u.len(WHEEL_RADIUS), inv::BLACK, inv::DISC_RIM, 0.4, false);
  if (!inv::slot_empty(c.wheel))
    icon_at(G().ITEMS[c.wheel][inv::I_ICON], cx, u.y(vy() + 64), u.len(0.5));
}

void draw_flashlight_button() {
  if (!has_flashlight_button()) return;
  const int s = inv::ctl().flashlight;
  const UiScale u = ui_about(vx(), vy());
  icon_at(G().KEY[s][inv::T_ICON], u.x(vx() + 60), u.y(vy() + 60), u.len(0.5));
  if (pressed_in(flashlight_square())) COMMAND(controller(), G().KEY[s][inv::T_COMMAND]);
}

void draw_menu_button() {
  const UiScale u = ui_about(vx(), vy() + vh());
  sprite_at("spr_IconSet", 0, u.x(vx() + 80), u.y(vy() + vh() - 60), u.len(0.5));
  if (pressed_in(menu_square())) openMenu();
}

void draw_preview() {
  // Shown while a preview runs, also when its slot was emptied meanwhile: emptying a slot keeps
  // its picture, name and description.
  const int s = inv::ctl().preview;
  if (!inv::valid_slot(s)) return;
  platform::Renderer* r = inv::renderer();
  const double cx = vx() + vw() / 2, cy = vy() + vh() / 2;
  r->rect(vx(), vy(), vx() + vw(), vy() + vh(), inv::BLACK, 0.7, false);
  icon_at(G().ITEMS[s][inv::I_ICON], cx, cy, 1.5);
  // The name and the look text grow about their own top, the picture between them as it is.
  TextStyle t;
  t.font = font_named("font_menu");
  t.halign = platform::HAlign::Center;
  t.color = inv::WHITE;
  t.xscale = t.yscale = ui_scale();
  r->text(cx, cy - 160, inv::lines_of(inv::cell_text(G().ITEMS[s][inv::I_NAME])), t);
  r->text(cx, cy + 160, inv::lines_of(inv::cell_text(G().ITEMS[s][inv::I_LOOK])), t);
}

void draw_cursor() {
  const ControllerState& c = inv::ctl();
  if (c.MOUSE != 1 || c.sprite_index < 0) return;
  inv::renderer()->sprite(c.sprite_index, c.image_index, inv::pointer_x(), inv::pointer_y(),
                          c.image_xscale, c.image_yscale, 0, c.image_blend, c.image_alpha);
}

// The revolver's row: the gun, its six chambers (the rounds of the current load bright, the
// empty ones dim), the count of every round left, and above them the reload bar, which fills
// with the weapon alarm's remaining share of one pause. However many rounds the gun holds, the
// row keeps to the bottom-left corner.
// The row grows about the view's bottom-left corner, as the menu button beside it does.
void draw_gun() {
  const ControllerState& c = inv::ctl();
  const double bottom = vy() + vh();
  const UiScale u = ui_about(vx(), bottom);
  const int loaded = static_cast<int>(std::clamp(c.bullets, 0.0, double(inv::GUN_CHAMBERS)));
  for (int n = 1; n <= inv::GUN_CHAMBERS; ++n)
    sprite_at("spr_bullet", 0, u.x(vx() + inv::ROUNDS_X + inv::ROUND_STEP * n), u.y(bottom - 40),
              u.s, inv::WHITE, n <= loaded ? 1 : inv::EMPTY_CHAMBER_ALPHA);
  TextStyle count;
  count.font = font_named("font_default");
  count.valign = platform::VAlign::Middle;
  count.color = inv::WHITE;
  count.xscale = count.yscale = u.s;
  inv::renderer()->text(u.x(vx() + inv::ROUND_COUNT_X), u.y(bottom - 40),
                        number_to_text(std::max(0.0, std::floor(c.bullets))), count);
  const double left = c.alarm[2] > 0 ? c.alarm[2] : 0;
  const double fill = c.weapon_delay > 0 ? std::clamp(left / c.weapon_delay, 0.0, 1.0) : 0;
  inv::renderer()->bar(u.x(vx() + 400), u.y(bottom - inv::RELOAD_BAR_TOP), u.x(vx() + 700),
                       u.y(bottom - inv::RELOAD_BAR_TOP + 6), fill * 100, inv::BLACK, inv::RED,
                       inv::YELLOW, false, false);
  sprite_at("spr_IconSet", 11, u.x(vx() + 330), u.y(bottom - inv::GUN_ICON_UP), u.len(0.8));
  sprite_at("spr_mira", 0, inv::pointer_x(), inv::pointer_y(), 1);
}

// The radar keeps to the top-right corner and grows about it; while the case is open it keeps its
// normal size, clear of the open page's top-right corner (the page grows only as far as that).
void draw_radar() {
  const UiScale u =
      inv::ctl().inventory == 1 ? UiScale{vx() + vw(), vy(), 1} : ui_about(vx() + vw(), vy());
  sprite_at("spr_radar", std::floor(inv::ctl().radar_i), u.x(vx() + inv::RADAR_LEFT),
            u.y(vy() + 10), u.s);
}

}  // namespace

namespace inv {

void draw_hud() {
  if (!renderer() || !hud_shown()) return;
  draw_wheel();
  draw_flashlight_button();
  draw_menu_button();
  draw_preview();
}

// The title room shows only the cursor; elsewhere the HUD needs a loaded room and no dialog.
void draw_end_hud() {
  if (!renderer()) return;
  const ControllerState& c = ctl();
  if (W().room() == "room_title" || dialog_open() || c.ROOM_LOADED != 1) return draw_cursor();
  draw_radar();
  if (holding_gun()) return draw_gun();
  if (held_slot() >= 0) return icon_at(G().ITEMS[held_slot()][I_ICON], pointer_x(), pointer_y(), 1);
  draw_cursor();
}

bool pointer_on_hud_button() {
  if (!rt::has_world() || !controller() || !hud_shown()) return false;
  return pointer_on(wheel_arrow(-1)) || pointer_on(wheel_arrow(+1)) || pointer_on(menu_square()) ||
         (has_flashlight_button() && pointer_on(flashlight_square()));
}

}  // namespace inv

}  // namespace gloam
