// The OpenGL API the renderer draws with: desktop GL 3.3 or GLES 3.0 through epoxy, or WebGL 2
// (which is GLES 3.0) in the browser, where the page's canvas gives the context.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace gloam::platform {

// True for a GLES context (phones, WebGL 2), false for desktop GL.
inline bool gl_context_is_es() {
#ifdef __EMSCRIPTEN__
  return true;
#else
  return !epoxy_is_desktop_gl();
#endif
}

}  // namespace gloam::platform
