// Building GLSL programs for desktop GL 3.3 core and GLES 3.0 from one source.
#pragma once

#include <string>

#include "platform/gl/gl_api.h"

namespace gloam::platform {

// Vertex attribute slots every program of the renderer uses.
enum Attrib : GLuint { ATTRIB_POS = 0, ATTRIB_UV = 1, ATTRIB_COLOR = 2, ATTRIB_LAYER = 3 };

// The "#version" line (and default precision on GLES) that goes before every shader source.
std::string glsl_prelude(bool gles);

// Compiles and links; on failure logs one line naming `what` and returns 0.
GLuint build_program(const std::string& vertex, const std::string& fragment, bool gles,
                     const std::string& what);

// As build_program, and the linked program is kept in `cache_file` in the driver's own binary
// form: a later start on the same driver with the same sources loads it instead of compiling
// (with software GL, compiling the first program is a good part of the time before the first
// frame). A file that does not fit (another driver or version, other sources, a damaged or
// foreign file) is ignored and written anew. No file name, or a GL without program binaries (the
// browser's): compiled every time. `from_cache`, when given, tells whether the file was used.
GLuint build_cached_program(const std::string& vertex, const std::string& fragment, bool gles,
                            const std::string& what, const std::string& cache_file,
                            bool* from_cache = nullptr);

// True when the current context is OpenGL ES.
bool context_is_gles();

}  // namespace gloam::platform
