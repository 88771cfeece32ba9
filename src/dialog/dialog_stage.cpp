// The stage characters: their rise into the slots, the scale blend between the front and the side
// slots, moods, fades, and the move of a speaker to the front.
#include <algorithm>
#include <cmath>
#include <memory>

#include "dialog/dialog_internal.h"
#include "runtime/world.h"
#include "script/script.h"

namespace gloam {
namespace {

constexpr double RISE = 100;      // pixels each character rises into its slot when a dialog opens
constexpr double RISE_SPEED = 4;  // pixels per step
constexpr double SIDE_SCALE = 0.6;
constexpr const char* MOODS[7] = {"Irritated", "Angry", "Tense",   "Relaxed",
                                  "Calm",      "Happy", "Cheerful"};
// Pictures that fill the view when stretched tenfold (the dimming and plain-fill pictures).
constexpr const char* PLAIN_FILLS[2] = {"bg_black", "bg_white"};

bool plain_fill(int picture) {
  const std::string name = rt::world().services().assets->picture_name(picture);
  return name == PLAIN_FILLS[0] || name == PLAIN_FILLS[1];
}

void draw_background(const oDialog& d) {
  if (d.background < 0) return;
  rt::World& w = rt::world();
  const double s = plain_fill(d.background) ? 10 : 1;
  w.services().renderer->picture(d.background, w.view_x, w.view_y, s, s, 0, WHITE, 1);
}

void close_mouths(const oDialog& d) {
  for (int i = 1; i <= 3; ++i) {
    if (oDialogChar* c = d.character(i)) c->image_index = 0;
  }
}

}  // namespace

// A character starts with no sprite at all (not the blank one): the portraits a dialog opens with
// rise into their slots, while one that enters an emptied slot later fades in there.
void oDialogChar::on_create() {
  image_speed = 0;
  image_index = 0;
  sprite_index = -1;
  depth = DIALOG_DEPTH + 1;
  glide(x, y + RISE, x, y, RISE_SPEED);
}

void oDialogChar::glide(double x1, double y1, double x2, double y2, double speed) {
  auto p = std::make_shared<rt::Path>();
  p->points = {{x1, y1, 100}, {x2, y2, 100}};
  rt::world().path_start(*this, p, speed, rt::PathEnd::Stop, true);
}

void oDialogChar::finish_path() {
  if (!path.active()) return;
  path.position = 1;
  const rt::PathPoint end = path.path->at(1);
  x = end.x;
  y = end.y;
}

bool oDialogChar::blank() const {
  return sprite_index == blank_sprite();
}

void oDialogChar::on_begin_step() {
  const oDialog* d = the_dialog();
  blend_scale(d ? d->pos[1].scale : 1);
  depth = (d ? d->depth : DIALOG_DEPTH) + pos;
  mood = std::isfinite(mood) ? std::clamp(mood, 0.0, 6.0) : 3;
  mood_name = MOODS[static_cast<int>(mood)];
  run_fade();
}

// Along its path a character entering the front grows from the side scale to the front scale,
// and one leaving it shrinks back.
void oDialogChar::blend_scale(double front) {
  const double p = path.active() && path.position > 0 ? std::min(path.position, 1.0) : 1;
  scale = pos == 1 ? SIDE_SCALE + p * (front - SIDE_SCALE) : front - p * (front - SIDE_SCALE);
  image_xscale = image_yscale = scale;
}

// The fade's last step runs its continuation as this character; COMMAND_delay stays until the
// next fade statement overwrites it.
void oDialogChar::run_fade() {
  if (FX.empty()) return;
  if (FX_step > 0) FX_step -= 1;
  const double t = FX_step_max > 0 ? FX_step / FX_step_max : 0;
  image_alpha = FX == "fade.in" ? 1 - t : t;
  if (FX_step > 0) return;
  FX = "";
  if (!is_null(Value(COMMAND_delay))) COMMAND(this, COMMAND_delay);
}

void oDialogChar::on_draw() {
  if (ID == 1) {
    if (const oDialog* d = the_dialog()) draw_background(*d);
  }
  if (sprite_index < 0) return;
  rt::world().services().renderer->sprite(sprite_index, image_index, x, y, image_xscale,
                                          image_yscale, image_angle, image_blend, image_alpha);
}

void oDialogChar::dump_fields(nlohmann::json& dump) const {
  nlohmann::json& out = dump["fields"];
  out["ID"] = ID;
  out["pos"] = pos;
  out["scale"] = scale;
  out["name"] = name;
  out["status"] = status;
  out["mood"] = mood;
  out["mood_name"] = mood_name;
  out["color"] = color;
  out["FX"] = FX;
  out["FX_step"] = FX_step;
  out["FX_step_max"] = FX_step_max;
  out["COMMAND_delay"] = COMMAND_delay;
}

void dialog_character_change(oDialog& d, int a, int b) {
  oDialogChar* s = d.speaker();
  if (!s) return;
  const rt::World& w = rt::world();
  const int o = clamp_to_int(s->pos, 1, 3);
  const double fx = w.view_x + d.pos[1].x, fy = w.view_y + d.pos[1].y;
  const double ox = w.view_x + d.pos[o].x, oy = w.view_y + d.pos[o].y;
  s->glide(ox, oy, fx, fy, d.move_speed);
  close_mouths(d);
  for (int other : {a, b}) {
    oDialogChar* c = d.character(other);
    if (!c || c->pos != 1) continue;
    c->glide(fx, fy, ox, oy, d.move_speed);
    c->pos = o;
  }
  s->pos = 1;
  d.pause = 2;
}

}  // namespace gloam
