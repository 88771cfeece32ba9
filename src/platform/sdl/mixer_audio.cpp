#include "platform/sdl/mixer_audio.h"

#include <algorithm>
#include <cmath>

#include "platform/arriving.h"
#include "platform/log.h"

namespace gloam::platform {

MixerAudio::MixerAudio(const Assets& assets, int channels, std::size_t budget_bytes, bool later)
    : assets_(assets), channels_wanted_(channels), budget_(budget_bytes) {
  if (!later) open_device();
}

void MixerAudio::open_device() {
  if (tried_) return;
  tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_warning(std::string("no audio, playing silent: ") + SDL_GetError());
    return;
  }
  audio_ = true;
  mix_ = mixer_library();
  if (mix_ == nullptr) return;              // logged where it was looked for
  mix_->init(MIX_INIT_OGG | MIX_INIT_MP3);  // WAV needs no decoder; a missing one fails per file
  if (mix_->open_audio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    log_warning(std::string("no audio device, playing silent: ") + Mix_GetError());
    return;
  }
  open_ = true;
  channels_.resize(mix_->allocate_channels(std::max(1, channels_wanted_)));
  if (gain_ != 1) mix_->master_volume(static_cast<int>(std::lround(gain_ * MIX_MAX_VOLUME)));
}

MixerAudio::~MixerAudio() {
  if (open_) {
    mix_->halt_channel(-1);
    for (Slot& s : slots_)
      if (s.chunk != nullptr) mix_->free_chunk(s.chunk);
    mix_->close_audio();
  }
  if (mix_ != nullptr) mix_->quit();
  if (audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::chunk(int sound) {
  if (sound < 0 || sound >= assets_.sound_count()) return nullptr;
  if (static_cast<int>(slots_.size()) < assets_.sound_count()) slots_.resize(assets_.sound_count());
  Slot& slot = slots_[sound];
  if (slot.tried) return slot.chunk;
  const SoundAsset& a = assets_.sound_at(sound);
  if (file_arriving(assets_.path(a.file))) return nullptr;  // not here yet: silent this time
  slot.tried = true;
  slot.chunk = mix_->load_wav_rw(SDL_RWFromFile(assets_.path(a.file).c_str(), "rb"), 1);
  if (slot.chunk == nullptr) {
    log_warning("sound " + a.name + " could not be loaded: " + Mix_GetError());
    return nullptr;
  }
  // The mixer converts a file in a buffer sized for its largest step (a mono voice at half the
  // device's rate takes four times its samples) and keeps that buffer: the samples keep only
  // what they fill, so the budget counts what is held.
  if (slot.chunk->allocated && slot.chunk->alen > 0)
    if (void* fitted = SDL_realloc(slot.chunk->abuf, slot.chunk->alen))
      slot.chunk->abuf = static_cast<Uint8*>(fitted);
  mix_->volume_chunk(slot.chunk, static_cast<int>(std::lround(std::clamp(a.gain, 0.0, 1.0) * 128)));
  held_ += slot.chunk->alen;
  trim(sound);
  return slot.chunk;
}

bool MixerAudio::sounding(int sound) const {
  for (int i = 0; i < static_cast<int>(channels_.size()); ++i)
    if (channels_[i].sound == sound && busy(i)) return true;
  return false;
}

void MixerAudio::trim(int keep) {
  while (held_ > budget_) {
    int oldest = -1;
    for (int s = 0; s < static_cast<int>(slots_.size()); ++s) {
      if (s == keep || slots_[s].chunk == nullptr || sounding(s)) continue;
      if (oldest < 0 || slots_[s].played < slots_[oldest].played) oldest = s;
    }
    if (oldest < 0) return;  // all that is held is playing: it stays until it ends
    Slot& slot = slots_[oldest];
    held_ -= std::min<std::size_t>(held_, slot.chunk->alen);
    mix_->free_chunk(slot.chunk);
    slot = {};  // loads again when next played
  }
}

bool MixerAudio::busy(int channel) const {
  return mix_->playing(channel) != 0;
}

int MixerAudio::free_channel() const {
  for (int i = 0; i < static_cast<int>(channels_.size()); ++i)
    if (!busy(i)) return i;
  return -1;
}

// The lowest priority among the playing sounds gives way, and only to a higher one.
int MixerAudio::channel_to_replace(int priority) const {
  int best = -1;
  for (int i = 0; i < static_cast<int>(channels_.size()); ++i) {
    // Equal priority never gives way. With priorities 5, 2, 2, a request at 3 takes channel 1, the
    // first of the lowest, and a request at 2 gets -1.
    if (channels_[i].priority >= priority) continue;
    if (best < 0 || channels_[i].priority < channels_[best].priority) best = i;
  }
  return best;
}

int MixerAudio::play(int sound, int priority, bool loop) {
  open_device();  // a sound asked for before the device was opened still plays
  if (!open_) return -1;
  Mix_Chunk* c = chunk(sound);
  if (c == nullptr) return -1;
  int ch = free_channel();
  if (ch < 0) ch = channel_to_replace(priority);
  if (ch < 0) return -1;
  mix_->halt_channel(ch);
  if (mix_->play_channel(ch, c, loop ? -1 : 0, -1) < 0) {
    log_line("sound " + assets_.sound_name(sound) + " could not play: " + Mix_GetError());
    return -1;
  }
  channels_[ch] = {sound, priority};
  slots_[sound].played = ++plays_;
  return ch;
}

void MixerAudio::stop(int sound) {
  if (!open_ || sound < 0) return;
  for (int i = 0; i < static_cast<int>(channels_.size()); ++i)
    if (channels_[i].sound == sound && busy(i)) mix_->halt_channel(i);
}

void MixerAudio::stop_all() {
  if (open_) mix_->halt_channel(-1);
}

bool MixerAudio::is_playing(int sound) {
  return open_ && sound >= 0 && sounding(sound);
}

void MixerAudio::set_master_gain(double gain) {
  gain_ = std::clamp(gain, 0.0, 1.0);
  if (open_) mix_->master_volume(static_cast<int>(std::lround(gain_ * MIX_MAX_VOLUME)));
}

}  // namespace gloam::platform
