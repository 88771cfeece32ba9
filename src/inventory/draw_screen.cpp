// The inventory screen: the backdrop, the items page (panels, grid, selected item, combine panel)
// and the tools page. The grid's squares take their presses here, while the controller draws.
#include <algorithm>

#include "inventory/inventory.h"
#include "inventory/inventory_internal.h"

namespace gloam {

namespace {

using platform::TextStyle;

constexpr double GRID_X = 390, GRID_Y = 640, SQUARE = 109, GRID_STEP = 119;
constexpr double TOOL_X = 400, TOOL_Y = 250, TOOL_STEP = 200, TOOL_SQUARE = 170;
constexpr int TOOL_COLS = 6, TOOLS_SHOWN = 18;
constexpr double DESC_X = 790, DESC_Y = 210, DESC_W = 510, DESC_H = 330, DESC_PAD = 10;
constexpr double MIN_LOOK_SCALE = 0.55;
constexpr const char* COMBINE_PROMPT = "Combine again to try them together.";

double vx() {
  return inv::W().view_x;
}
double vy() {
  return inv::W().view_y;
}

void icon(const Value& frame, double x, double y, double scale, int color) {
  const int set = inv::sprite("spr_IconSet");
  if (is_null(frame) || set < 0) return;
  inv::renderer()->sprite(set, frame.number(), x, y, scale, scale, 0, color, 1);
}

TextStyle text_style(int color) {
  TextStyle s;
  s.font = inv::font("font_default");
  s.color = color;
  return s;
}

void draw_grid() {
  const ControllerState& c = inv::ctl();
  const int cols = c.col > 0 ? c.col : 10;
  for (int s = 0; s < ITEM_SLOTS; ++s) {
    const double x = vx() + GRID_X + GRID_STEP * (s % cols);
    const double y = vy() + GRID_Y + GRID_STEP * (s / cols);
    draw_slot(x, y, SQUARE, SQUARE);
    if (inv::slot_empty(s)) continue;
    const bool over = inv::pointer_in(x, y, SQUARE, SQUARE);
    icon(G().ITEMS[s][inv::I_ICON], x + SQUARE / 2, y + SQUARE / 2, 0.5,
         over ? inv::YELLOW : inv::WHITE);
    if (over && inv::left_pressed()) inv::select_slot(s);
  }
}

// With the second item chosen and nothing said yet, a dim line tells what the next press does.
void draw_combine_panel() {
  const ControllerState& c = inv::ctl();
  draw_slot(vx() + 880, vy() + 140, 290, 420);
  if (!inv::slot_empty(c.item_add))
    icon(G().ITEMS[c.item_add][inv::I_ICON], vx() + 1040, vy() + 340, 2, inv::WHITE);
  if (c.fusion_info.empty() && !inv::slot_empty(c.item_add)) {
    TextStyle hint = text_style(inv::WHITE);
    hint.alpha = 0.6;
    inv::renderer()->text(vx() + 400, vy() + 590, COMBINE_PROMPT, hint);
    return;
  }
  inv::renderer()->text(vx() + 400, vy() + 590, inv::lines_of(c.fusion_info),
                        text_style(inv::YELLOW));
}

// The description panel (790..1300 across, 210..540 down). The name stands above it at 1080,
// moved left as far as a long name needs to end inside the panel; a look text too long for the
// panel is drawn smaller until it fits.
void draw_description(int s) {
  platform::Renderer* r = inv::renderer();
  const double left = vx() + DESC_X, right = left + DESC_W;
  draw_slot(left, vy() + DESC_Y, DESC_W, DESC_H);
  const std::string name = inv::lines_of(inv::cell_text(G().ITEMS[s][inv::I_NAME]));
  TextStyle name_style = text_style(inv::WHITE);
  const double widest = DESC_W - 2 * DESC_PAD;
  double name_w = r->text_width(name, name_style);
  if (name_w > widest) {  // a name wider than the panel is drawn smaller
    name_style.xscale = name_style.yscale = widest / name_w;
    name_w = widest;
  }
  const double name_x = std::max(left + DESC_PAD, std::min(vx() + 1080, right - DESC_PAD - name_w));
  r->text(name_x, vy() + 175, name, name_style);
  TextStyle look = text_style(inv::WHITE);
  look.line_sep = 32;
  const std::string text = inv::lines_of(inv::cell_text(G().ITEMS[s][inv::I_LOOK]));
  const double room = DESC_H - 2 * DESC_PAD;
  for (double scale = 1; scale >= MIN_LOOK_SCALE; scale -= 0.1) {
    look.xscale = look.yscale = scale;
    look.wrap_width = 490 / scale;
    if (r->text_height(text, look) * scale <= room) break;
  }
  r->text(left + DESC_PAD, vy() + DESC_Y + DESC_PAD, text, look);
}

void draw_selected() {
  const ControllerState& c = inv::ctl();
  if (inv::slot_empty(c.item)) return;
  draw_slot(vx() + 440, vy() + 140, 290, 420);
  icon(G().ITEMS[c.item][inv::I_ICON], vx() + 580, vy() + 340, 1.5, inv::WHITE);
  if (c.fusion == 1)
    draw_combine_panel();
  else
    draw_description(c.item);
}

void draw_items_page() {
  draw_slot(vx() + 390, vy() + 80, 1180, 500);
  draw_grid();
  draw_selected();
}

// Tool slots 18 and 19 are never shown; tools take no presses.
void draw_tools_page() {
  for (int t = 0; t < TOOLS_SHOWN; ++t) {
    const double x = vx() + TOOL_X + TOOL_STEP * (t % TOOL_COLS);
    const double y = vy() + TOOL_Y + TOOL_STEP * (t / TOOL_COLS);
    draw_slot(x, y, 0, 0);
    const auto& row = G().KEY[t];
    if (is_null(row[inv::T_ID])) continue;
    const bool over = inv::pointer_in(x, y, TOOL_SQUARE, TOOL_SQUARE);
    icon(row[inv::T_ICON], x + 85, y + 85, 0.6, over ? inv::YELLOW : inv::WHITE);
    if (!over) continue;
    const std::string text =
        inv::cell_text(row[inv::T_NAME]) + ":#" + inv::cell_text(row[inv::T_LOOK]);
    inv::renderer()->text(vx() + 430, vy() + 130, inv::lines_of(text), text_style(inv::WHITE));
  }
}

}  // namespace

void draw_slot(double x, double y, double w, double h) {
  platform::Renderer* r = inv::renderer();
  if (!r) return;
  if (w == 0) w = h = TOOL_SQUARE;
  r->set_blend(platform::Blend::Normal);
  r->rect(x, y, x + w, y + h, inv::BLACK, 0.5, false);
  r->rect(x, y, x + w, y + h, inv::PURPLE, 1, true);
}

namespace inv {

void draw_inventory() {
  const ControllerState& c = ctl();
  platform::Renderer* r = renderer();
  if (!r || c.inventory != 1) return;
  const platform::Assets* assets = W().services().assets;
  const int backdrop = assets ? assets->picture("bg_ui_menu") : -1;
  if (backdrop >= 0) r->picture(backdrop, vx(), vy(), 1.5, 1.5, 0, WHITE, 0.8);
  if (c.keys == 0)
    draw_items_page();
  else
    draw_tools_page();
}

}  // namespace inv

}  // namespace gloam
