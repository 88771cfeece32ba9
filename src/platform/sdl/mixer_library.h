// SDL_mixer's functions, taken from its shared library the first time sound is needed rather than
// linked into the game: the mixer and its codecs (a dozen libraries) then cost nothing before the
// first frame is on the screen. The browser's build links the mixer in and takes the same
// functions from it, so the sound code has one path either way.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace gloam::platform {

// The mixer's functions the game plays through, each as (field, function): one list for the
// table, for taking them from the shared library by name, and for the browser's linked-in ones.
#define GLOAM_MIXER_FUNCTIONS(X)              \
  X(init, Mix_Init)                           \
  X(quit, Mix_Quit)                           \
  X(open_audio, Mix_OpenAudio)                \
  X(close_audio, Mix_CloseAudio)              \
  X(allocate_channels, Mix_AllocateChannels)  \
  X(master_volume, Mix_MasterVolume)          \
  X(load_wav_rw, Mix_LoadWAV_RW)              \
  X(free_chunk, Mix_FreeChunk)                \
  X(volume_chunk, Mix_VolumeChunk)            \
  X(play_channel, Mix_PlayChannelTimed)       \
  X(halt_channel, Mix_HaltChannel)            \
  X(playing, Mix_Playing)

struct MixerLibrary {
#define GLOAM_MIXER_FIELD(field, function) decltype(&function) field = nullptr;
  GLOAM_MIXER_FUNCTIONS(GLOAM_MIXER_FIELD)
#undef GLOAM_MIXER_FIELD
};

// Loads the mixer from the library `file` into `out`: every function, or false with the reason
// in `error` (a library that cannot be opened, or one that lacks a function). A loaded library
// stays loaded.
bool load_mixer_library(const char* file, MixerLibrary& out, std::string& error);

// The mixer the game plays through: loaded once, on the first call; nullptr when it cannot be
// (the reason is logged once, and the game plays silent).
const MixerLibrary* mixer_library();

}  // namespace gloam::platform
