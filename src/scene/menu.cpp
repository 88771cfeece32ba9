// oMenu: the action menu a hotspot with a title opens. Up to three labels on leader lines fan out
// to the right of a shaded disc; an entry is chosen by releasing the left button over its label.
#include <string>

#include "content/value.h"
#include "controller/comfort.h"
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
// In front of the room's hotspots and of the controller's darkness and inventory layers.
constexpr double MENU_DEPTH = -10001;

// A larger interface enlarges the menu about its centre: lines, labels and their boxes alike.
void draw_leader(platform::Renderer& r, const UiScale& u, const MenuRowLayout& row, int color) {
  const double x = u.ax, y = u.ay;
  r.line(x, y, u.x(x + row.bend_x), u.y(y + row.bend_y), 2, color, 1);
  r.line(u.x(x + row.bend_x), u.y(y + row.bend_y), u.x(x + row.end_x), u.y(y + row.end_y), 2, color,
         1);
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
  if (px >= x && px <= x + LABEL_HIT_W * s && py >= y - LABEL_HIT_HALF_H * s &&
      py <= y + LABEL_HIT_HALF_H * s) {
    color = scene::ORANGE;
    if (w.input().released[static_cast<int>(rt::Button::Left)]) return 1;
  }
  platform::Renderer* r = scene::renderer();
  if (!r) return 0;
  platform::TextStyle style;
  style.font = font_named("font_menu");
  style.valign = platform::VAlign::Middle;
  style.color = scene::BLACK;
  style.xscale = style.yscale = s;
  r->text(x + 1, y + 1, label, style);
  style.color = color;
  r->text(x, y, label, style);
  return 0;
}

// A chosen entry runs as the menu; its destruction takes effect after this frame's drawing, so
// the rows after it and the disc are still drawn.
void oMenu::on_draw() {
  platform::Renderer* r = scene::renderer();
  const UiScale u = ui_about(x, y);
  for (int row = 1; row <= 3; ++row) {
    const auto& entry = command[row];
    if (entry[1].empty()) continue;
    if (r) draw_leader(*r, u, ROWS[row], line_color);
    if (!menu_draw(*this, u.x(x + ROWS[row].label_x), u.y(y + ROWS[row].label_y), entry[1]) ||
        chosen_)
      continue;
    chosen_ = true;
    COMMAND(this, TRIGGER(this, entry[2]) ? entry[3] : entry[4]);
    rt::world().destroy(this);
  }
  if (r) r->disc(x, y, u.len(DISC_RADIUS * G().SCALE), scene::ORANGE, scene::WHITE, 1, false);
}

void oMenu::dump_fields(nlohmann::json& out) const {
  nlohmann::json rows = nlohmann::json::array();
  for (int row = 1; row <= 3; ++row)
    rows.push_back({command[row][1], command[row][2], command[row][3], command[row][4]});
  out["VAR"] = VAR;
  out["fields"] = {{"command", rows}};
}

}  // namespace gloam
