// The post-process passes and the statement that switches them.
#include "fx/shaders.h"

#include <cmath>
#include <utility>
#include <vector>

#include "controller/hooks.h"
#include "controller/state.h"
#include "runtime/world.h"
#include "script/script.h"
#include "script/table.h"

namespace gloam {
namespace {

using Uniforms = std::vector<std::pair<std::string, float>>;

// One row ties together the name that statements use, the shader asset looked up under that same
// name, and the controller field that switches it.
struct Pass {
  const char* name;
  double ControllerState::*on;  // the switch that "shader=<name>,<v>" sets
  const char* sampler;          // "" for none
  const char* sampler_picture;
  bool threshold;  // takes "u_threshold"
};

// ORDER: the screen layer runs the passes in this order.
constexpr Pass PASSES[] = {
    {"hiContrast", &ControllerState::shader_hiContrast_on, "", "", true},
    {"vignette", &ControllerState::shader_vignette_on, "sampler0", VIGNETTE_MAP, false},
};

const Pass* pass_named(const std::string& name) {
  for (const Pass& p : PASSES)
    if (name == p.name) return &p;
  return nullptr;
}

// Reads the world unchecked, so the caller must make sure one exists, as draw_shader does. Without
// a renderer or assets the pass is skipped.
void run_pass(const Pass& p) {
  rt::World& w = rt::world();
  platform::Renderer* r = w.services().renderer;
  const platform::Assets* a = w.services().assets;
  if (!r || !a) return;
  Uniforms u = {{"u_vRatio", static_cast<float>(shader_v_ratio())}};
  if (p.threshold)
    u.emplace_back("u_threshold", static_cast<float>(hi_contrast_threshold(game_milliseconds())));
  // A pass with an empty picture name hands the renderer -1 instead of a picture index.
  const int picture = *p.sampler_picture ? a->picture(p.sampler_picture) : -1;
  r->shader_pass(a->shader(p.name), u, p.sampler, picture);
}

// shader=<name>,<0 or 1>
bool cmd_shader(Statement& st) {
  ControllerState* c = controller();
  const Pass* p = pass_named(std::string(st.field(0)));
  // The number is stored as given, and draw_shaders counts anything but 0 as on. With no
  // controller or an unknown name nothing changes, yet the statement still returns true.
  if (c && p) c->*(p->on) = st.number(1, 0);
  return true;
}

using namespace form;

constexpr StatementRow STATEMENTS[] = {
    {"shader", {2, 2, {W("vignette"), ON_OFF}}, cmd_shader, "turns the vignette on or off"},
    {"shader",
     {2, 2, {W("hiContrast"), ON_OFF}},
     cmd_shader,
     "turns the high-contrast pass on or off"},
};

}  // namespace

double shader_v_ratio() {
  if (os_type() != "android" || !rt::has_world()) return 1;
  const platform::Window* win = rt::world().services().window;
  // A height of 0 must not reach the division below.
  if (!win || win->height() <= 0) return 1;
  return static_cast<double>(win->width()) / win->height();
}

double hi_contrast_threshold(double ms) {
  // The absolute value folds the sine into 0 to 1 and halves its period to π / 0.0025, about 1257
  // ms: 0 at the start, 1 near 628 ms, 0 again near 1257 ms.
  return std::fabs(std::sin(ms * 0.0025));
}

double game_milliseconds() {
  return rt::has_world() ? static_cast<double>(rt::world().steps()) * 1000.0 / R : 0;
}

// Ignores the pass's switch; draw_shaders is what tests it.
void draw_shader(const std::string& name) {
  const Pass* p = pass_named(name);
  if (p && rt::has_world()) run_pass(*p);
}

void draw_shaders() {
  const ControllerState* c = controller();
  if (!c) return;
  for (const Pass& p : PASSES)
    if (c->*(p.on) != 0) draw_shader(p.name);
}

void install_shaders() {
  register_statements(STATEMENTS);
  add_hook(Phase::ScreenShaders, draw_shaders);
}

}  // namespace gloam
