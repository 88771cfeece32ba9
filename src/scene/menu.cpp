// oMenu: the action menu a hotspot with a title opens. Up to three labels on leader lines fan out
// to the right of a shaded disc; an entry is chosen by releasing the left button over its label.
// Each label is lettered on a small enamel plate in a brass frame, the same plate as the menus'
// buttons, and the disc is set in a brass bezel like a stud on a switch panel.
#include <algorithm>
#include <string>

#include "content/value.h"
#include "controller/comfort.h"
#include "controller/palette.h"
#include "runtime/world.h"
#include "scene/scene.h"
#include "scene/scene_services.h"
#include "script/script.h"

namespace gloam {

namespace {

// ORDER: rows 1..3. Each leader line runs from the centre through a bend to its end; the label's
// anchor lies 10 units past the end.
struct MenuRowLayout {
  double bend_x, bend_y, end_x, end_y, label_x, label_y;
};
constexpr MenuRowLayout ROWS[4] = {
    {0, 0, 0, 0, 0, 0},
    {0, -60, 10, -60, 20, -60},
    {20, -20, 50, -20, 60, -20},
    {40, 20, 110, 20, 120, 20},
};
constexpr double LABEL_HIT_W = 120, LABEL_HIT_HALF_H = 15;
constexpr double DISC_RADIUS = 15;
// The plate behind a label: the button plate scaled to the label's field, which is the text or
// the release box, whichever is longer; a tenth of the plate stays free at each end for its screws.
constexpr const char* PLATE_SPRITE = "spr_button";
constexpr double PLATE_END = 0.1;
constexpr double PLATE_H = 34;
constexpr double BEZEL = 5;  // the brass ring round the disc, beyond its radius
// In front of the room's hotspots and of the controller's darkness and inventory layers.
constexpr double MENU_DEPTH = -10001;

platform::TextStyle label_style(int color) {
  platform::TextStyle style;
  style.font = font_named("font_menu");
  style.valign = platform::VAlign::Middle;
  style.color = color;
  style.xscale = style.yscale = ui_scale();
  return style;
}

struct Plate {
  double left, right, top, bottom;
};

// Where a label's plate lies for its anchor (x, y) and its drawn text width, at scale s.
Plate plate_for(double x, double y, double text_w, double s) {
  const double field = std::max(text_w, LABEL_HIT_W * s);
  const double w = field / (1 - 2 * PLATE_END);
  const double half_h = PLATE_H * s / 2;
  return {x - w * PLATE_END, x - w * PLATE_END + w, y - half_h, y + half_h};
}

double label_width(platform::Renderer& r, const std::string& label,
                   const platform::TextStyle& style) {
  return r.text_width(label, style) * style.xscale;
}

// The plate is drawn from its sprite's visible box, so its frame meets the plate's edges.
void draw_plate(platform::Renderer& r, const Plate& p, bool hot) {
  const platform::Assets* a = scene::assets();
  const int spr = sprite_named(PLATE_SPRITE);
  if (!a || spr < 0 || spr >= a->sprite_count()) {
    r.rect(p.left, p.top, p.right, p.bottom, scene::BLACK, 0.8, false);
    r.rect(p.left, p.top, p.right, p.bottom, BRASS, 1, true);
    return;
  }
  const platform::SpriteAsset& sp = a->sprite_at(spr);
  const platform::Box& box = sp.bbox;
  const double sx = (p.right - p.left) / (box.right - box.left + 1);
  const double sy = (p.bottom - p.top) / (box.bottom - box.top + 1);
  r.sprite(spr, hot ? 1 : 0, p.left + (sp.xorigin - box.left) * sx,
           p.top + (sp.yorigin - box.top) * sy, sx, sy, 0, scene::WHITE, 1);
}

// A larger interface enlarges the menu about its centre: lines, labels and their boxes alike.
void draw_leader(platform::Renderer& r, const UiScale& u, const MenuRowLayout& row, int color) {
  const double x = u.ax, y = u.ay;
  r.line(x, y, u.x(x + row.bend_x), u.y(y + row.bend_y), 2, color, 1);
  r.line(u.x(x + row.bend_x), u.y(y + row.bend_y), u.x(x + row.end_x), u.y(y + row.end_y), 2, color,
         1);
}

struct Extent {
  double left, top, right, bottom;
};

// What the menu covers about its centre as drawn (u): the disc in its bezel, and each shown
// label's box, text with its shadow and plate, whichever reaches further.
Extent menu_extent(const oMenu& m, const UiScale& u, platform::Renderer* r) {
  const double disc = u.len(DISC_RADIUS * G().SCALE + BEZEL);
  Extent e{u.ax - disc, u.ay - disc, u.ax + disc, u.ay + disc};
  const platform::TextStyle style = label_style(0);
  for (int row = 1; row <= 3; ++row) {
    const std::string& label = m.command[row][1];
    if (label.empty()) continue;
    const double lx = u.x(u.ax + ROWS[row].label_x), ly = u.y(u.ay + ROWS[row].label_y);
    double w = u.len(LABEL_HIT_W), half_h = u.len(LABEL_HIT_HALF_H);
    double left = lx;
    if (r) {
      w = std::max(w, label_width(*r, label, style) + 1);
      half_h = std::max(half_h, r->text_height(label, style) * style.yscale / 2 + 1);
      const Plate p = plate_for(lx, ly, label_width(*r, label, style), style.xscale);
      left = p.left;
      w = std::max(w, p.right - lx);
      half_h = std::max(half_h, (p.bottom - p.top) / 2);
    }
    e.left = std::min(e.left, left);
    e.right = std::max(e.right, lx + w);
    e.top = std::min(e.top, ly - half_h);
    e.bottom = std::max(e.bottom, ly + half_h);
  }
  return e;
}

// The least move along one axis that brings [lo, hi] inside [from, to]; a menu too large for the
// view keeps its left (top) edge in it, where its labels begin.
double shift_into(double lo, double hi, double from, double to) {
  if (hi > to) return std::max(to - hi, from - lo);
  if (lo < from) return from - lo;
  return 0;
}

}  // namespace

void oMenu::on_create() {
  depth = MENU_DEPTH;
  image_speed = 0;
  command[3][1] = "DO NOTHING";
}

oMenu* Menu(double x, double y, const std::string& title1, const std::string& trigger,
            const std::string& command, const std::string& else1, const std::string& title2,
            const std::string& command2) {
  auto* m = rt::world().create_as<oMenu>("oMenu", x, y);
  if (!m) return nullptr;
  m->command[1][1] = title2;
  m->command[1][3] = command2;
  m->command[2][1] = title1;
  m->command[2][2] = trigger;
  m->command[2][3] = command;
  m->command[2][4] = else1;
  return m;
}

void close_menus() {
  const rt::Kind* k = rt::find_kind("oMenu");
  if (!k) return;
  for (rt::Instance* m : rt::world().instances(k)) rt::world().destroy(m);
}

// The choice is a release seen while drawing, so the release that ends the press which opened
// the menu already counts when the pointer is on a label.
int menu_draw(const oMenu& menu, double x, double y, const std::string& label) {
  rt::World& w = rt::world();
  int color = menu.line_color;
  const double s = ui_scale();
  const double px = w.pointer_room_x(), py = w.pointer_room_y();
  const bool hot = px >= x && px <= x + LABEL_HIT_W * s && py >= y - LABEL_HIT_HALF_H * s &&
                   py <= y + LABEL_HIT_HALF_H * s;
  if (hot) {
    color = scene::ORANGE;
    if (w.input().released[static_cast<int>(rt::Button::Left)]) return 1;
  }
  platform::Renderer* r = scene::renderer();
  if (!r) return 0;
  platform::TextStyle style = label_style(scene::BLACK);
  draw_plate(*r, plate_for(x, y, label_width(*r, label, style), s), hot);
  r->text(x + 1, y + 1, label, style);
  style.color = color;
  r->text(x, y, label, style);
  return 0;
}

// A chosen entry runs as the menu; its destruction takes effect after this frame's drawing, so
// the rows after it and the disc are still drawn.
// A menu opened near an edge of the view moves inside it by the least amount, as one piece:
// disc, lines, labels and the boxes that take the releases.
void oMenu::on_draw() {
  platform::Renderer* r = scene::renderer();
  const rt::World& w = rt::world();
  const Extent e = menu_extent(*this, ui_about(x, y), r);
  const double cx = x + shift_into(e.left, e.right, w.view_x, w.view_x + rt::World::view_w);
  const double cy = y + shift_into(e.top, e.bottom, w.view_y, w.view_y + rt::World::view_h);
  const UiScale u = ui_about(cx, cy);
  for (int row = 1; row <= 3; ++row) {
    const auto& entry = command[row];
    if (entry[1].empty()) continue;
    if (r) draw_leader(*r, u, ROWS[row], line_color);
    if (!menu_draw(*this, u.x(cx + ROWS[row].label_x), u.y(cy + ROWS[row].label_y), entry[1]) ||
        chosen_)
      continue;
    chosen_ = true;
    COMMAND(this, TRIGGER(this, entry[2]) ? entry[3] : entry[4]);
    rt::world().destroy(this);
  }
  if (!r) return;
  const double radius = u.len(DISC_RADIUS * G().SCALE);
  r->disc(cx, cy, radius + u.len(BEZEL), BRASS_DIM, BRASS, 1, false);
  r->disc(cx, cy, radius, scene::ORANGE, scene::WHITE, 1, false);
}

void oMenu::dump_fields(nlohmann::json& out) const {
  nlohmann::json rows = nlohmann::json::array();
  for (int row = 1; row <= 3; ++row)
    rows.push_back({command[row][1], command[row][2], command[row][3], command[row][4]});
  out["VAR"] = VAR;
  out["fields"] = {{"command", rows}};
}

}  // namespace gloam
