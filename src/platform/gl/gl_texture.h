// Textures from image files and SDL surfaces, stored RGBA with premultiplied alpha.
#pragma once

#include <SDL.h>
#include "platform/gl/gl_api.h"

#include <cstddef>
#include <string>
#include <vector>

#include "platform/assets_decode.h"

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

// Uploads any surface (converted to RGBA32 first); `repeat` for pictures that tile.
Texture upload_surface(SDL_Surface* surface, bool repeat);
// Loads an image file; on failure logs one line naming `what` and returns an empty texture.
Texture load_texture(const std::string& path, bool repeat, const std::string& what);
void free_texture(Texture& t);

// A texture name for an image still being decoded, `w` × `h` as its asset record gives it: it can
// be queued for drawing now and is filled by fill_texture before the frame is drawn.
Texture reserve_texture(int w, int h);
// Uploads decoded pixels into `t` (its size becomes the image's); the pixels can go right after.
// A failed image leaves a single transparent texel, so that what was queued draws nothing.
void fill_texture(Texture& t, const DecodedImage& image, bool repeat);

// A texture of `w` × `h` cleared to transparent (glyph atlas pages, whose filtering reads the
// neighbours of a glyph).
Texture blank_texture(int w, int h);
// A texture of `w` × `h` whose pixels are left to whoever draws into it (frame surfaces), stored
// in the channel `order` given (GL_RGBA, or a BGRA order software GL copies fastest); its memory
// is taken once, in that order.
Texture surface_texture(int w, int h, GLenum order = GL_RGBA);

}  // namespace gloam::platform
