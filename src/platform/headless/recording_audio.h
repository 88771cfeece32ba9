// The headless audio: plays nothing, records what the game asked for, and keeps track of which
// sounds would still be audible. Time is counted in steps: the runner calls tick() once after
// every world step, so a one-shot sound of `seconds` stops after ceil(seconds × R) ticks and a
// looped one plays until it is stopped. Channels and priorities follow the mixer backend (a full
// mixer gives the lowest-priority sound below the new one's priority away, or plays nothing).
#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"

namespace gloam::platform {

class RecordingAudio : public Audio {
 public:
  explicit RecordingAudio(const Assets& assets, int steps_per_second = 60, int channels = 16)
      : assets_(assets), rate_(steps_per_second), channels_(channels) {}

  int play(int sound, int priority, bool loop) override;
  void stop(int sound) override;
  void stop_all() override;
  bool is_playing(int sound) override;
  void set_master_gain(double gain) override;
  double master_gain() const override { return gain_; }

  // Advances the clock by one step; finished one-shot sounds stop playing.
  void tick();
  // Events since the last call, e.g. {"op":"play","sound":"sound_beep","priority":1,"loop":false}.
  nlohmann::json take_events();
  const nlohmann::json& events() const { return events_; }
  // Sounds playing now, by index, one entry per channel in use.
  std::vector<int> playing() const;

 private:
  struct Channel {
    int sound = -1, priority = 0, handle = -1;
    bool loop = false;
    long long ends = 0;  // step at which a one-shot is over
  };
  bool make_room(int priority);
  nlohmann::json sound_name(int sound) const;
  void record(nlohmann::json event) { events_.push_back(std::move(event)); }

  const Assets& assets_;
  int rate_, channels_;
  std::vector<Channel> active_;
  nlohmann::json events_ = nlohmann::json::array();
  long long now_ = 0;
  int next_handle_ = 0;
  double gain_ = 1;
};

}  // namespace gloam::platform
