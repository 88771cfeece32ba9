// The dialog's layouts, drawn by the controller's draw-end pass over the room.
#include <algorithm>

#include "dialog/dialog_internal.h"
#include "platform/text_layout.h"
#include "runtime/world.h"

namespace gloam {
namespace {

constexpr int BLACK = 0;
constexpr int DARK_GREEN = 0 + 256 * 128;
constexpr int RED = 255;
constexpr const char* HEALTHY = "healthy";  // a character's state when nothing is wrong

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

// The part of a text that can show in the view, '#' made line breaks (and, spoken, without an
// aside's leading '|'): a long text is laid out and drawn at the cost of its visible part.
std::string shown(const Frame& f, const platform::TextStyle& st, std::string_view text,
                  bool spoken = false) {
  if (spoken && !text.empty() && text.front() == '|') text.remove_prefix(1);  // an aside's mark
  int font = st.font >= 0 ? st.font : f.a.font("font_default");
  platform::TextArea area;
  area.w = f.vw;
  area.h = f.vh;
  area.font_size = font >= 0 ? f.a.font_at(font).size : area.font_size;
  area.wrap_width = st.wrap_width;
  area.line_height = st.line_sep;
  area.breaks = "\n#";
  return drawn_text(platform::clip_to_area(text, area));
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
  f.r.text(bx + 8, by + 8, shown(f, st, d.CHOICE_info), st);
}

int mood_color(double mood) {
  if (mood > 4) return DARK_GREEN;
  if (mood < 2) return RED;
  return WHITE;
}

// The speaker's name, how they feel in a word and a row of seven pips (one per mood, lit up to
// theirs, in the mood's colour), and their state when they are not simply well.
void mood_box(const Frame& f, const oDialog& d, const oDialogChar& c) {
  const double left = f.x + 110, top = f.y + 180;
  box(f, d, left, top, left + 320, top + 160);
  const int color = mood_color(c.mood);
  platform::TextStyle name = style(f, "font_default", WHITE);
  f.r.text(left + 16, top + 14, shown(f, name, c.name), name);
  platform::TextStyle mood = style(f, "font_submenu", color);
  f.r.text(left + 16, top + 58, c.mood_name, mood);
  constexpr int PIPS = 7;
  constexpr double PIP = 24, PIP_GAP = 10;
  const double pip_y = top + 96;
  for (int i = 0; i < PIPS; ++i) {
    const double px = left + 16 + i * (PIP + PIP_GAP);
    f.r.rect(px, pip_y, px + PIP, pip_y + 10, i <= c.mood ? color : BLACK, i <= c.mood ? 1 : 0.6,
             false);
    f.r.rect(px, pip_y, px + PIP, pip_y + 10, d.color2, 0.8, true);
  }
  if (c.status.empty() || c.status == HEALTHY) return;
  platform::TextStyle state = style(f, "font_submenu", SILVER);
  f.r.text(left + 16, top + 120, shown(f, state, c.status), state);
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
  f.r.text(f.x + 600, f.y + f.vh - 260, shown(f, st, d.TEXT, true), st);
  const platform::TextStyle name_style = style(f, "font_default", d.color);
  f.r.text(f.x + 550, f.y + f.vh - 308, shown(f, name_style, d.NAME), name_style);
  info_box(f, d);
  if (sp) mood_box(f, d, *sp);
}

void draw_info(const Frame& f, const oDialog& d) {
  platform::TextStyle st = style(f, "font_menu", d.color);
  st.halign = platform::HAlign::Center;
  f.r.text(f.x + f.vw / 2, f.y + f.vh - 100, shown(f, st, d.TEXT, true), st);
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
  f.r.text(f.x + 360, f.y + 200, shown(f, st, d.TEXT, true), st);
}

void draw_intro(const Frame& f, const oDialog& d) {
  dim(f);
  platform::TextStyle st = style(f, text_font(d.TEXT), d.color);
  st.halign = platform::HAlign::Center;
  st.valign = platform::VAlign::Middle;
  st.wrap_width = 1200;
  st.line_sep = 1.5 * d.font_size;
  st.alpha = intro_alpha(d.TEXT_i, d.alarm[0] > 0 ? d.alarm[0] : 0);
  f.r.text(f.x + f.vw / 2, f.y + f.vh / 2, shown(f, st, d.TEXT, true), st);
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
