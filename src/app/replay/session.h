// One replay run: the headless platform, the world with the game in it, the clock, and what
// the backends reported since the last dump (log lines, sound events, advert calls).
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/common/scene_watch.h"
#include "app/replay/options.h"
#include "platform/assets.h"
#include "platform/headless/backends.h"
#include "platform/headless/recording_audio.h"
#include "platform/headless/recording_renderer.h"
#include "platform/headless/recording_window.h"
#include "platform/headless/scripted_input.h"
#include "runtime/world.h"

namespace gloam::replay {

class GlOutput;  // the --render gl frame output, when built in

class Session {
 public:
  explicit Session(const Options& options);
  ~Session();

  // Starts the game as gloam does; false when it ended during start-up.
  bool start();
  // Runs one step; false when the game has ended (by itself or by a fatal error).
  bool step();

  rt::World& world() { return *world_; }
  platform::ScriptedInput& input() { return hb_.input; }
  platform::RecordingRenderer& recorder() { return hb_.renderer; }
  platform::RecordingWindow& window() { return hb_.window; }
  const platform::Assets& assets() const { return hb_.assets; }
  const Options& options() const { return options_; }
  // GL draw calls of the last frame with --render gl, else -1 (for the benchmarks).
  int gl_frame_draw_calls() const;

  // What happened since the last dump; the dump takes it.
  nlohmann::json pending_log() const;
  const nlohmann::json& pending_sounds() const { return sounds_; }
  const nlohmann::json& pending_ads() const { return ads_; }
  void clear_pending();
  // Moves what the backends and the log reported into the pending lists (after every step, and
  // after anything the script runs between steps).
  void collect();

  // Ending of the game: fatal (non-zero code) or by itself.
  bool ended() const { return world_->ended(); }
  bool fatal() const { return world_->ended() && world_->exit_code() != 0; }
  std::string fatal_message() const;

  // Destroys every instance with its destroy handler (the controller's included), as the game
  // does when it ends; what they log joins the pending log. The session's end does it too.
  void shutdown();

  // Runs part of the game, turning anything thrown out of it into a fatal end.
  void guarded(const std::function<void()>& f);

  // Saves the last frame as PNG (only with --render gl).
  bool save_screenshot(const std::string& path, std::string& error);

 private:
  Options options_;
  platform::HeadlessBackends hb_{rt::R};
  std::unique_ptr<GlOutput> gl_;
  app::SceneWatch scenes_;  // with GL: a room change lets the last room's textures go
  std::unique_ptr<rt::World> world_;
  std::vector<std::string> log_;
  nlohmann::json sounds_ = nlohmann::json::array(), ads_ = nlohmann::json::array();
  std::string internal_error_;
};

}  // namespace gloam::replay
