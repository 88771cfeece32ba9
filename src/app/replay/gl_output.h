// Frames drawn through the real OpenGL renderer into an offscreen context (--render gl), while
// the recording renderer still records every call for dumps.
#pragma once

#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/renderer.h"

namespace gloam::replay {

class GlOutput {
 public:
  virtual ~GlOutput() = default;
  // A renderer that draws with GL and records with `recorder`; nullptr with a message when this
  // build or this machine has no offscreen GL.
  static std::unique_ptr<GlOutput> create(const platform::Assets& assets,
                                          platform::Renderer& recorder, std::string& error);
  virtual platform::Renderer& renderer() = 0;
  // GL draw calls of the last frame (for the benchmarks).
  virtual int frame_draw_calls() const = 0;
  // The game has entered another room: what the last one drew can go (see GlRenderer).
  virtual void forget_previous_scene() = 0;
  // Saves the last finished frame, 1920 × 1080, as PNG.
  virtual bool save_png(const std::string& path, std::string& error) = 0;
};

}  // namespace gloam::replay
