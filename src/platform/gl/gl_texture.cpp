/*
 * Turns SDL surfaces and image files into 2D textures, and makes empty ones to be drawn into or
 * filled later. An image is decoded, converted to RGBA bytes, multiplied by its alpha and scanned
 * for opaque columns on the CPU before the upload. Creating and deleting textures needs a current
 * GL context, and each new texture is left bound.
 */
#include "platform/gl/gl_texture.h"

#include <SDL_image.h>

#include <algorithm>
#include <vector>

#include "platform/log.h"

namespace gloam::platform {
namespace {

void set_sampling(bool repeat) {
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  // Acts on whichever texture is bound, so callers bind first. GL's default minifying filter
  // expects mipmaps and would leave these single-level textures incomplete; a linear one does not.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

void premultiply(unsigned char* rgba, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i, rgba += 4) {
    unsigned a = rgba[3];
    // Adding 127 rounds to the nearest value: colour 100 at alpha 127 gives 12827 / 255 = 50,
    // where plain division would give 49.
    for (int c = 0; c < 3; ++c) rgba[c] = static_cast<unsigned char>((rgba[c] * a + 127) / 255);
  }
}

Texture upload_surface(SDL_Surface* surface, bool repeat) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) return {};
  std::vector<unsigned char> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
  // Rows are copied one at a time because a surface's pitch may be longer than w * 4, while the
  // upload reads tightly packed rows.
  for (int y = 0; y < rgba->h; ++y)
    SDL_memcpy(&pixels[static_cast<size_t>(y) * rgba->w * 4],
               static_cast<unsigned char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
               static_cast<size_t>(rgba->w) * 4);
  premultiply(pixels.data(), pixels.size() / 4);
  Texture t{0, rgba->w, rgba->h, {}};
  t.column_alpha.assign(static_cast<size_t>(t.w), 0);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    // i / 4 is the pixel index and its remainder by the width is the column: at width 4, byte 24
    // is pixel 6, column 2.
    unsigned char& m = t.column_alpha[(i / 4) % static_cast<size_t>(t.w)];
    if (pixels[i + 3] > m) m = pixels[i + 3];
  }
  SDL_FreeSurface(rgba);
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.w, t.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  set_sampling(repeat);
  return t;
}

Texture load_texture(const std::string& path, bool repeat, const std::string& what) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (s == nullptr) {
    log_line("image " + what + " could not be loaded from " + path + ": " + IMG_GetError());
    return {};
  }
  Texture t = upload_surface(s, repeat);
  // upload_surface frees just its own converted copy, so the loaded surface is still owned here.
  SDL_FreeSurface(s);
  if (!t.ok()) log_line("image " + what + " could not be converted: " + SDL_GetError());
  return t;
}

void free_texture(Texture& t) {
  if (t.id != 0) glDeleteTextures(1, &t.id);
  t = {};
}

bool Texture::clear_in(int left, int w) const {
  if (column_alpha.empty()) return false;
  // Clips the range to the image: with 8 columns, left -2 and w 5 test columns 0 to 2. A range
  // wholly outside has nothing to test and counts as clear.
  const int from = std::max(0, left), to = std::min(static_cast<int>(column_alpha.size()), left + w);
  for (int x = from; x < to; ++x)
    if (column_alpha[static_cast<size_t>(x)] != 0) return false;
  return true;
}

Texture surface_texture(int w, int h) {
  Texture t{0, w, h, {}};
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  set_sampling(false);
  return t;
}

Texture blank_texture(int w, int h) {
  Texture t{0, w, h, {}};
  // Cleared, so filtering at the edge of an atlas glyph reads transparent neighbours.
  std::vector<unsigned char> zero(static_cast<size_t>(w) * h * 4, 0);
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero.data());
  set_sampling(false);
  return t;
}

}  // namespace gloam::platform
