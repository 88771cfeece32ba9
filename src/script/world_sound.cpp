// The "sound" statement: the voice, background and music channels, and stopping sounds.
#include <string>

#include "controller/state.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "scene/scene_services.h"
#include "script/script.h"
#include "script/world_commands.h"

namespace gloam {

namespace {

// A channel keeps the sound it last started; restarting the channel's own sound plays it from
// the beginning, while a sound already playing on another channel is not doubled.
struct SoundChannel {
  const char* action;
  int ControllerState::*channel;
  int priority;
  bool loop;
};
constexpr SoundChannel CHANNELS[] = {
    {"play", &ControllerState::audio_voice, 2, false},
    {"loop", &ControllerState::audio_background, 5, true},
    {"music", &ControllerState::audio_music, 10, true},
};

void play_on_channel(const SoundChannel& ch, int sound) {
  platform::Audio* a = scene::audio();
  ControllerState* c = controller();
  if (!a || !c) return;
  int& current = c->*ch.channel;
  if (current >= 0) a->stop(current);
  current = sound;
  if (!a->is_playing(sound)) a->play(sound, ch.priority, ch.loop);
}

// The name is checked before the action, so even "stop.all" needs a sound that exists.
bool cmd_sound(Statement& st) {
  const std::string& action = st.field(0);
  const std::string& name = st.field(1);
  const int sound = scene::sound_named("sound_" + name);
  if (sound < 0) {
    platform::log_line("audio [" + platform::log_clip(name) + "] null");
    return true;
  }
  for (const SoundChannel& ch : CHANNELS)
    if (action == ch.action) play_on_channel(ch, sound);
  platform::Audio* a = scene::audio();
  if (a && action == "stop") a->stop(sound);
  if (a && action == "stop.all") a->stop_all();
  return true;
}

}  // namespace

void install_world_sound_commands() {
  register_statement("sound", cmd_sound);
}

}  // namespace gloam
