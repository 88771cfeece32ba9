// Sound through SDL_mixer: a fixed set of channels shared by priority, sounds loaded on first use.
// A sound is held decoded (samples at the mixer's rate), which for a voice line is ten times its
// file; past a budget the sounds played longest ago that are not playing now are let go, and load
// again when next played.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/sdl/mixer_library.h"

namespace gloam::platform {

class MixerAudio : public Audio {
 public:
  static constexpr int CHANNELS = 16;
  static constexpr std::size_t BUDGET_BYTES = 16u << 20;

  // Opens the audio device; with no device (or no mixer library) the game runs silent (one log
  // line). `later`: the device, and the mixer's library with it, are opened by open_device, or by
  // the first sound played before it, so that neither holds back the first frame.
  explicit MixerAudio(const Assets& assets, int channels = CHANNELS,
                      std::size_t budget_bytes = BUDGET_BYTES, bool later = false);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  bool open() const { return open_; }  // false: no device (or not yet), every call is silent
  void open_device();                  // once: later calls do nothing
  std::size_t bytes_held() const { return held_; }  // decoded samples of the loaded sounds

  int play(int sound, int priority, bool loop) override;
  void stop(int sound) override;
  void stop_all() override;
  bool is_playing(int sound) override;
  void set_master_gain(double gain) override;
  double master_gain() const override { return gain_; }

 private:
  struct Slot {
    Mix_Chunk* chunk = nullptr;
    bool tried = false;    // loading was attempted (a failure is logged once)
    long long played = 0;  // when it last started, in plays since the start
  };
  struct Channel {
    int sound = -1;
    int priority = 0;
  };

  Mix_Chunk* chunk(int sound);
  int free_channel() const;
  int channel_to_replace(int priority) const;  // -1 when no playing sound gives way
  bool busy(int channel) const;
  bool sounding(int sound) const;  // playing on some channel
  // Lets go of the sounds played longest ago, not playing now and not `keep`, until the held
  // samples fit the budget.
  void trim(int keep);

  const Assets& assets_;
  const MixerLibrary* mix_ = nullptr;  // set once the device is open
  bool open_ = false;
  bool audio_ = false;
  bool tried_ = false;  // the device was asked for
  double gain_ = 1;
  int channels_wanted_ = CHANNELS;
  std::size_t budget_ = BUDGET_BYTES;
  std::size_t held_ = 0;
  long long plays_ = 0;
  std::vector<Slot> slots_;
  std::vector<Channel> channels_;
};

}  // namespace gloam::platform
