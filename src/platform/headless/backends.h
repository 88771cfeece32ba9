// Every headless backend over one asset set: how the replay runner, the tests and the benchmarks
// run the real game with no window, sound card or GPU.
#pragma once

#include "platform/assets.h"
#include "platform/headless/adverts.h"
#include "platform/headless/recording_audio.h"
#include "platform/headless/recording_renderer.h"
#include "platform/headless/recording_window.h"
#include "platform/headless/scripted_input.h"

namespace gloam::platform {

struct HeadlessBackends {
  explicit HeadlessBackends(int steps_per_second)
      : renderer(assets), audio(assets, steps_per_second) {}

  Assets assets;  // first: the renderer and the audio read it
  RecordingRenderer renderer;
  RecordingAudio audio;
  ScriptedInput input;
  RecordingWindow window;
  RecordingAdverts adverts;
};

}  // namespace gloam::platform
