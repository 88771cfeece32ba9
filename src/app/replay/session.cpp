#include "app/replay/session.h"

#include <exception>

#include "app/common/launch.h"
#include "app/replay/gl_output.h"
#include "platform/log.h"

namespace gloam::replay {

using json = nlohmann::json;

Session::Session(const Options& options)
    : options_(options), recorder_(assets_), audio_(assets_, rt::R) {
  platform::log_collect(true);
  platform::log_quiet(true);
  assets_.load(options_.assets);
}

Session::~Session() {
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
  if (!internal_error_.empty() && !world_->ended()) world_->end_game(1, internal_error_);
}

bool Session::start() {
  platform::Renderer* renderer = &recorder_;
  if (options_.render_gl) {
    std::string error;
    gl_ = GlOutput::create(assets_, recorder_, error);
    if (!gl_)
      internal_error_ = error;
    else
      renderer = &gl_->renderer();
  }
  rt::Services s{renderer, &audio_, &input_, &window_, &adverts_, &assets_};
  world_ = std::make_unique<rt::World>(s);
  if (!internal_error_.empty()) world_->end_game(1, internal_error_);
  world_->seed(options_.seed);
  if (!world_->ended()) guarded([&] { app::start_game(*world_, GameOptions{options_.platform}); });
  collect();
  return !world_->ended();
}

bool Session::step() {
  guarded([&] { world_->step(); });
  audio_.tick();
  window_.frame_done();
  collect();
  return !world_->ended();
}

void Session::shutdown() {
  guarded([&] { world_->shutdown(); });
  collect();
}

void Session::collect() {
  for (auto& l : platform::log_take()) log_.push_back(std::move(l));
  for (auto& e : audio_.take_events()) sounds_.push_back(std::move(e));
  for (auto& e : adverts_.take_events()) ads_.push_back(std::move(e));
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

bool Session::save_screenshot(const std::string& path, std::string& error) {
  if (!gl_) return error = "screenshot needs --render gl", false;
  return gl_->save_png(path, error);
}

}  // namespace gloam::replay
