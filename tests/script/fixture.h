// A small world for the command language: a real rt::World with recording doubles of the
// renderer and the audio, a test controller that calls the controller hooks the way SYSTEM does,
// a hotspot kind registered as "OBJECT", a player marker kind, and probe statements that record
// what ran and as whom. Shared by the script and fx tests, the fuzz targets and the benchmark.
#pragma once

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
// Relative: the fuzz targets and the benchmark include this fixture from outside tests/.
#include "../support/world_doubles.h"

namespace gloam::test {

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

inline std::vector<std::string> copied(std::span<const std::string_view> fields) {
  return {fields.begin(), fields.end()};
}

// "probe=<anything>": records itself and goes on.
inline bool cmd_probe(Statement& st) {
  probes().push_back({st.self, std::string(st.params), copied(st.fields), st.index, st.rest()});
  return true;
}
// "halt=<anything>": records itself and stops the run.
inline bool cmd_halt(Statement& st) {
  cmd_probe(st);
  return false;
}
// Stand-ins for the world commands that set phase flags and story variables (scene/ owns them).
inline bool cmd_fase_standin(Statement& st) {
  int i = to_int(st.number(0));
  if (i >= 0 && i < FLAG_COUNT) G().FASE[i] = st.number(1);
  return true;
}
inline bool cmd_var_standin(Statement& st) {
  int i = to_int(st.number(0));
  if (i >= 0 && i < FLAG_COUNT) G().VARIABLE[i] = st.number(1);
  return true;
}
// "nest=<command with @ for =, : for ;>": a handler that runs a whole command string itself.
inline bool cmd_nest(Statement& st) {
  std::string inner(st.params);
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
  probes().push_back({st.self, std::string(st.params), copied(st.fields), st.index, ""});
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
  StepInput input;
  StubWindow window;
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
