#include "app/replay/session.h"

#include <exception>

#include "app/common/launch.h"
#include "app/replay/gl_output.h"
#include "platform/log.h"

namespace gloam::replay {

using json = nlohmann::json;

Session::Session(const Options& options) : options_(options) {
  platform::log_collect(true);
  platform::log_quiet(true);
  hb_.assets.load(options_.assets);
}

Session::~Session() {
  // start may never have been called, leaving no world. Log collection is switched off last, so
  // lines logged during shutdown still reach the pending log.
  if (world_) shutdown();
  world_.reset();
  platform::log_collect(false);
}

void Session::guarded(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    internal_error_ = std::string("internal error: ") + e.what();
  } catch (...) {
    internal_error_ = "internal error";
  }
  // Needs a world. One that has already ended keeps its own exit code and message.
  if (!internal_error_.empty() && !world_->ended()) world_->end_game(1, internal_error_);
}

bool Session::start() {
  platform::Renderer* renderer = &hb_.renderer;
  if (options_.render_gl) {
    std::string error;
    gl_ = GlOutput::create(hb_.assets, hb_.renderer, error);
    if (!gl_)
      internal_error_ = error;
    else
      renderer = &gl_->renderer();
  }
  rt::Services s{renderer, &hb_.audio, &hb_.input, &hb_.window, &hb_.adverts, &hb_.assets};
  world_ = std::make_unique<rt::World>(s);
  if (!internal_error_.empty()) world_->end_game(1, internal_error_);
  // A replay is exact: the script's seed is the only source of chance, so content that asks for
  // a fresh seed (a worm seen for the first time) must not reach the clock here.
  world_->deterministic = true;
  // A room the step's handlers enter is known before its first frame is drawn, so that frame's
  // pictures take the places the last room leaves (one the runtime switches to after the draw
  // is caught after the step).
  if (gl_)
    world_->before_draw = [this] {
      if (scenes_.moved_on(*world_)) gl_->forget_previous_scene();
    };
  world_->seed(options_.seed);
  if (!world_->ended()) guarded([&] { app::start_game(*world_, GameOptions{options_.platform}); });
  collect();
  return !world_->ended();
}

bool Session::step() {
  guarded([&] { world_->step(); });
  if (gl_ && scenes_.moved_on(*world_)) gl_->forget_previous_scene();
  hb_.audio.tick();
  hb_.window.frame_done();
  collect();
  return !world_->ended();
}

void Session::shutdown() {
  guarded([&] { world_->shutdown(); });
  collect();
}

void Session::collect() {
  for (auto& l : platform::log_take()) log_.push_back(std::move(l));
  // Most steps report nothing: an empty list is left where it is rather than swapped for a new one.
  if (!hb_.audio.events().empty())
    for (auto& e : hb_.audio.take_events()) sounds_.push_back(std::move(e));
  if (!hb_.adverts.events().empty())
    for (auto& e : hb_.adverts.take_events()) ads_.push_back(std::move(e));
}

json Session::pending_log() const {
  return json(log_);
}

void Session::clear_pending() {
  log_.clear();
  sounds_ = json::array();
  ads_ = json::array();
}

std::string Session::fatal_message() const {
  return world_->exit_message().empty() ? internal_error_ : world_->exit_message();
}

int Session::gl_frame_draw_calls() const {
  return gl_ ? gl_->frame_draw_calls() : -1;
}

bool Session::save_screenshot(const std::string& path, std::string& error) {
  if (!gl_) return error = "screenshot needs --render gl", false;
  return gl_->save_png(path, error);
}

}  // namespace gloam::replay
