// SDL_mixer's functions, taken from its shared library the first time sound is needed rather than
// linked into the game: the mixer and its codecs (a dozen libraries) then cost nothing before the
// first frame is on the screen. The browser's build links the mixer in and takes the same
// functions from it, so the sound code has one path either way.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace gloam::platform {

struct MixerLibrary {
  decltype(&Mix_Init) init = nullptr;
  decltype(&Mix_Quit) quit = nullptr;
  decltype(&Mix_OpenAudio) open_audio = nullptr;
  decltype(&Mix_CloseAudio) close_audio = nullptr;
  decltype(&Mix_AllocateChannels) allocate_channels = nullptr;
  decltype(&Mix_MasterVolume) master_volume = nullptr;
  decltype(&Mix_LoadWAV_RW) load_wav_rw = nullptr;
  decltype(&Mix_FreeChunk) free_chunk = nullptr;
  decltype(&Mix_VolumeChunk) volume_chunk = nullptr;
  decltype(&Mix_PlayChannelTimed) play_channel = nullptr;
  decltype(&Mix_HaltChannel) halt_channel = nullptr;
  decltype(&Mix_Playing) playing = nullptr;
};

// Loads the mixer from the library `file` into `out`: every function, or false with the reason
// in `error` (a library that cannot be opened, or one that lacks a function). A loaded library
// stays loaded.
bool load_mixer_library(const char* file, MixerLibrary& out, std::string& error);

// The mixer the game plays through: loaded once, on the first call; nullptr when it cannot be
// (the reason is logged once, and the game plays silent).
const MixerLibrary* mixer_library();

}  // namespace gloam::platform
