// GL rendering with no screen, for the replay runner's screenshots and the tests: a hidden
// window under SDL's offscreen video driver (no X server needed) and a GlRenderer on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/gl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"

namespace gloam::platform {

class OffscreenGl {
 public:
  // Chooses the offscreen driver unless SDL_VIDEODRIVER names another one.
  explicit OffscreenGl(const Assets& assets, bool gles_first = false);
  bool ok() const { return window_->ok() && renderer_ && renderer_->ok(); }
  GlRenderer& renderer() { return *renderer_; }
  const GlRenderer& renderer() const { return *renderer_; }
  SdlWindow& window() { return *window_; }
  // The last finished frame as a PNG; false (logged) when there is none or writing fails.
  bool save_frame(const std::string& path);

 private:
  std::unique_ptr<SdlWindow> window_;  // declared first: the context outlives the renderer
  std::unique_ptr<GlRenderer> renderer_;
};

// Writes RGBA rows (top-down) as a PNG file.
bool save_png(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h);

}  // namespace gloam::platform
