// The closing screen of an ending ("game=end,<text>[,<picture>]"): the night's last words over
// black, or over a dimmed picture of how it ended, then a press or a key goes back to the title.
// The text is a database text: its first line is the ending's name, the lines after it are read
// below it ("#" starts a line).
#include "frontend/ending.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "controller/database.h"
#include "content/tree.h"
#include "content/value.h"
#include "controller/state.h"
#include "platform/log.h"
#include "runtime/kinds.h"
#include "runtime/world.h"

namespace gloam {
namespace {

constexpr double FADE_STEPS = 1.5 * R;      // black comes up, then the words
constexpr double READY_STEPS = 2.5 * R;     // a press before this is still the story's own
constexpr double ENDING_DEPTH = -1000000;   // in front of every room instance
constexpr double BACKDROP_ALPHA = 1;  // the room and its HUD are gone: the night is over
// The picture comes up with the black and stays darker than it was painted, so that the words
// over its lower middle read.
constexpr int PICTURE_TINT = 0xC0C0C0;
constexpr double HEADING_SCALE = 0.8;  // of the title font's 84 pixels
constexpr int BLACK = 0x000000, WHITE = 0xFFFFFF, DIM = 0xB4B4B4;
constexpr const char* RETURN_LINE = "Click to return to the title";

int font(const char* name) {
  const platform::Assets* a = rt::world().services().assets;
  return a ? a->font(name) : -1;
}

std::string lines_of(std::string text) {
  std::replace(text.begin(), text.end(), '#', '\n');
  return text;
}

}  // namespace

void oEnding::on_create() {
  depth = ENDING_DEPTH;
  shown = 0;
}

// Every press and key of the step belongs to the closing screen: nothing under it reacts. Once
// it has been read, a press or Space, Enter or Escape starts the game afresh at the title.
void oEnding::on_begin_step() {
  rt::World& w = rt::world();
  shown += 1;
  const platform::InputState& in = w.input();
  const bool pressed = in.pressed[0] || in.pressed[1] || in.key_press(platform::Key::Space) ||
                       in.key_press(platform::Key::Enter) || in.key_press(platform::Key::Escape);
  w.io_clear();
  if (pressed && shown >= READY_STEPS) {
    platform::log_line("ending: back to the title");
    if (platform::Audio* a = w.services().audio) a->stop_all();
    w.restart();
  }
}

void oEnding::on_draw_end() {
  rt::World& w = rt::world();
  platform::Renderer* r = w.services().renderer;
  if (!r) return;
  const double vx = w.view_x, vy = w.view_y, vw = rt::World::view_w, vh = rt::World::view_h;
  const double black = BACKDROP_ALPHA * std::min(1.0, shown / FADE_STEPS);
  const double words = std::clamp((shown - FADE_STEPS / 2) / FADE_STEPS, 0.0, 1.0);
  r->set_blend(platform::Blend::Normal);
  r->rect(vx, vy, vx + vw, vy + vh, BLACK, black, false);
  if (picture >= 0) r->picture_stretched(picture, vx, vy, vw, vh, PICTURE_TINT, black);
  platform::TextStyle head;
  // the ending's name is lettered like a room's title, in the serif of the lines under it,
  // drawn a little under its own size so that it stays sharp
  head.font = font("font_title");
  head.halign = platform::HAlign::Center;
  head.valign = platform::VAlign::Middle;
  head.xscale = head.yscale = HEADING_SCALE;
  head.color = WHITE;
  head.alpha = words;
  r->text(vx + vw / 2, vy + vh * 0.36, title, head);
  platform::TextStyle body;
  body.font = font("font_default_italic");
  body.halign = platform::HAlign::Center;
  body.wrap_width = 1200;
  body.line_sep = 52;
  body.color = DIM;
  body.alpha = words;
  r->text(vx + vw / 2, vy + vh * 0.47, lines, body);
  if (shown < READY_STEPS) return;
  platform::TextStyle hint;
  hint.font = font("font_default");
  hint.halign = platform::HAlign::Center;
  hint.color = WHITE;
  hint.alpha = 0.45 + 0.25 * std::sin((shown - READY_STEPS) / R * 2.5);
  r->text(vx + vw / 2, vy + vh - 120, RETURN_LINE, hint);
  draw_cursor(*r, w);
}

// The plain cursor over the screen, so the player sees where to press.
void oEnding::draw_cursor(platform::Renderer& r, const rt::World& w) const {
  const ControllerState* c = controller();
  if (!c || c->sprite_index < 0) return;
  r.sprite(c->sprite_index, 0, w.pointer_room_x(), w.pointer_room_y(), 1, 1, 0, WHITE, 0.9);
}

void oEnding::dump_fields(nlohmann::json& out) const {
  out["fields"] = {{"title", title},
                   {"lines", lines},
                   {"shown", shown},
                   {"picture", picture >= 0 ? nlohmann::json(picture_name) : nlohmann::json()}};
}

namespace frontend {

// The ending's text by database number; a missing text still closes the night, with no words,
// and a missing picture with black.
void show_ending(double text_id, std::string_view picture) {
  rt::World& w = rt::world();
  for (rt::Instance* e : w.instances("oEnding")) w.destroy(e);
  auto* e = w.create_as<oEnding>("oEnding", w.view_x, w.view_y);
  if (!e) return;
  const Value text = value_of(json_key(database_info(text_id), "text"));
  if (is_null(text)) platform::log_line("ending: no text " + number_to_text(text_id));
  const std::string all = is_null(text) ? "" : lines_of(text.text());
  const size_t cut = all.find('\n');
  e->title = all.substr(0, cut);
  e->lines = cut == std::string::npos ? "" : all.substr(cut + 1);
  if (!picture.empty() && picture != "null" && picture != "0") {
    const platform::Assets* a = w.services().assets;
    e->picture_name = std::string(picture);
    e->picture = a ? a->picture("bg_" + e->picture_name) : -1;
    if (e->picture < 0) platform::log_line("ending: no picture bg_" + e->picture_name);
  }
  if (ControllerState* c = controller()) c->MOUSE = 1;
}

void register_ending_kind() {
  rt::register_kind_of<oEnding>("oEnding", "");
}

}  // namespace frontend
}  // namespace gloam
