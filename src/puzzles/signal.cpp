// The signal light oLight, which repeats a pattern of long and short flashes, and the panel
// oWaterRoomPanel, whose "-" and "+" keys must repeat the room's first light's pattern.
#include <string>

#include "content/tree.h"
#include "controller/state.h"
#include "puzzles/puzzles.h"
#include "puzzles/puzzles_internal.h"
#include "script/script.h"

namespace gloam {
namespace {

constexpr double ENTRY_ALPHA = 0.8;
constexpr double LIGHT_SCALE_PLAIN = 10;  // a plain-fill picture at scale 1 covers the view
// After each run of the pattern the screen flashes grey, when the light is in view.
constexpr const char* RUN_FLASH = "FX=flash,0.1,#808080";

bool in_view(double px, double py) {
  const rt::World& w = rt::world();
  return px >= w.view_x && px < w.view_x + w.view_w && py >= w.view_y && py < w.view_y + w.view_h;
}

bool is_plain_fill(int picture) {
  return picture >= 0 && (picture == puzzles::picture_named(PLAIN_FILL_WHITE) ||
                          picture == puzzles::picture_named(PLAIN_FILL_BLACK));
}

// The run's flash waits while another effect plays (replacing a title card or a fade would throw
// its continuation away). Like every FX statement it drops the held item.
void flash_after_run(oLight& light) {
  ControllerState* c = controller();
  if (!c || !c->FX.empty()) return;
  COMMAND(&light, std::string(RUN_FLASH));
}

const oLight* first_light() {
  const rt::Kind* k = rt::find_kind("oLight");
  if (!k) return nullptr;
  auto lights = rt::world().instances(k);
  return lights.empty() ? nullptr : dynamic_cast<const oLight*>(lights.front());
}

}  // namespace

// --- oWaterRoomPanel ---

void oWaterRoomPanel::on_create() {
  OBJECT::on_create();
  image_alpha = ENTRY_ALPHA;
  input = "";
  output.clear();
  oKey* minus = make_key("-", x - 210, y + 117);
  oKey* plus = make_key("+", x + 220, y + 118);
  keys[1] = minus ? minus->id : rt::NO_INSTANCE;
  keys[2] = plus ? plus->id : rt::NO_INSTANCE;
  alarm[puzzles::SETUP_ALARM] = 2;
}

void oWaterRoomPanel::on_alarm(int slot) {
  CodeEntry::on_alarm(slot);
  if (slot == puzzles::SETUP_ALARM) keys_to_front({keys[1], keys[2]});
}

// A light with an empty pattern expects nothing, so no entry is ever complete.
void oWaterRoomPanel::on_user(int n) {
  if (n != 0) return;
  const std::string value = input.text();
  const oLight* light = first_light();
  if (value.empty() || !light) return;
  const std::string pattern = signal_pattern(light->command);
  if (output.size() >= pattern.size()) return;
  output += value;
  input = "";
  if (output.size() != pattern.size()) return;
  const bool right = output == pattern;
  finish(right, right ? command : else1);
}

void oWaterRoomPanel::on_draw() {
  platform::Renderer* r = rt::world().services().renderer;
  if (!r) return;
  platform::TextStyle style;
  style.halign = platform::HAlign::Center;
  style.valign = platform::VAlign::Middle;
  style.color = result_color;
  style.alpha = ENTRY_ALPHA;
  r->text(x, y, output, style);
}

// --- oLight ---

void oLight::on_create() {
  OBJECT::on_create();
  background = puzzles::picture_named(PLAIN_FILL_WHITE);
  visible = true;
  lit = false;
  sequence_i = 0;
  alarm[puzzles::LIGHT_BUILD_ALARM] = 1;
}

void oLight::on_alarm(int slot) {
  if (slot == puzzles::LIGHT_BUILD_ALARM) build_pattern();
  if (slot == puzzles::LIGHT_FLASH_ALARM) end_of_flash();
  if (slot == puzzles::LIGHT_PAUSE_ALARM) end_of_pause();
}

// An empty pattern is one short flash.
void oLight::build_pattern() {
  sequence.clear();
  for (const std::string& e : explode(",", command)) sequence.push_back(e == "+" ? large : short_);
  if (sequence.empty()) sequence.push_back(short_);
  sequence_max = static_cast<double>(sequence.size());
  alarm[puzzles::LIGHT_FLASH_ALARM] = 1;
}

// A stopped light (VAR above 0) looks again every second and goes on where it stopped.
void oLight::end_of_flash() {
  if (VAR > 0) {
    alarm[puzzles::LIGHT_FLASH_ALARM] = R;
    return;
  }
  sequence_i = sequence_i + 1 > sequence_max ? 0 : sequence_i + 1;
  lit = false;
  if (sequence_i == 0) {
    if (in_view(x, y)) flash_after_run(*this);
    alarm[puzzles::LIGHT_FLASH_ALARM] = R;
    return;
  }
  alarm[puzzles::LIGHT_PAUSE_ALARM] = puzzles::steps_of(pause);
}

void oLight::end_of_pause() {
  lit = true;
  const int i = to_int(sequence_i, 0);
  const double seconds =
      i >= 1 && static_cast<size_t>(i) <= sequence.size() ? sequence[i - 1] : short_;
  alarm[puzzles::LIGHT_FLASH_ALARM] = puzzles::steps_of(seconds);
}

void oLight::on_draw() {
  platform::Renderer* r = rt::world().services().renderer;
  if (!r || !lit || VAR > 0 || background < 0 || !in_view(x, y)) return;
  const bool plain = image_xscale == 1 && is_plain_fill(background);
  const double sx = plain ? LIGHT_SCALE_PLAIN : image_xscale;
  const double sy = plain ? LIGHT_SCALE_PLAIN : image_yscale;
  r->picture(background, x, y, sx, sy, image_angle, image_blend, image_alpha);
}

void oLight::dump_kind_fields(nlohmann::json& fields) const {
  fields["sequence"] = sequence;
  fields["sequence_max"] = sequence_max;
  fields["sequence_i"] = sequence_i;
  fields["lit"] = lit;
  fields["short"] = short_;
  fields["large"] = large;
  fields["pause"] = pause;
}

}  // namespace gloam
