// Textures from image files and SDL surfaces, stored RGBA with premultiplied alpha.
#pragma once

#include <SDL.h>
#include "platform/gl/gl_api.h"

#include <cstddef>
#include <string>
#include <vector>

namespace gloam::platform {

struct Texture {
  GLuint id = 0;
  int w = 0, h = 0;
  // The highest alpha in each column of an uploaded image (empty for surfaces), so that frames
  // and pictures that are fully transparent are never drawn.
  std::vector<unsigned char> column_alpha;
  bool ok() const { return id != 0; }
  // True when the columns [left, left + w) have no visible pixel.
  bool clear_in(int left, int w) const;
};

// Multiplies colour by alpha in place, so additive and maximum blending see no colour where a
// pixel is transparent.
void premultiply(unsigned char* rgba, std::size_t pixels);

// Uploads any surface (converted to RGBA32 first); `repeat` for pictures that tile.
Texture upload_surface(SDL_Surface* surface, bool repeat);
// Loads an image file; on failure logs one line naming `what` and returns an empty texture.
Texture load_texture(const std::string& path, bool repeat, const std::string& what);
void free_texture(Texture& t);

// A texture of `w` × `h` cleared to transparent (glyph atlas pages, whose filtering reads the
// neighbours of a glyph).
Texture blank_texture(int w, int h);
// A texture of `w` × `h` whose pixels are left to whoever draws into it (frame surfaces).
Texture surface_texture(int w, int h);

}  // namespace gloam::platform
