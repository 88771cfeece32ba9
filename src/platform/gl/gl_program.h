// Building GLSL programs for desktop GL 3.3 core and GLES 3.0 from one source.
#pragma once

#include "platform/gl/gl_api.h"

#include <string>

namespace gloam::platform {

// Vertex attribute slots every program of the renderer uses.
enum Attrib : GLuint { ATTRIB_POS = 0, ATTRIB_UV = 1, ATTRIB_COLOR = 2, ATTRIB_LAYER = 3 };

// The "#version" line (and default precision on GLES) that goes before every shader source.
std::string glsl_prelude(bool gles);

// Compiles and links; on failure logs one line naming `what` and returns 0.
GLuint build_program(const std::string& vertex, const std::string& fragment, bool gles,
                     const std::string& what);

// True when the current context is OpenGL ES.
bool context_is_gles();

}  // namespace gloam::platform
