// The real size of the surface the current OpenGL context draws into, asked of EGL or GLX.
// SDL keeps its own idea of a window's size, which a refused full-screen request leaves wrong
// (it reports the desktop's size while the window stays as it was); the GL binding asks the
// display server.
#pragma once

namespace gloam::platform {

// False (w and h untouched) when neither EGL nor GLX has a current surface to ask about.
bool gl_surface_size(int& w, int& h);

}  // namespace gloam::platform
