// The dialog's layouts, drawn by the controller's draw-end pass over the room.
#include "dialog/dialog_internal.h"
#include "runtime/world.h"

namespace gloam {
namespace {

constexpr int BLACK = 0;
constexpr int DARK_GREEN = 0 + 256 * 128;
constexpr int RED = 255;

struct Frame {
  rt::World& w;
  platform::Renderer& r;
  const platform::Assets& a;
  double x, y, vw, vh;  // the view: origin and size
};

platform::TextStyle style(const Frame& f, const char* font, int color) {
  platform::TextStyle st;
  st.font = f.a.font(font);
  st.color = color;
  return st;
}

const char* text_font(const std::string& text) {
  return text.rfind('|', 0) == 0 ? "font_default_italic" : "font_default";
}

// A black box at half opacity with two outlines in color2, the second inset by one pixel.
void box(const Frame& f, const oDialog& d, double x1, double y1, double x2, double y2) {
  f.r.rect(x1, y1, x2, y2, BLACK, 0.5, false);
  f.r.rect(x1, y1, x2, y2, d.color2, 0.5, true);
  f.r.rect(x1 + 1, y1 + 1, x2 - 1, y2 - 1, d.color2, 0.5, true);
}

void info_box(const Frame& f, const oDialog& d) {
  if (d.CHOICE_info.empty()) return;
  const double bx = f.x + 110, by = f.y + 360;
  box(f, d, bx, by, bx + 320, by + 300);
  platform::TextStyle st = style(f, "font_submenu", d.color);
  st.wrap_width = 304;
  st.line_sep = d.font_size;
  f.r.text(bx + 8, by + 8, drawn_text(d.CHOICE_info), st);
}

int mood_color(double mood) {
  if (mood > 4) return DARK_GREEN;
  if (mood < 2) return RED;
  return WHITE;
}

void mood_box(const Frame& f, const oDialog& d, const oDialogChar& c) {
  box(f, d, f.x + 110, f.y + 180, f.x + 430, f.y + 340);
  platform::TextStyle st = style(f, "font_submenu", mood_color(c.mood));
  st.line_sep = d.font_size;
  const std::string text = c.name + "#Mood: " + c.mood_name + "#Status: " + c.status;
  f.r.text(f.x + 118, f.y + 200, drawn_text(text), st);
}

void draw_conversation(const Frame& f, const oDialog& d) {
  const oDialogChar* sp = d.speaker();
  const int ui = f.a.picture("bg_ui_dialog");
  if (ui >= 0) f.r.picture(ui, f.x + f.vw / 2 - 730, f.y + f.vh - 320, 1, 1, 0, WHITE, 1);
  if (d.CHAR0 >= 0) {
    f.r.sprite(d.CHAR0, d.speak, f.x + 408, f.y + f.vh - 16, 1, 1, 0,
               d.char_active > 0 ? SILVER : WHITE, 1);
  }
  platform::TextStyle st = style(f, d.italic != 0 ? "font_default_italic" : "font_default",
                                 sp ? sp->color : d.CHAR_color);
  st.wrap_width = 1000;
  st.line_sep = d.font_size;
  f.r.text(f.x + 600, f.y + f.vh - 260, drawn_text(d.TEXT), st);
  f.r.text(f.x + 550, f.y + f.vh - 308, drawn_text(d.NAME), style(f, "font_default", d.color));
  info_box(f, d);
  if (sp) mood_box(f, d, *sp);
}

void draw_info(const Frame& f, const oDialog& d) {
  platform::TextStyle st = style(f, "font_menu", d.color);
  st.halign = platform::HAlign::Center;
  f.r.text(f.x + f.vw / 2, f.y + f.vh - 100, drawn_text(d.TEXT), st);
}

void dim(const Frame& f) {
  const int black = f.a.picture("bg_black");
  if (black >= 0) f.r.picture(black, f.x, f.y, 10, 10, 0, WHITE, 0.7);
}

void draw_narration(const Frame& f, const oDialog& d) {
  dim(f);
  platform::TextStyle st = style(f, text_font(d.TEXT), d.color);
  st.wrap_width = 1200;
  st.line_sep = 1.5 * d.font_size;
  f.r.text(f.x + 360, f.y + 200, drawn_text(d.TEXT), st);
}

void draw_intro(const Frame& f, const oDialog& d) {
  dim(f);
  platform::TextStyle st = style(f, text_font(d.TEXT), d.color);
  st.halign = platform::HAlign::Center;
  st.valign = platform::VAlign::Middle;
  st.wrap_width = 1200;
  st.line_sep = 1.5 * d.font_size;
  st.alpha = intro_alpha(d.TEXT_i, d.alarm[0] > 0 ? d.alarm[0] : 0);
  f.r.text(f.x + f.vw / 2, f.y + f.vh / 2, drawn_text(d.TEXT), st);
}

}  // namespace

void dialog_draw() {
  oDialog* d = the_dialog();
  if (!d) return;
  rt::World& w = rt::world();
  if (!w.services().renderer || !w.services().assets) return;
  d->x = w.view_x;
  d->y = w.view_y;
  const Frame f{w,    *w.services().renderer, *w.services().assets, d->x,
                d->y, rt::World::view_w,      rt::World::view_h};
  switch (to_int(d->type)) {
    case 0:
      draw_conversation(f, *d);
      break;
    case 1:
      draw_info(f, *d);
      break;
    case 2:
      draw_narration(f, *d);
      break;
    case 3:
      draw_intro(f, *d);
      break;
    default:
      break;
  }
}

void dialog_draw_buttons() {
  const rt::Kind* k = rt::find_kind("oDialogButton");
  if (!k || !rt::has_world()) return;
  for (rt::Instance* b : rt::world().instances(k)) b->on_draw();
}

}  // namespace gloam
