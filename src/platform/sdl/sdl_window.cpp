#include "platform/sdl/sdl_window.h"

#include <string>

#include "platform/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace gloam::platform {

void FpsMeter::frame(std::uint64_t now_ms) {
  stamps_.push_back(now_ms);
  while (!stamps_.empty() && stamps_.front() + 1000 <= now_ms) stamps_.pop_front();
}

double FpsMeter::fps(std::uint64_t now_ms) const {
  int n = 0;
  for (std::uint64_t t : stamps_) n += t + 1000 > now_ms ? 1 : 0;
  return n;
}

namespace {

void request_context(bool gles) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
}

}  // namespace

SdlWindow::SdlWindow(const WindowOptions& options)
    : caption_(options.caption), surface_size_(options.surface_size) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log_warning(std::string("video could not start: ") + SDL_GetError());
    return;
  }
  video_ = true;
  // Phones have no desktop GL; desktops without GL 3.3 core may still offer GLES 3.0.
  bool first = options.gles_first;
  if (!create(options, first) && !create(options, !first)) {
    log_warning(std::string("no OpenGL context: ") + SDL_GetError());
    return;
  }
  if (SDL_GL_SetSwapInterval(options.vsync && !options.hidden ? 1 : 0) != 0)
    SDL_GL_SetSwapInterval(0);
}

bool SdlWindow::create(const WindowOptions& options, bool gles) {
  request_context(gles);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window_ = SDL_CreateWindow(caption_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, flags);
  if (window_ != nullptr) context_ = SDL_GL_CreateContext(window_);
  if (context_ != nullptr) {
    gles_ = gles;
    return true;
  }
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  return false;
}

SdlWindow::~SdlWindow() {
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::set_size(int w, int h) {
#ifdef __EMSCRIPTEN__
  // In a browser the page sizes the canvas (the whole page, or the screen in full screen).
  (void)w, (void)h;
  return;
#endif
  if (window_ == nullptr || w <= 0 || h <= 0) return;
  // In full screen the size is the desktop's; the new size applies when the window returns.
  SDL_SetWindowSize(window_, w, h);
  if (!fullscreen_) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void SdlWindow::set_fullscreen(bool on) {
  if (window_ == nullptr) return;
#ifdef __EMSCRIPTEN__
  // The page goes full screen, not SDL's canvas: browsers allow it only shortly after a click
  // or tap (else it is refused and the page stays as it is), and the canvas follows the page.
  EM_ASM({ if (Module.gloamFullscreen) Module.gloamFullscreen($0); }, on ? 1 : 0);
  fullscreen_ = on;
  return;
#endif
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log_warning(std::string("full screen failed: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
}

void SdlWindow::set_caption(const std::string& caption) {
  caption_ = caption;
  if (window_ != nullptr) SDL_SetWindowTitle(window_, caption.c_str());
}

// SDL's size is taken only when the display server can't be asked: after a full-screen request
// that no window manager carried out, SDL reports the desktop's size for a window that stayed
// small, and a frame laid out for that size would show only its corner.
void SdlWindow::drawable_size(int& w, int& h) const {
  w = h = 0;
  if (window_ == nullptr) return;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  int rw = 0, rh = 0;
  if (surface_size_ == nullptr || SDL_GL_GetCurrentWindow() != window_ || !surface_size_(rw, rh))
    return;
  if ((rw != w || rh != h) && !size_mismatch_logged_) {
    size_mismatch_logged_ = true;
    log_warning("window: the system reports " + std::to_string(w) + " x " + std::to_string(h) +
             " but the window is " + std::to_string(rw) + " x " + std::to_string(rh) +
             (fullscreen_ ? " (full screen was not granted); drawing for the real size"
                          : "; drawing for the real size"));
  }
  w = rw, h = rh;
}

int SdlWindow::width() const {
  int w = 0, h = 0;
  drawable_size(w, h);
  return w;
}

int SdlWindow::height() const {
  int w = 0, h = 0;
  drawable_size(w, h);
  return h;
}

double SdlWindow::fps() const {
  return meter_.fps(SDL_GetTicks64());
}

void SdlWindow::frame_done() {
  meter_.frame(SDL_GetTicks64());
}

}  // namespace gloam::platform
