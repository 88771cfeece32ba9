/*
 * Opens a hidden window, puts a renderer on it, and writes frames read back from that renderer as
 * PNG files. If the window fails, renderer_ stays null, so ok() must be checked before renderer()
 * is used. A failed save is logged and returns false.
 */
#include "platform/gl/offscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/gl/gl_surface.h"
#include "platform/log.h"

namespace gloam::platform {

OffscreenGl::OffscreenGl(const Assets& assets, bool gles_first) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");  // the environment variable still wins
  WindowOptions options;
  options.hidden = true;
  options.gles_first = gles_first;
  options.width = VIEW_W;
  options.height = VIEW_H;
  options.surface_size = gl_surface_size;
  window_ = std::make_unique<SdlWindow>(options);
  if (window_->ok()) renderer_ = std::make_unique<GlRenderer>(assets);
  if (renderer_) renderer_->keep_frames(true);  // every frame here may be saved or read
}

bool OffscreenGl::save_frame(const std::string& path) {
  std::vector<unsigned char> rgba;
  if (!ok() || !renderer_->read_frame(rgba)) {
    log_line("screenshot " + path + ": no frame to save");
    return false;
  }
  return save_png(path, rgba, VIEW_W, VIEW_H);
}

bool save_png(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h) {
  // Widening w first keeps the product from overflowing int; 1920 × 1080 needs 8,294,400 bytes,
  // and any surplus is ignored.
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) {
    log_line("screenshot " + path + ": the picture has the wrong size");
    return false;
  }
  // The surface borrows the vector's pixels without copying, so rgba must outlive it and
  // SDL_FreeSurface leaves them alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba.data()), w, h,
                                                      32, w * 4, SDL_PIXELFORMAT_RGBA32);
  bool ok = s != nullptr && IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) log_line("screenshot " + path + " could not be written: " + SDL_GetError());
  if (s != nullptr) SDL_FreeSurface(s);
  return ok;
}

}  // namespace gloam::platform
