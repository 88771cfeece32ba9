// Sound output: play once or looped with a priority, stop one or all, is-playing, master gain.
#pragma once

namespace gloam::platform {

class Audio {
 public:
  virtual ~Audio() = default;
  // Starts the sound; when every channel is busy, the lowest-priority sound below `priority`
  // gives way. Returns a handle (>= 0) or -1 when the sound could not be played.
  virtual int play(int sound, int priority, bool loop) = 0;
  virtual void stop(int sound) = 0;  // every playing instance of the sound
  virtual void stop_all() = 0;
  virtual bool is_playing(int sound) = 0;
  virtual void set_master_gain(double gain) = 0;  // 0..1
  virtual double master_gain() const = 0;
};

}  // namespace gloam::platform
