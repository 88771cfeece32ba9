#include "platform/gl/gl_surface.h"

#include <SDL.h>

#include <cstring>

// Builds without libepoxy (the browser's WebGL) have no EGL or GLX to ask: SDL's size stands.
#if __has_include(<epoxy/egl.h>)
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#define GLOAM_HAS_EGL 1
#if __has_include(<epoxy/glx.h>) && __has_include(<X11/Xlib.h>)
#include <epoxy/glx.h>
#define GLOAM_HAS_GLX 1
#endif
#endif

namespace gloam::platform {
namespace {

bool egl_size(int& w, int& h) {
#ifdef GLOAM_HAS_EGL
  if (!epoxy_has_egl()) return false;
  EGLDisplay display = eglGetCurrentDisplay();
  EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
  if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
  EGLint ew = 0, eh = 0;
  if (!eglQuerySurface(display, surface, EGL_WIDTH, &ew) ||
      !eglQuerySurface(display, surface, EGL_HEIGHT, &eh) || ew <= 0 || eh <= 0)
    return false;
  w = ew, h = eh;
  return true;
#else
  (void)w, (void)h;
  return false;
#endif
}

bool glx_size(int& w, int& h) {
#ifdef GLOAM_HAS_GLX
  // Only SDL's X11 driver makes GLX contexts; elsewhere libGL need not even be there.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return false;
  Display* display = glXGetCurrentDisplay();
  GLXDrawable drawable = glXGetCurrentDrawable();
  if (display == nullptr || drawable == 0) return false;
  unsigned gw = 0, gh = 0;
  glXQueryDrawable(display, drawable, GLX_WIDTH, &gw);
  glXQueryDrawable(display, drawable, GLX_HEIGHT, &gh);
  if (gw == 0 || gh == 0) return false;
  w = static_cast<int>(gw), h = static_cast<int>(gh);
  return true;
#else
  (void)w, (void)h;
  return false;
#endif
}

}  // namespace

// A process has at most one of the two current: SDL makes the context with EGL (Wayland, the
// offscreen driver, some GLES set-ups) or with GLX (X11).
bool gl_surface_size(int& w, int& h) {
  return egl_size(w, h) || glx_size(w, h);
}

}  // namespace gloam::platform
