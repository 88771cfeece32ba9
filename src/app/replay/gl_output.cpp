#include "app/replay/gl_output.h"

namespace gloam::replay {

// The offscreen GL helper is not part of this build yet.
std::unique_ptr<GlOutput> GlOutput::create(const platform::Assets&, platform::Renderer&,
                                           std::string& error) {
  error = "--render gl: this build has no offscreen OpenGL renderer";
  return nullptr;
}

}  // namespace gloam::replay
