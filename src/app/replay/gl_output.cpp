/*
 * Draws frames into an offscreen OpenGL context while a recorder receives the same calls. Whether
 * that is possible is settled at compile time by whether the offscreen header can be found;
 * without it, create only reports an error. Callers draw through the tee, whereas draw counts,
 * scene changes and saved frames go straight to the GL side.
 */
#include "app/replay/gl_output.h"

#if __has_include("platform/gl/offscreen.h")
#include "app/common/gl_driver.h"
#include "app/replay/tee_renderer.h"
#include "platform/gl/offscreen.h"
#define GLOAM_HAS_OFFSCREEN_GL 1
#endif

namespace gloam::replay {

#ifdef GLOAM_HAS_OFFSCREEN_GL

namespace {

// The offscreen GL renderer with the recorder beside it.
class OffscreenOutput : public GlOutput {
 public:
  OffscreenOutput(const platform::Assets& assets, platform::Renderer& recorder)
      : gl_(assets), tee_(gl_.renderer(), recorder) {}
  bool ok() const { return gl_.ok(); }
  platform::Renderer& renderer() override { return tee_; }
  int frame_draw_calls() const override { return gl_.renderer().frame_draw_calls(); }
  void forget_previous_scene() override { gl_.renderer().forget_previous_scene(); }
  bool save_png(const std::string& path, std::string& error) override {
    if (gl_.save_frame(path)) return true;
    error = "screenshot: cannot save the last frame as " + path;
    return false;
  }

 private:
  // Members are constructed in declaration order, and the tee is built from the GL object's
  // renderer, so gl_ has to stay declared before tee_.
  platform::OffscreenGl gl_;
  TeeRenderer tee_;
};

}  // namespace

std::unique_ptr<GlOutput> GlOutput::create(const platform::Assets& assets,
                                           platform::Renderer& recorder, std::string& error) {
  app::keep_gl_driver_loaded();
  auto out = std::make_unique<OffscreenOutput>(assets, recorder);
  // The context is tested only after construction; on failure the half-useful object is destroyed
  // here and the caller gets nullptr with the message.
  if (out->ok()) return out;
  error = "--render gl: no offscreen OpenGL context could be created";
  return nullptr;
}

#else

std::unique_ptr<GlOutput> GlOutput::create(const platform::Assets&, platform::Renderer&,
                                           std::string& error) {
  error = "--render gl: this build has no offscreen OpenGL renderer";
  return nullptr;
}

#endif

}  // namespace gloam::replay
