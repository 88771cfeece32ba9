/*
 * Simulates a mixer without sound. Requests are logged as JSON events, while a list of active
 * channels tracks what would still be heard. Playing a sound may evict a weaker one when the
 * channels are full, and tick() moves the step clock that ends one-shot sounds.
 */
#include "platform/headless/recording_audio.h"

#include <algorithm>
#include <cmath>

namespace gloam::platform {

using json = nlohmann::json;

json RecordingAudio::sound_name(int sound) const {
  std::string name = assets_.sound_name(sound);
  return name.empty() ? json(-1) : json(name);
}

// With every channel busy, the lowest-priority sound below the new one gives way; false when
// none does.
bool RecordingAudio::make_room(int priority) {
  if (static_cast<int>(active_.size()) < channels_) return true;
  auto lowest =
      std::min_element(active_.begin(), active_.end(),
                       [](const Channel& a, const Channel& b) { return a.priority < b.priority; });
  // Equal priority does not evict: if the lowest playing is 2, a new 2 is refused and a new 3
  // takes its place. The first test covers a mixer with no channels.
  if (lowest == active_.end() || lowest->priority >= priority) return false;
  active_.erase(lowest);
  return true;
}

int RecordingAudio::play(int sound, int priority, bool loop) {
  // Recorded before the checks, so requests that play nothing and return -1 still show up in the
  // events.
  record({{"op", "play"}, {"sound", sound_name(sound)}, {"priority", priority}, {"loop", loop}});
  if (sound < 0 || sound >= assets_.sound_count()) return -1;
  if (!make_room(priority)) return -1;
  Channel c;
  c.sound = sound, c.priority = priority, c.loop = loop, c.handle = next_handle_++;
  // Rounded up to whole steps: 0.51 seconds at 60 steps per second is 30.6, so the sound ends 31
  // ticks from now.
  c.ends = now_ + static_cast<long long>(std::ceil(assets_.sound_at(sound).seconds * rate_));
  active_.push_back(c);
  return c.handle;
}

void RecordingAudio::stop(int sound) {
  record({{"op", "stop"}, {"sound", sound_name(sound)}});
  std::erase_if(active_, [sound](const Channel& c) { return c.sound == sound; });
}

void RecordingAudio::stop_all() {
  record({{"op", "stop_all"}});
  active_.clear();
}

bool RecordingAudio::is_playing(int sound) {
  return std::any_of(active_.begin(), active_.end(),
                     [sound](const Channel& c) { return c.sound == sound; });
}

void RecordingAudio::set_master_gain(double gain) {
  // Infinities and NaN become 0 instead of being clamped, and the event below holds the gain in
  // force, not the one asked for.
  gain_ = std::isfinite(gain) ? std::clamp(gain, 0.0, 1.0) : 0.0;
  record({{"op", "gain"}, {"gain", gain_}});
}

void RecordingAudio::tick() {
  ++now_;
  // The clock has already moved, so a sound is gone on the tick that reaches its end step. Looped
  // ones ignore that step.
  std::erase_if(active_, [this](const Channel& c) { return !c.loop && now_ >= c.ends; });
}

json RecordingAudio::take_events() {
  json out = json::array();
  out.swap(events_);
  return out;
}

std::vector<int> RecordingAudio::playing() const {
  std::vector<int> out;
  for (const auto& c : active_) out.push_back(c.sound);
  return out;
}

}  // namespace gloam::platform
