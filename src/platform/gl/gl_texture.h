// Textures from image files and SDL surfaces, stored RGBA with premultiplied alpha.
#pragma once

#include <SDL.h>
#include "platform/gl/gl_api.h"

#include <cstddef>
#include <string>

namespace gloam::platform {

struct Texture {
  GLuint id = 0;
  int w = 0, h = 0;
  bool ok() const { return id != 0; }
};

// Multiplies colour by alpha in place, so additive and maximum blending see no colour where a
// pixel is transparent.
void premultiply(unsigned char* rgba, std::size_t pixels);

// Uploads any surface (converted to RGBA32 first); `repeat` for pictures that tile.
Texture upload_surface(SDL_Surface* surface, bool repeat);
// Loads an image file; on failure logs one line naming `what` and returns an empty texture.
Texture load_texture(const std::string& path, bool repeat, const std::string& what);
void free_texture(Texture& t);

// A texture of `w` × `h` with no pixels yet (frame surfaces, glyph atlas pages).
Texture blank_texture(int w, int h);

}  // namespace gloam::platform
