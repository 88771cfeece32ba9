// The game window on SDL2 with its OpenGL context (desktop GL 3.3 core, else GLES 3.0).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <string>

#include "platform/window.h"

namespace gloam::platform {

// Counts frames over a sliding one-second window; time comes from the caller so it can be tested.
class FpsMeter {
 public:
  void frame(std::uint64_t now_ms);        // one finished frame at now_ms
  double fps(std::uint64_t now_ms) const;  // frames finished in the second before now_ms

 private:
  std::deque<std::uint64_t> stamps_;
};

struct WindowOptions {
  std::string caption = "gloam";
  int width = 1280, height = 720;
  bool hidden = false;  // offscreen rendering (tests, screenshots): never shown
  bool vsync = true;
  bool gles_first = false;  // try OpenGL ES 3.0 before desktop GL (tests of the GLES path)
  // The real size of the surface the current GL context draws into, asked of the display server
  // (false when it can't tell). SDL's own size stands when this is unset or can't tell; the game
  // gives the GL backend's gl_surface_size.
  bool (*surface_size)(int& w, int& h) = nullptr;
};

class SdlWindow : public Window {
 public:
  explicit SdlWindow(const WindowOptions& options = {});
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // True when the window and its GL context exist and the context is current.
  bool ok() const { return context_ != nullptr; }
  bool gles() const { return gles_; }  // the context is OpenGL ES
  SDL_Window* sdl_window() const { return window_; }

  void set_size(int w, int h) override;
  void set_fullscreen(bool on) override;
  void set_caption(const std::string& caption) override;
  // The drawable's real size in pixels, as the display server has it.
  int width() const override;
  int height() const override;
  void drawable_size(int& w, int& h) const;
  bool fullscreen() const override { return fullscreen_; }
  std::string caption() const override { return caption_; }
  double fps() const override;
  void frame_done() override;

 private:
  bool create(const WindowOptions& options, bool gles);

  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool gles_ = false;
  bool fullscreen_ = false;
  std::string caption_;
  bool (*surface_size_)(int& w, int& h) = nullptr;
  FpsMeter meter_;
  mutable bool size_mismatch_logged_ = false;
};

}  // namespace gloam::platform
