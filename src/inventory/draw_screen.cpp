// The inventory screen: the backdrop, the items page (panels, grid, selected item, combine panel)
// and the tools page. The grid's squares take their presses here, while the controller draws.
#include <algorithm>

#include "controller/comfort.h"
#include "dialog/dialog.h"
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
// A larger interface enlarges the page about this point (relative to the view), which keeps it
// clear of the button column on its left and inside the view. It grows no further than keeps the
// large panel's right edge (and the tools page's, which ends there too) clear of the radar in the
// view's top-right corner, which keeps its normal size while the case is open.
constexpr double PAGE_AX = 230, PAGE_AY = 200, COLUMN_AX = 30;
constexpr double PAGE_RIGHT = 390 + 1180, RADAR_GAP = 10;
constexpr double PAGE_MOST = (inv::RADAR_LEFT - RADAR_GAP - PAGE_AX) / (PAGE_RIGHT - PAGE_AX);

double vx() {
  return inv::W().view_x;
}
double vy() {
  return inv::W().view_y;
}

// Positions of the page as laid out at the normal size (relative to the view), drawn enlarged.
double X(double x) {
  return inv::page_scale().x(vx() + x);
}
double Y(double y) {
  return inv::page_scale().y(vy() + y);
}
double L(double length) {
  return inv::page_scale().len(length);
}
// The case's fittings that line the panels: the item tray's pockets (also the tools squares), the
// wells the chosen items lie in, the upper tray itself, and the card the description is read on.
constexpr const char* POCKET = "spr_ui_pocket";
constexpr const char* WELL = "spr_ui_well";
constexpr const char* TRAY = "spr_ui_tray";
constexpr const char* NOTE = "spr_ui_note";

void panel(double x, double y, double w, double h, const char* lining) {
  draw_slot(X(x), Y(y), L(w), L(h), sprite_named(lining));
}

// An item lies in the case under a lamp above it: its shadow falls a little below it on the
// lining, soft at its edges (two copies spread sideways), then the item itself.
void icon(const Value& frame, double x, double y, double scale, int color) {
  const int set = sprite_named("spr_IconSet");
  if (is_null(frame) || set < 0) return;
  constexpr double SHADOW_DROP = 10, SHADOW_SPREAD = 3, SHADOW_ALPHA = 0.22;  // at scale 1
  platform::Renderer* r = inv::renderer();
  for (const double side : {-1.0, 1.0})
    r->sprite(set, frame.number(), X(x + side * SHADOW_SPREAD * scale), Y(y + SHADOW_DROP * scale),
              L(scale), L(scale), 0, inv::BLACK, SHADOW_ALPHA);
  r->sprite(set, frame.number(), X(x), Y(y), L(scale), L(scale), 0, color, 1);
}

TextStyle text_style(int color) {
  TextStyle s;
  s.font = font_named("font_default");
  s.color = color;
  s.xscale = s.yscale = L(1);
  return s;
}

void text_at(double x, double y, const std::string& text, const TextStyle& style) {
  inv::renderer()->text(X(x), Y(y), text, style);
}

void draw_grid() {
  const ControllerState& c = inv::ctl();
  const int cols = c.col > 0 ? c.col : 10;
  for (int s = 0; s < ITEM_SLOTS; ++s) {
    const double x = GRID_X + GRID_STEP * (s % cols);
    const double y = GRID_Y + GRID_STEP * (s / cols);
    panel(x, y, SQUARE, SQUARE, POCKET);
    if (inv::slot_empty(s)) continue;
    const bool over = inv::pointer_in(X(x), Y(y), L(SQUARE), L(SQUARE));
    icon(G().ITEMS[s][inv::I_ICON], x + SQUARE / 2, y + SQUARE / 2, 0.5,
         over ? inv::YELLOW : inv::WHITE);
    if (over && inv::left_pressed()) inv::select_slot(s);
  }
}

// A line typed on a slip of the description's card tucked into the case (the combine line under
// the tray, the tools page's hover text above its pockets): the slip is as long as the text.
void typed_slip(double x, double y, const std::string& text, const TextStyle& style) {
  if (text.empty()) return;
  constexpr double PAD_X = 12, PAD_TOP = 4, PAD_BOTTOM = 6;
  platform::Renderer* r = inv::renderer();
  const int note = sprite_named(NOTE);
  if (note >= 0) {
    TextStyle plain = style;
    plain.xscale = plain.yscale = 1;
    const double w = r->text_width(text, plain) + 2 * PAD_X;
    const double h = r->text_height(text, plain) + PAD_TOP + PAD_BOTTOM;
    // the card's own width, stretched along its fibres for a longer line
    constexpr double NOTE_W = 510, NOTE_H = 330;
    r->sprite_part(note, 0, 0, 0, NOTE_W, std::min(h, NOTE_H), X(x - PAD_X), Y(y - PAD_TOP),
                   L(w / NOTE_W), L(h / std::min(h, NOTE_H)), inv::WHITE, 1);
  }
  text_at(x, y, text, style);
}

// With the second item chosen and nothing said yet, a dim line tells what the next press does.
void draw_combine_panel() {
  const ControllerState& c = inv::ctl();
  panel(880, 140, 290, 420, WELL);
  if (!inv::slot_empty(c.item_add))
    icon(G().ITEMS[c.item_add][inv::I_ICON], 1040, 340, 2, inv::WHITE);
  if (c.fusion_info.empty() && !inv::slot_empty(c.item_add)) {
    TextStyle hint = text_style(inv::WHITE);
    hint.alpha = 0.6;
    typed_slip(400, 590, COMBINE_PROMPT, hint);
    return;
  }
  typed_slip(400, 590, inv::lines_of(c.fusion_info), text_style(inv::YELLOW));
}

// The description panel (790..1300 across, 210..540 down). The name stands above it at 1080,
// moved left as far as a long name needs to end inside the panel; a look text too long for the
// panel is drawn smaller until it fits.
void draw_description(int s) {
  platform::Renderer* r = inv::renderer();
  const double left = DESC_X, right = left + DESC_W;
  panel(left, DESC_Y, DESC_W, DESC_H, NOTE);
  draw_card_corners(*r, X(left), Y(DESC_Y), X(right), Y(DESC_Y + DESC_H), L(1));
  const std::string name = inv::lines_of(inv::cell_text(G().ITEMS[s][inv::I_NAME]));
  TextStyle name_style = text_style(inv::WHITE);
  const double widest = DESC_W - 2 * DESC_PAD;
  // Widths at the normal size: the text is measured unscaled and drawn at the page's scale.
  double name_scale = 1;
  double name_w = r->text_width(name, name_style);
  if (name_w > widest) {  // a name wider than the panel is drawn smaller
    name_scale = widest / name_w;
    name_w = widest;
  }
  name_style.xscale = name_style.yscale = L(name_scale);
  const double name_x = std::max(left + DESC_PAD, std::min(1080.0, right - DESC_PAD - name_w));
  text_at(name_x, 175, name, name_style);
  TextStyle look = text_style(inv::WHITE);
  look.line_sep = 32;
  const std::string text = inv::lines_of(inv::cell_text(G().ITEMS[s][inv::I_LOOK]));
  const double room = DESC_H - 2 * DESC_PAD;
  double scale = 1;
  for (double tried = 1; tried >= MIN_LOOK_SCALE; tried -= 0.1) {
    scale = tried;
    look.wrap_width = 490 / scale;
    if (r->text_height(text, look) * scale <= room) break;
  }
  look.xscale = look.yscale = L(scale);
  text_at(left + DESC_PAD, DESC_Y + DESC_PAD, text, look);
}

void draw_selected() {
  const ControllerState& c = inv::ctl();
  if (inv::slot_empty(c.item)) return;
  panel(440, 140, 290, 420, WELL);
  icon(G().ITEMS[c.item][inv::I_ICON], 580, 340, 1.5, inv::WHITE);
  if (c.fusion == 1)
    draw_combine_panel();
  else
    draw_description(c.item);
}

void draw_items_page() {
  panel(390, 80, 1180, 500, TRAY);
  draw_grid();
  draw_selected();
}

// Tool slots 18 and 19 are never shown; tools take no presses.
void draw_tools_page() {
  for (int t = 0; t < TOOLS_SHOWN; ++t) {
    const double x = TOOL_X + TOOL_STEP * (t % TOOL_COLS);
    const double y = TOOL_Y + TOOL_STEP * (t / TOOL_COLS);
    panel(x, y, TOOL_SQUARE, TOOL_SQUARE, POCKET);
    const auto& row = G().KEY[t];
    if (is_null(row[inv::T_ID])) continue;
    const bool over = inv::pointer_in(X(x), Y(y), L(TOOL_SQUARE), L(TOOL_SQUARE));
    icon(row[inv::T_ICON], x + 85, y + 85, 0.6, over ? inv::YELLOW : inv::WHITE);
    if (!over) continue;
    const std::string text =
        inv::cell_text(row[inv::T_NAME]) + ":#" + inv::cell_text(row[inv::T_LOOK]);
    typed_slip(430, 130, inv::lines_of(text), text_style(inv::WHITE));
  }
}

}  // namespace

void draw_slot(double x, double y, double w, double h, int lining) {
  platform::Renderer* r = inv::renderer();
  if (!r) return;
  if (w == 0) w = h = TOOL_SQUARE;
  r->set_blend(platform::Blend::Normal);
  r->rect(x, y, x + w, y + h, inv::BLACK, 0.5, false);
  if (lining >= 0) r->sprite_stretched(lining, 0, x, y, w, h, inv::WHITE, 1);
  r->rect(x, y, x + w, y + h, inv::PURPLE, 1, true);
}

namespace inv {

UiScale page_scale() {
  return ui_about(W().view_x + PAGE_AX, W().view_y + PAGE_AY, PAGE_MOST);
}

// The column grows from the view's top-left corner, 30 pixels in, as far as the page does.
UiScale column_scale() {
  return ui_about(W().view_x + COLUMN_AX, W().view_y, PAGE_MOST);
}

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
