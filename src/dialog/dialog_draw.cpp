// The dialog's layouts, drawn by the controller's draw-end pass over the room.
#include <algorithm>

#include "controller/comfort.h"
#include "controller/palette.h"
#include "dialog/dialog.h"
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

// A line the player reads, at the interface's text size: wrapped to the same width on screen.
void read_size(platform::TextStyle& st) {
  const double s = text_scale();
  if (s == 1) return;
  st.xscale = st.yscale = s;
  if (st.wrap_width > 0) st.wrap_width /= s;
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

// With subtitles on, a voiced line shows whole, with its speaker's name, while it is typed out.
void subtitle(const Frame& f, const oDialog& d, double y) {
  if (!comfort().subtitles || !d.typing() || node_text(d.node, "sound").empty()) return;
  std::string line = spoken_text(d.TEXT_f);
  const std::string who = drawn_text(d.NAME);
  if (!who.empty()) line = who + ": " + line;
  platform::TextStyle st = style(f, "font_default", WHITE);
  st.halign = platform::HAlign::Center;
  st.valign = platform::VAlign::Middle;
  st.wrap_width = 1500;
  read_size(st);
  line = shown(f, st, line);
  const double w = f.r.text_width(line, st) * st.xscale, h = f.r.text_height(line, st) * st.yscale;
  const double cx = f.x + f.vw / 2;
  f.r.rect(cx - w / 2 - 24, y - h / 2 - 10, cx + w / 2 + 24, y + h / 2 + 10, BLACK, 0.7, false);
  f.r.text(cx, y, line, st);
}

const char* text_font(const std::string& text) {
  return text.rfind('|', 0) == 0 ? "font_default_italic" : "font_default";
}

// The card stock laid over a side box: the mood card or the info card, as much of it as the box
// is tall at the column's size.
enum class Card { Mood = 0, Info = 1 };
constexpr double CARD_W = 320, CARD_H = 300;

// The printed rules of the card stock, where the typed lines and the mood scale stand.
constexpr int CARD_RULE = platform::rgb(89, 115, 158);

// A black box at half opacity with two outlines in color2, the second inset by one pixel; between
// them the index card it is typed on, held at its corners.
void box(const Frame& f, const oDialog& d, double x1, double y1, double x2, double y2, Card card) {
  f.r.rect(x1, y1, x2, y2, BLACK, 0.5, false);
  const double s = (x2 - x1) / CARD_W;
  const int stock = f.a.sprite("spr_ui_card");
  if (stock >= 0) {
    const double h = std::min(CARD_H, (y2 - y1) / s);
    f.r.sprite_part(stock, static_cast<int>(card), 0, 0, CARD_W, h, x1, y1, s, s, WHITE, 1);
  }
  f.r.rect(x1, y1, x2, y2, d.color2, 0.5, true);
  f.r.rect(x1 + 1, y1 + 1, x2 - 1, y2 - 1, d.color2, 0.5, true);
  draw_card_corners(f.r, x1, y1, x2, y2, s);
}

// The info box (below) and the mood box (above it) stand in a column at the view's left. A larger
// interface enlarges the column about its left edge at 500 down: at the largest it reaches from
// 20 below the view's top to 20 above the text box, the gap between the boxes growing with them.
constexpr double SIDE_LEFT = 110, SIDE_AY = 500;

UiScale side_scale(const Frame& f) {
  return ui_about(f.x + SIDE_LEFT, f.y + SIDE_AY);
}

// A text of a side box at the column's size: wrapped to the same width in the box.
void side_size(platform::TextStyle& st, const UiScale& u) {
  st.xscale = st.yscale = u.s;
}

void info_box(const Frame& f, const oDialog& d) {
  if (d.CHOICE_info.empty()) return;
  const UiScale u = side_scale(f);
  const double bx = f.x + SIDE_LEFT, by = f.y + 360;
  box(f, d, u.x(bx), u.y(by), u.x(bx + 320), u.y(by + 300), Card::Info);
  platform::TextStyle st = style(f, "font_submenu", d.color);
  st.wrap_width = 304;
  st.line_sep = d.font_size;
  side_size(st, u);
  f.r.text(u.x(bx + 8), u.y(by + 8), shown(f, st, d.CHOICE_info), st);
}

int mood_color(double mood) {
  if (mood > 4) return DARK_GREEN;
  if (mood < 2) return RED;
  return WHITE;
}

// The speaker's card: their name typed as its heading, how they feel in a word, and the card's
// printed scale of seven boxes (one per mood) inked up to theirs in the mood's colour; their state
// when they are not simply well.
void mood_box(const Frame& f, const oDialog& d, const oDialogChar& c) {
  const UiScale u = side_scale(f);
  const double left = f.x + SIDE_LEFT, top = f.y + 180;
  box(f, d, u.x(left), u.y(top), u.x(left + 320), u.y(top + 160), Card::Mood);
  const int color = mood_color(c.mood);
  // The name is typed larger than the lines under it, as far as a long one still fits the card.
  constexpr double HEADING = 1.3, NAME_ROOM = 320 - 2 * 16;
  platform::TextStyle name = style(f, "font_submenu", WHITE);
  const std::string who = shown(f, name, c.name);
  const double typed = f.r.text_width(who, name);
  const double heading = typed > 0 ? std::min(HEADING, NAME_ROOM / typed) : HEADING;
  name.xscale = name.yscale = u.s * heading;
  f.r.text(u.x(left + 16), u.y(top + 14), who, name);
  platform::TextStyle mood = style(f, "font_submenu", color);
  side_size(mood, u);
  f.r.text(u.x(left + 16), u.y(top + 58), c.mood_name, mood);
  constexpr int PIPS = 7;
  constexpr double PIP = 24, PIP_GAP = 10;
  const double pip_y = top + 96;
  for (int i = 0; i < PIPS; ++i) {
    const double px = left + 16 + i * (PIP + PIP_GAP);
    const double x1 = u.x(px), y1 = u.y(pip_y), x2 = u.x(px + PIP), y2 = u.y(pip_y + 10);
    if (i <= c.mood) f.r.rect(x1, y1, x2, y2, color, 1, false);
    f.r.rect(x1, y1, x2, y2, CARD_RULE, 0.7, true);
  }
  // the ink takes the card's grain: the stock laid once more, faintly, over the scale
  const int stock = f.a.sprite("spr_ui_card");
  if (stock >= 0) {
    const double x1 = u.x(left + 16), y1 = u.y(pip_y);
    f.r.sprite_part(stock, static_cast<int>(Card::Mood), 16, 96, PIPS * (PIP + PIP_GAP) - PIP_GAP,
                    10, x1, y1, u.s, u.s, BLACK, 1);
  }
  if (c.status.empty() || c.status == HEALTHY) return;
  platform::TextStyle state = style(f, "font_submenu", SILVER);
  side_size(state, u);
  f.r.text(u.x(left + 16), u.y(top + 120), shown(f, state, c.status), state);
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
  read_size(st);
  f.r.text(f.x + 600, f.y + f.vh - 260, shown(f, st, d.TEXT, true), st);
  const platform::TextStyle name_style = style(f, "font_default", d.color);
  f.r.text(f.x + 550, f.y + f.vh - 308, shown(f, name_style, d.NAME), name_style);
  info_box(f, d);
  if (sp) mood_box(f, d, *sp);
  subtitle(f, d, f.y + f.vh - 380);
}

void draw_info(const Frame& f, const oDialog& d) {
  platform::TextStyle st = style(f, "font_menu", d.color);
  st.halign = platform::HAlign::Center;
  read_size(st);
  f.r.text(f.x + f.vw / 2, f.y + f.vh - 100, shown(f, st, d.TEXT, true), st);
  subtitle(f, d, f.y + f.vh - 190);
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
  read_size(st);
  f.r.text(f.x + 360, f.y + 200, shown(f, st, d.TEXT, true), st);
  subtitle(f, d, f.y + f.vh - 140);
}

void draw_intro(const Frame& f, const oDialog& d) {
  dim(f);
  platform::TextStyle st = style(f, text_font(d.TEXT), d.color);
  st.halign = platform::HAlign::Center;
  st.valign = platform::VAlign::Middle;
  st.wrap_width = 1200;
  st.line_sep = 1.5 * d.font_size;
  st.alpha = intro_alpha(d.TEXT_i, d.alarm[0] > 0 ? d.alarm[0] : 0);
  read_size(st);
  f.r.text(f.x + f.vw / 2, f.y + f.vh / 2, shown(f, st, d.TEXT, true), st);
}

}  // namespace

// The shade of the card holder's brass corners along their cut edge.
constexpr int BRASS_SHADE = platform::rgb(60, 44, 22);

// A small triangle of brass over each corner, its cut edge in shade, like the holder that hangs a
// chart at the foot of a bed.
void draw_card_corners(platform::Renderer& r, double x1, double y1, double x2, double y2,
                       double scale) {
  const double k = 16 * scale;
  const struct {
    double x, y, dx, dy;
  } corners[] = {{x1, y1, 1, 1}, {x2, y1, -1, 1}, {x1, y2, 1, -1}, {x2, y2, -1, -1}};
  for (const auto& c : corners) {
    r.triangle(c.x, c.y, c.x + c.dx * k, c.y, c.x, c.y + c.dy * k, BRASS, 0.9, false);
    r.line(c.x + c.dx * k, c.y, c.x, c.y + c.dy * k, 1.5 * scale, BRASS_SHADE, 0.9);
  }
}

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
