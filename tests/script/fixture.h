// A small world for the command language: a real rt::World with recording doubles of the
// renderer and the audio, a test controller that calls the controller hooks the way SYSTEM does,
// a hotspot kind registered as "OBJECT", a player marker kind, and probe statements that record
// what ran and as whom. Shared by the script and fx tests, the fuzz targets and the benchmark.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controller/hooks.h"
#include "controller/state.h"
#include "fx/effects.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "script/hotspot_fields.h"
#include "script/script.h"

namespace gloam::test {

// Every call the tests look at, with its numbers; the rest draw nothing.
struct DrawCall {
  std::string op;  // "rect", "line", "text"
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0;
  int color = 0;
  double alpha = 0;
  std::string text;
  int font = -1;
  platform::HAlign halign = platform::HAlign::Left;
};

class RecordingRenderer : public platform::Renderer {
 public:
  std::vector<DrawCall> calls;

  void begin_frame() override { calls.clear(); }
  void end_frame() override {}
  void set_blend(platform::Blend) override {}
  void set_origin(double, double) override {}
  void sprite(int, double, double, double, double, double, double, int, double) override {}
  void sprite_part(int, double, double, double, double, double, double, double, double, double, int,
                   double) override {}
  void sprite_stretched(int, double, double, double, double, double, int, double) override {}
  void picture(int, double, double, double, double, int, double) override {}
  void picture_stretched(int, double, double, double, double, int, double) override {}
  void picture_tiled(int, double, double, int, double) override {}
  void text(double x, double y, std::string_view t, const platform::TextStyle& s) override {
    DrawCall c = call("text", x, y, 0, 0);
    c.color = s.color;
    c.alpha = s.alpha;
    c.text = std::string(t);
    c.font = s.font;
    c.halign = s.halign;
    calls.push_back(c);
  }
  double text_width(std::string_view t, const platform::TextStyle&) override {
    return 10.0 * t.size();
  }
  double text_height(std::string_view, const platform::TextStyle&) override { return 20; }
  void rect(double x1, double y1, double x2, double y2, int color, double alpha, bool) override {
    DrawCall c = call("rect", x1, y1, x2, y2);
    c.color = color;
    c.alpha = alpha;
    calls.push_back(c);
  }
  void line(double x1, double y1, double x2, double y2, double w, int color,
            double alpha) override {
    DrawCall c = call("line", x1, y1, x2, y2);
    c.width = w;
    c.color = color;
    c.alpha = alpha;
    calls.push_back(c);
  }
  void disc(double, double, double, int, int, double, bool) override {}
  void triangle(double, double, double, double, double, double, int, double, bool) override {}
  void bar(double, double, double, double, double, int, int, int, bool, bool) override {}
  void shader_pass(int, const std::vector<std::pair<std::string, float>>&, std::string_view,
                   int) override {}
  void set_output_size(int, int) override {}

  static DrawCall call(const char* op, double x1, double y1, double x2, double y2) {
    DrawCall c;
    c.op = op;
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    return c;
  }

  std::vector<DrawCall> of(const std::string& op) const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls) {
      if (c.op == op) out.push_back(c);
    }
    return out;
  }
};

struct SoundEvent {
  std::string op;  // "play", "stop", "stop_all"
  int sound = -1;
  int priority = 0;
  bool loop = false;
};

class RecordingAudio : public platform::Audio {
 public:
  std::vector<SoundEvent> events;
  std::map<int, int> copies;  // sound -> copies playing

  int play(int sound, int priority, bool loop) override {
    events.push_back({"play", sound, priority, loop});
    ++copies[sound];
    return sound;
  }
  void stop(int sound) override {
    events.push_back({"stop", sound});
    copies.erase(sound);
  }
  void stop_all() override {
    events.push_back({"stop_all"});
    copies.clear();
  }
  bool is_playing(int sound) override { return copies.count(sound) > 0; }
  void set_master_gain(double g) override { gain_ = g; }
  double master_gain() const override { return gain_; }

 private:
  double gain_ = 1;
};

class NullInput : public platform::InputSource {
 public:
  void poll(platform::InputState& s) override {
    s.pressed = {};
    s.released = {};
    s.wheel = 0;
    s.key_pressed = {};
    s.key_released = {};
  }
};

class NullWindow : public platform::Window {
 public:
  void set_size(int, int) override {}
  void set_fullscreen(bool) override {}
  void set_caption(const std::string& c) override { caption_ = c; }
  int width() const override { return platform::VIEW_W; }
  int height() const override { return platform::VIEW_H; }
  bool fullscreen() const override { return false; }
  std::string caption() const override { return caption_; }
  double fps() const override { return R; }
  void frame_done() override {}

 private:
  std::string caption_;
};

// Calls the controller's hooks the way SYSTEM does: the step phases in its step, the alarm
// handlers from its alarms, the draw-end phases in draw-end order.
class TestController : public ControllerState {
 public:
  void on_create() override {
    persistent = true;
    set_controller(this);
  }
  void on_destroy() override {
    if (controller() == this) set_controller(nullptr);
  }
  void on_alarm(int slot) override { run_alarm(slot); }
  void on_step() override { run_step_phases(); }
  void on_draw() override {}
  void on_draw_end() override {
    for (Phase p : {Phase::DrawEndDialog, Phase::DrawEndTitleSplash, Phase::DrawEndHud,
                    Phase::DrawEndEffects, Phase::DrawEndTimer}) {
      run_phase(p);
    }
  }
};

// The hotspot as the command language sees it.
class TestObject : public rt::Instance, public HotspotFields {
 public:
  void on_draw() override {}
};
class TestDerivedObject : public TestObject {};
class TestPlayer : public rt::Instance {
 public:
  void on_draw() override {}
};

// What a probe statement saw.
struct ProbeRun {
  rt::Instance* self;
  std::string params;
  std::vector<std::string> fields;
  int index;
  std::string rest;
};

inline std::vector<ProbeRun>& probes() {
  static std::vector<ProbeRun> p;
  return p;
}

// "probe=<anything>": records itself and goes on.
inline bool cmd_probe(Statement& st) {
  probes().push_back({st.self, st.params, st.fields, st.index, st.rest()});
  return true;
}
// "halt=<anything>": records itself and stops the run.
inline bool cmd_halt(Statement& st) {
  cmd_probe(st);
  return false;
}
// Stand-ins for the world commands that set phase flags and story variables (scene/ owns them).
inline bool cmd_fase_standin(Statement& st) {
  int i = static_cast<int>(st.number(0));
  if (i >= 0 && i < FLAG_COUNT) G().FASE[i] = st.number(1);
  return true;
}
inline bool cmd_var_standin(Statement& st) {
  int i = static_cast<int>(st.number(0));
  if (i >= 0 && i < FLAG_COUNT) G().VARIABLE[i] = st.number(1);
  return true;
}
// "nest=<command with @ for =, : for ;>": a handler that runs a whole command string itself.
inline bool cmd_nest(Statement& st) {
  std::string inner = st.params;
  for (char& c : inner) {
    if (c == '@')
      c = '=';
    else if (c == ':')
      c = ';';
  }
  COMMAND(st.self, inner);
  return true;
}
// "recurse=1": runs itself again, forever if nothing stops it.
inline bool cmd_recurse(Statement& st) {
  probes().push_back({st.self, st.params, st.fields, st.index, ""});
  COMMAND(st.self, std::string("recurse=1"));
  return true;
}

inline void register_test_kinds() {
  rt::register_kind_of<TestController>("TestController", "");
  rt::register_kind_of<TestObject>("OBJECT", "");
  rt::register_kind_of<TestDerivedObject>("oTestDerived", "OBJECT");
  rt::register_kind_of<TestPlayer>("oPlayer", "");
}

inline void register_test_statements() {
  register_statement("probe", cmd_probe);
  register_statement("halt", cmd_halt);
  register_statement("fase", cmd_fase_standin);
  register_statement("var", cmd_var_standin);
  register_statement("nest", cmd_nest);
  register_statement("recurse", cmd_recurse);
}

// One world with the controller, the script and the effects installed.
class ScriptWorld {
 public:
  RecordingRenderer renderer;
  RecordingAudio audio;
  NullInput input;
  NullWindow window;
  platform::Assets assets;
  std::unique_ptr<rt::World> world;
  TestController* ctl = nullptr;
  int sound_alarm = -1;

  ScriptWorld() {
    platform::log_quiet(true);
    platform::log_collect(true);
    register_test_kinds();
    clear_hooks();
    install_script();
    install_fx();
    register_test_statements();
    set_room_loader(nullptr);
    set_char_mood_reader(nullptr);
    probes().clear();
    G() = Globals{};
    G().item_hold = -1;
    sound_alarm = assets.add_sound({"sound_alarm", "alarm.ogg"});
    assets.add_font({"font_default", "default.ttf"});
    assets.add_font({"font_title", "title.ttf"});
    assets.add_font({"font_lcd", "lcd.ttf"});
    for (const char* name : {"spr_marker", "spr_other"}) {
      platform::SpriteAsset sprite;
      sprite.name = name;
      sprite.file = std::string(name) + ".png";
      assets.add_sprite(sprite);
    }
    rt::Services s;
    s.renderer = &renderer;
    s.audio = &audio;
    s.input = &input;
    s.window = &window;
    s.assets = &assets;
    world = std::make_unique<rt::World>(s);
    world->add_room({"room_test", {}});
    world->start();
    ctl = world->create_as<TestController>("TestController", 0, 0);
    platform::log_take();
  }
  ~ScriptWorld() {
    world.reset();
    set_controller(nullptr);
    probes().clear();
  }

  TestObject* object(const std::string& id, const std::string& name = "",
                     const char* kind = "OBJECT") {
    auto* o = world->create_as<TestObject>(kind, 100, 100);
    o->ID = id;
    o->NAME = name;
    return o;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world->step();
  }
  std::vector<std::string> log() { return platform::log_take(); }
};

}  // namespace gloam::test
