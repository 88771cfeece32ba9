/*
 * Creates, fills and frees 2D textures, and needs a current GL context to do so. Pixels come
 * either from an SDL surface, converted and premultiplied here, or from a decoded image, whose
 * texture can be reserved first and filled later. Both ways record the highest alpha of each
 * column, which clear_in reads to tell whether a span has anything visible. Textures meant as
 * drawing surfaces start without that record. An id of 0 means there is no texture, and the
 * filling functions leave theirs bound.
 */
#include "platform/gl/gl_texture.h"

#include <algorithm>
#include <vector>

#include "platform/log.h"

namespace gloam::platform {
namespace {

// Acts on the bound texture, so bind first. The minifying filter must be set: the GL's default
// expects mipmaps, which are not made here, and the texture would be incomplete.
void set_sampling(bool repeat) {
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Uploads rows `pitch` bytes apart (a multiple of 4) without copying them first.
void upload_rows(int w, int h, int pitch, const unsigned char* pixels) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The GL counts row length in pixels, with 0 meaning the image's width. For w = 100, a pitch of
  // 416 gives 104 and a pitch of 400 gives 0.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4 == w ? 0 : pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // Row length is context state; left set, it would skew later uploads.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

}  // namespace

Texture upload_surface(SDL_Surface* surface, bool repeat) {
  // Premultiplying works on this converted copy, so the caller's surface keeps its pixels and
  // stays the caller's to free.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) return {};
  Texture t{0, rgba->w, rgba->h, {}};
  t.column_alpha.assign(static_cast<size_t>(t.w), 0);
  for (int y = 0; y < rgba->h; ++y) {
    auto* row = static_cast<unsigned char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    premultiply(row, static_cast<size_t>(rgba->w));
    for (int x = 0; x < rgba->w; ++x)
      t.column_alpha[static_cast<size_t>(x)] =
          std::max(t.column_alpha[static_cast<size_t>(x)], row[x * 4 + 3]);
  }
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  upload_rows(t.w, t.h, rgba->pitch, static_cast<const unsigned char*>(rgba->pixels));
  set_sampling(repeat);
  SDL_FreeSurface(rgba);
  return t;
}

Texture load_texture(const std::string& path, bool repeat, const std::string& what) {
  const DecodedImage image = DecodedImage::load(path);
  if (!image.ok()) {
    log_line("image " + what + " " + image.error());
    return {};
  }
  Texture t = reserve_texture(image.width(), image.height());
  fill_texture(t, image, repeat);
  return t;
}

// Only the name and size exist after this; storage comes with fill_texture.
Texture reserve_texture(int w, int h) {
  Texture t{0, w, h, {}};
  glGenTextures(1, &t.id);
  return t;
}

// The image's own size replaces the reserved one.
void fill_texture(Texture& t, const DecodedImage& image, bool repeat) {
  glBindTexture(GL_TEXTURE_2D, t.id);
  if (image.ok()) {
    t.w = image.width(), t.h = image.height();
    t.column_alpha = image.column_alpha();
    upload_rows(t.w, t.h, image.pitch(), image.pixels());
  } else {
    // A failed image becomes one transparent texel with a column alpha of 0, so drawing it shows
    // nothing and clear_in reports it clear.
    const unsigned char clear[4] = {0, 0, 0, 0};
    t.w = t.h = 1;
    t.column_alpha.assign(1, 0);
    upload_rows(1, 1, 4, clear);
  }
  set_sampling(repeat);
}

void free_texture(Texture& t) {
  if (t.id != 0) glDeleteTextures(1, &t.id);
  // Resetting the id makes a second call harmless.
  t = {};
}

bool Texture::clear_in(int left, int w) const {
  // Without a record nothing is known about the pixels, so the span counts as visible.
  if (column_alpha.empty()) return false;
  // Columns outside the texture are ignored: left = -2 and w = 5 checks columns 0 to 2. A span
  // wholly outside counts as clear.
  const int from = std::max(0, left), to = std::min(static_cast<int>(column_alpha.size()), left + w);
  for (int x = from; x < to; ++x)
    if (column_alpha[static_cast<size_t>(x)] != 0) return false;
  return true;
}

Texture surface_texture(int w, int h, GLenum order) {
  Texture t{0, w, h, {}};
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  // The null pointer allocates storage without defining its contents, so it must be drawn or
  // cleared before it is read.
  glTexImage2D(GL_TEXTURE_2D, 0, order == GL_RGBA ? GL_RGBA8 : GL_RGBA, w, h, 0, order,
               GL_UNSIGNED_BYTE, nullptr);
  set_sampling(false);
  return t;
}

// Cleared by the GL (a framebuffer clear) rather than by uploading a buffer of zeros, so filtering
// at the edge of an atlas glyph reads transparent neighbours.
Texture blank_texture(int w, int h) {
  Texture t = surface_texture(w, h);
  GLint framebuffer = 0;
  // The framebuffer binding, viewport and clear colour are saved here and put back at the end, so
  // this can run in the middle of other drawing.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLfloat clear[4] = {0, 0, 0, 0};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.id, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  } else {
    // If the texture cannot be attached as a render target, zeros are uploaded after all.
    const std::vector<unsigned char> zero(static_cast<size_t>(w) * h * 4, 0);
    glBindTexture(GL_TEXTURE_2D, t.id);
    upload_rows(w, h, w * 4, zero.data());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  glDeleteFramebuffers(1, &fbo);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  return t;
}

}  // namespace gloam::platform
