// The "sound" statement: the voice, background and music channels, and stopping sounds.
#include <string>

#include "controller/state.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "runtime/world.h"
#include "scene/scene_services.h"
#include "scene/world_commands.h"
#include "script/script.h"
#include "script/table.h"

namespace gloam {

namespace {

// A channel keeps the sound it last started; restarting the channel's own sound plays it from
// the beginning, while a sound already playing on another channel is not doubled.
struct SoundChannel {
  int ControllerState::*channel;
  int priority;
  bool loop;
};
constexpr SoundChannel VOICE{&ControllerState::audio_voice, 2, false};
constexpr SoundChannel BACKGROUND{&ControllerState::audio_background, 5, true};
constexpr SoundChannel MUSIC{&ControllerState::audio_music, 10, true};

template <const SoundChannel& Ch>
void play_on_channel(platform::Audio& a, int sound) {
  ControllerState* c = controller();
  if (!c) return;
  int& current = c->*Ch.channel;
  if (current >= 0) a.stop(current);
  current = sound;
  if (!a.is_playing(sound)) a.play(sound, Ch.priority, Ch.loop);
}

void stop_sound(platform::Audio& a, int sound) {
  a.stop(sound);
}
void stop_all(platform::Audio& a, int) {
  a.stop_all();
}
void no_action(platform::Audio&, int) {}

// The name is checked before the action, so even "stop.all" (or an action the statement does not
// know) needs a sound that exists.
template <void (*Run)(platform::Audio& a, int sound)>
bool with_sound(Statement& st) {
  const std::string name(st.field(1));
  const int sound = sound_named("sound_" + name);
  if (sound < 0) {
    platform::log_line("audio [" + platform::log_clip(name) + "] null");
    return true;
  }
  if (platform::Audio* a = scene::audio()) Run(*a, sound);
  return true;
}

using namespace form;

constexpr StatementRow STATEMENTS[] = {
    {"sound",
     {2, 2, {W("play"), F(K::Sound, "sound")}},
     with_sound<play_on_channel<VOICE>>,
     "plays a sound once on the voice channel"},
    {"sound",
     {2, 2, {W("loop"), F(K::Sound, "sound")}},
     with_sound<play_on_channel<BACKGROUND>>,
     "loops a sound on the background channel"},
    {"sound",
     {2, 2, {W("music"), F(K::Sound, "sound")}},
     with_sound<play_on_channel<MUSIC>>,
     "loops a sound on the music channel"},
    {"sound",
     {2, 2, {W("stop"), F(K::Sound, "sound")}},
     with_sound<stop_sound>,
     "stops every playing instance of a sound"},
    {"sound",
     {2, 2, {W("stop.all"), F(K::Sound, "sound")}},
     with_sound<stop_all>,
     "stops all sounds (the name must still name one)"},
    {"sound",
     {2, 2, {OTHER, F(K::Sound, "sound")}},
     with_sound<no_action>,
     "any other action does nothing, but the name is checked"},
};

}  // namespace

void install_world_sound_commands() {
  register_statements(STATEMENTS);
}

}  // namespace gloam
