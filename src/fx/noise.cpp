// Film noise over the room and the keys that change its strength.
#include "fx/noise.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "controller/hooks.h"
#include "controller/state.h"
#include "runtime/world.h"

namespace gloam {
namespace {

// The grain's offsets come from a generator of their own: how often frames are drawn must not
// change the random numbers the game's rules draw (enemies, typing sounds, shakes).
std::minstd_rand& grain_rng() {
  static std::minstd_rand rng(1);
  return rng;
}

double jitter() {
  return std::uniform_real_distribution<double>(0, NOISE_JITTER)(grain_rng());
}

}  // namespace

double noise_draw_alpha(double noise) {
  return std::isfinite(noise) ? std::clamp(noise, 0.0, 1.0) : 0;
}

void draw_noise() {
  const ControllerState* c = controller();
  if (!c || !rt::has_world()) return;
  rt::World& w = rt::world();
  platform::Renderer* r = w.services().renderer;
  const platform::Assets* a = w.services().assets;
  const int sprite = a ? a->sprite(NOISE_SPRITE) : -1;
  const double ox = jitter(), oy = jitter();
  const double alpha = noise_draw_alpha(c->noise);
  if (!r || sprite < 0 || alpha <= 0) return;
  // The renderer tiles the strip's frame over the view from this origin, under everything drawn
  // after it.
  r->grain(sprite, c->image_index, w.view_x + ox, w.view_y + oy, alpha);
}

void key_noise() {
  ControllerState* c = controller();
  if (!c || !rt::has_world()) return;
  const platform::InputState& in = rt::world().input();
  if (in.key_press(platform::Key::Up)) c->noise += NOISE_STEP;
  if (in.key_press(platform::Key::Down)) c->noise -= NOISE_STEP;
}

void install_noise() {
  grain_rng().seed(1);
  add_hook(Phase::DrawNoise, draw_noise);
  add_hook(Phase::KeyNoise, key_noise);
}

}  // namespace gloam
