// Sound through SDL_mixer: a fixed set of channels shared by priority, sounds loaded on first use.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"

namespace gloam::platform {

class MixerAudio : public Audio {
 public:
  static constexpr int CHANNELS = 16;

  // Opens the audio device; with no device the game runs silent (one log line).
  explicit MixerAudio(const Assets& assets, int channels = CHANNELS);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  bool open() const { return open_; }  // false: no device, every call is silent

  int play(int sound, int priority, bool loop) override;
  void stop(int sound) override;
  void stop_all() override;
  bool is_playing(int sound) override;
  void set_master_gain(double gain) override;
  double master_gain() const override { return gain_; }

 private:
  struct Slot {
    Mix_Chunk* chunk = nullptr;
    bool tried = false;  // loading was attempted (a failure is logged once)
  };
  struct Channel {
    int sound = -1;
    int priority = 0;
  };

  Mix_Chunk* chunk(int sound);
  int free_channel() const;
  int channel_to_replace(int priority) const;  // -1 when no playing sound gives way
  bool busy(int channel) const;

  const Assets& assets_;
  bool open_ = false;
  bool audio_ = false;
  double gain_ = 1;
  std::vector<Slot> slots_;
  std::vector<Channel> channels_;
};

}  // namespace gloam::platform
