#include "platform/gl/gl_pages.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/log.h"

namespace gloam::platform {
namespace {

constexpr int BORDER = 1;          // texels around each image, for filtering at its edges

void set_sampling(bool repeat) {
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, wrap);
}

GLuint make_array(int w, int h, int layers, bool repeat) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D_ARRAY, t);
  // No texels are given: every image is written with its border, nothing reads the rest.
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, w, h, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  set_sampling(repeat);
  return t;
}

int gl_int(GLenum what, int fallback) {
  GLint v = 0;
  glGetIntegerv(what, &v);
  return v > 0 ? v : fallback;
}

}  // namespace

bool all_clear(const unsigned char* rgba, int w, int h, int pitch) {
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = rgba + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < w; ++x)
      if (row[static_cast<size_t>(x) * 4 + 3] != 0) return false;
  }
  return true;
}

// Free rectangles never overlap: two that share a whole side are one rectangle. Joined until no
// two are, the cuts made while the layer filled are undone as the images between them go back.
void TexturePages::join_free(std::vector<Rect>& free) {
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < free.size() && !joined; ++i)
      for (size_t j = 0; j < free.size() && !joined; ++j) {
        if (i == j) continue;
        Rect& a = free[i];
        const Rect& b = free[j];
        if (a.y == b.y && a.h == b.h && a.x + a.w == b.x) {
          a.w += b.w;
          joined = true;
        } else if (a.x == b.x && a.w == b.w && a.y + a.h == b.y) {
          a.h += b.h;
          joined = true;
        }
        if (joined) free.erase(free.begin() + static_cast<long>(j));
      }
  }
}

TexturePages::~TexturePages() {
  release();
}

bool TexturePages::init() {
  if (capacity_ != 0) return true;
  max_layers_ = gl_int(GL_MAX_ARRAY_TEXTURE_LAYERS, 256);
  const int max_size = gl_int(GL_MAX_TEXTURE_SIZE, 2048);
  layer_w_ = std::min(LAYER_W, max_size);
  layer_h_ = std::min(LAYER_H, max_size);
  capacity_ = 1;
  layers_.assign(1, Layer{});
  Layer& first = layers_[0];
  // The view-sized picture's place in the bottom-right corner, the permanent images' in the strip
  // above it and the one to its left: the white block stays at the layer's top-left texels.
  const int above = layer_h_ - VIEW_PLACE_H, left = layer_w_ - VIEW_PLACE_W;
  const bool view_place = above >= 4 && left >= 0;
  if (view_place) {
    first.view_place = {left, above, VIEW_PLACE_W, VIEW_PLACE_H};
    first.free = {{0, 0, layer_w_, above}};
  } else {
    first.free = {{0, 0, layer_w_, layer_h_}};
  }
  // The white block untextured shapes sample at texture coordinate (0, 0) of layer 0: with its
  // border it fills the layer's corner, so filtering there reads only white. It is written when
  // the array is first made.
  white_ = reserve(2, 2, true);
  if (!(white_.ok() && white_.layer == 0 && white_.x == BORDER && white_.y == BORDER)) {
    log_line("renderer: the texture pages could not be made");
    release();
    return false;
  }
  if (view_place && left > 0) layers_[0].free.push_back({0, above, left, VIEW_PLACE_H});
  return true;
}

void TexturePages::release() {
  if (texture_ != 0) glDeleteTextures(1, &texture_);
  texture_ = 0;
  capacity_ = allocated_ = 0;
  layers_.clear();
  waiting_.clear();
  white_ = Region{};
}

int TexturePages::layers_in_use() const {
  int n = 0;
  for (const Layer& l : layers_) n += l.used;
  return n;
}

// The free rectangle that leaves the least over on its shorter side.
bool TexturePages::fits(const Layer& l, int w, int h, int& best) const {
  int best_left = INT_MAX;
  best = -1;
  for (size_t i = 0; i < l.free.size(); ++i) {
    const Rect& f = l.free[i];
    if (f.w < w || f.h < h) continue;
    const int left = std::min(f.w - w, f.h - h);
    if (left < best_left) best_left = left, best = static_cast<int>(i);
  }
  return best >= 0;
}

// A layer for a new kind of image: an empty one, else a new one at the end of the array.
int TexturePages::take_layer(bool permanent) {
  for (size_t i = 0; i < layers_.size(); ++i)
    if (!layers_[i].used) {
      layers_[i].permanent = permanent;
      return static_cast<int>(i);
    }
  if (!grow()) return -1;
  return take_layer(permanent);
}

bool TexturePages::view_place_for(const Layer& l, int bw, int bh) const {
  return l.view_place.w > 0 && !l.view_place_taken && bw <= l.view_place.w &&
         bh <= l.view_place.h && 2 * bw > layer_w_ && 2 * bh > layer_h_;
}

int TexturePages::passing_layer(int bw, int bh, bool small, int& slot) const {
  slot = -1;
  for (size_t i = 0; i < layers_.size(); ++i)
    if (view_place_for(layers_[i], bw, bh)) return static_cast<int>(i);
  // Images taller than half a layer (a character's frames) keep to layers of their own, where
  // they stand side by side: one strip then fills one layer instead of leaving the rest of two
  // too narrow for anything wide.
  const bool tall = 2 * bh > layer_h_;
  for (size_t i = 0; i < layers_.size(); ++i) {
    const Layer& l = layers_[i];
    if (l.used && l.tall == tall && (!l.permanent || small) && fits(l, bw, bh, slot))
      return static_cast<int>(i);
  }
  // Rather than a layer of its own, an image no other layer has room for takes what a
  // character's layer leaves beside its frames (a room's strip of small frames beside a large one).
  for (size_t i = 0; i < layers_.size() && !tall; ++i) {
    const Layer& l = layers_[i];
    if (l.used && l.tall && fits(l, bw, bh, slot)) return static_cast<int>(i);
  }
  slot = -1;
  return -1;
}

bool TexturePages::has_room(int w, int h) const {
  if (capacity_ == 0 || w <= 0 || h <= 0) return true;
  const int bw = w + 2 * BORDER, bh = h + 2 * BORDER;
  if (bw > layer_w_ || bh > layer_h_) return true;  // a texture of its own
  int slot = -1;
  if (passing_layer(bw, bh, w <= SMALL && h <= SMALL, slot) >= 0) return true;
  for (const Layer& l : layers_)
    if (!l.used) return true;
  return false;
}

bool TexturePages::grow() {
  if (capacity_ >= max_layers_) return false;
  ++capacity_;
  layers_.resize(static_cast<size_t>(capacity_));
  layers_.back().free = {{0, 0, layer_w_, layer_h_}};
  return true;
}

void TexturePages::shrink() {
  while (capacity_ > 1 && !layers_[static_cast<size_t>(capacity_ - 1)].used) {
    layers_.pop_back();
    --capacity_;
  }
}

bool TexturePages::sync() {
  if (capacity_ == 0) return false;
  if (texture_ == 0 || allocated_ != capacity_) {
    const bool fresh = texture_ == 0;
    if (!resize(capacity_)) return false;
    if (fresh) {
      const unsigned char white[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255,
                                          255, 255, 255, 255, 255, 255, 255, 255};
      upload(texture_, 0, white_.x, white_.y, white, 2, 2, 8, Edge::Extend);
    }
  }
  for (const Waiting& w : waiting_)
    if (w.region.layer < allocated_)
      upload(texture_, w.region.layer, w.region.x, w.region.y, w.texels.data(), w.region.w,
             w.region.h, w.region.w * 4, w.edge);
  waiting_.clear();
  return true;
}

// A new array of `capacity` layers; what the old one holds in them is copied over on the GPU.
bool TexturePages::resize(int capacity) {
  while (glGetError() != GL_NO_ERROR) {
  }
  const GLuint resized = make_array(layer_w_, layer_h_, capacity, false);
  if (glGetError() != GL_NO_ERROR) {
    // No more layers than the array has: later images find the pages full.
    log_line("renderer: the texture pages cannot grow to " + std::to_string(capacity) + " layers");
    glDeleteTextures(1, &resized);
    if (texture_ != 0) {
      max_layers_ = allocated_;
      while (capacity_ > allocated_) {
        layers_.pop_back();
        --capacity_;
      }
    }
    return false;
  }
  if (texture_ != 0) {
    GLint read_fbo = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_fbo);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    for (int i = 0; i < std::min(capacity, allocated_); ++i) {
      const Layer& l = layers_[static_cast<size_t>(i)];
      if (l.extent_w <= 0 || l.extent_h <= 0) continue;
      glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture_, 0, i);
      glBindTexture(GL_TEXTURE_2D_ARRAY, resized);
      glCopyTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, i, 0, 0, l.extent_w, l.extent_h);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_fbo));
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &texture_);
    // The GL frees the old array only once the copies from it are done: waiting for them here
    // gives its memory back before the pictures that made the array grow are decoded into
    // memory of their own, instead of some frames later.
    glFinish();
  }
  texture_ = resized;
  allocated_ = capacity;
  return true;
}

// The image with its border: its edge texels repeated, or transparent texels. An extended edge
// is written straight from the image's rows and then along its four sides, so a large picture is
// never copied on the CPU; a cleared one (a glyph, always small) is copied with its border.
void TexturePages::upload(GLuint texture, int layer, int x, int y, const unsigned char* rgba,
                          int w, int h, int pitch, Edge edge) {
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  auto put = [&](int px, int py, int pw, int ph, const unsigned char* texels, int row_texels) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, row_texels == pw ? 0 : row_texels);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, px, py, layer, pw, ph, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                    texels);
  };
  if (edge == Edge::Extend && pitch % 4 == 0) {
    const int row = pitch / 4;
    const unsigned char* last = rgba + static_cast<size_t>(h - 1) * pitch;
    put(x, y, w, h, rgba, row);
    put(x, y - BORDER, w, 1, rgba, row);
    put(x, y + h, w, 1, last, row);
    std::vector<unsigned char> side(static_cast<size_t>(h + 2 * BORDER) * 4);
    for (int right = 0; right < 2; ++right) {
      const size_t col = right ? static_cast<size_t>(w - 1) * 4 : 0;
      for (int r = 0; r < h + 2 * BORDER; ++r) {
        const int sy = std::clamp(r - BORDER, 0, h - 1);
        std::memcpy(&side[static_cast<size_t>(r) * 4], rgba + static_cast<size_t>(sy) * pitch + col,
                    4);
      }
      put(right ? x + w : x - BORDER, y - BORDER, 1, h + 2 * BORDER, side.data(), 1);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return;
  }
  const int bw = w + 2 * BORDER, bh = h + 2 * BORDER;
  std::vector<unsigned char> px(static_cast<size_t>(bw) * bh * 4, 0);
  for (int row = 0; row < bh; ++row) {
    const int sy = row - BORDER;
    unsigned char* dst = &px[static_cast<size_t>(row) * bw * 4];
    if (edge == Edge::Clear && (sy < 0 || sy >= h)) continue;
    const unsigned char* src = rgba + static_cast<size_t>(std::clamp(sy, 0, h - 1)) * pitch;
    std::memcpy(dst + BORDER * 4, src, static_cast<size_t>(w) * 4);
    if (edge == Edge::Extend) {
      std::memcpy(dst, src, 4);
      std::memcpy(dst + static_cast<size_t>(bw - 1) * 4, src + static_cast<size_t>(w - 1) * 4, 4);
    }
  }
  put(x - BORDER, y - BORDER, bw, bh, px.data(), bw);
}

Region TexturePages::place(const unsigned char* rgba, int w, int h, int pitch, Edge edge,
                           bool permanent, bool repeat, bool alone) {
  const Region r = reserve(w, h, permanent, repeat, alone);
  if (r.ok()) fill(r, rgba, pitch, edge);
  return r;
}

Region TexturePages::reserve(int w, int h, bool permanent, bool repeat, bool alone) {
  Region r;
  if (capacity_ == 0 || w <= 0 || h <= 0) return r;
  const int bw = w + 2 * BORDER, bh = h + 2 * BORDER;
  if (repeat || alone || bw > layer_w_ || bh > layer_h_) {
    const int max_size = gl_int(GL_MAX_TEXTURE_SIZE, 2048);
    if (w > max_size || h > max_size) {
      log_line("renderer: an image of " + std::to_string(w) + " x " + std::to_string(h) +
               " is larger than this GL can hold");
      return r;
    }
    r.texture = make_array(w, h, 1, repeat);
    r.layer = 0, r.w = w, r.h = h, r.tex_w = w, r.tex_h = h;
    return r;
  }
  // A small passing image may take what a permanent layer leaves free: the cursor and the grain
  // then cost no layer of their own. A view-sized one takes the first layer's place for it.
  int layer = -1, slot = -1;
  if (permanent) {
    for (size_t i = 0; i < layers_.size() && layer < 0; ++i) {
      const Layer& l = layers_[i];
      if (l.used && l.permanent && fits(l, bw, bh, slot)) layer = static_cast<int>(i);
    }
    // The first layer full (a large font's glyphs, the small images of a busy room), a glyph
    // goes beside the room's small images rather than into a layer of its own: a whole layer
    // for a few glyphs would cost a room its full size in memory.
    for (size_t i = 0; i < layers_.size() && layer < 0; ++i) {
      const Layer& l = layers_[i];
      if (l.used && !l.tall && fits(l, bw, bh, slot)) layer = static_cast<int>(i);
    }
    if (layer >= 0) ++layers_[static_cast<size_t>(layer)].kept;
  } else {
    layer = passing_layer(bw, bh, w <= SMALL && h <= SMALL, slot);
  }
  if (layer >= 0 && slot < 0) {
    Layer& l = layers_[static_cast<size_t>(layer)];
    l.view_place_taken = true;
    ++l.live;
    l.extent_w = std::max(l.extent_w, l.view_place.x + l.view_place.w);
    l.extent_h = std::max(l.extent_h, l.view_place.y + l.view_place.h);
    r.layer = layer;
    r.x = l.view_place.x + BORDER, r.y = l.view_place.y + BORDER, r.w = w, r.h = h;
    r.tex_w = layer_w_, r.tex_h = layer_h_;
    return r;
  }
  if (layer < 0) {
    layer = take_layer(permanent);
    if (layer >= 0 && !permanent) layers_[static_cast<size_t>(layer)].tall = 2 * bh > layer_h_;
    if (layer >= 0 && permanent) ++layers_[static_cast<size_t>(layer)].kept;
    if (layer < 0 || !fits(layers_[static_cast<size_t>(layer)], bw, bh, slot)) {
      log_line("renderer: the texture pages are full");
      return r;
    }
  }
  Layer& l = layers_[static_cast<size_t>(layer)];
  const Rect f = l.free[static_cast<size_t>(slot)];
  l.free.erase(l.free.begin() + slot);
  // Cut what is left along the shorter side, so the larger piece stays whole.
  if (f.w - bw < f.h - bh) {
    if (f.w > bw) l.free.push_back({f.x + bw, f.y, f.w - bw, bh});
    if (f.h > bh) l.free.push_back({f.x, f.y + bh, f.w, f.h - bh});
  } else {
    if (f.w > bw) l.free.push_back({f.x + bw, f.y, f.w - bw, f.h});
    if (f.h > bh) l.free.push_back({f.x, f.y + bh, bw, f.h - bh});
  }
  l.used = true;
  ++l.live;
  l.extent_w = std::max(l.extent_w, f.x + bw);
  l.extent_h = std::max(l.extent_h, f.y + bh);
  r.layer = layer;
  r.x = f.x + BORDER, r.y = f.y + BORDER, r.w = w, r.h = h;
  r.tex_w = layer_w_, r.tex_h = layer_h_;
  return r;
}

void TexturePages::fill(const Region& r, const unsigned char* rgba, int pitch, Edge edge) {
  if (!r.ok() || rgba == nullptr) return;
  if (r.own()) {
    glBindTexture(GL_TEXTURE_2D_ARRAY, r.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch % 4 == 0 && pitch / 4 != r.w ? pitch / 4 : 0);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, r.w, r.h, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return;
  }
  // An image for a layer the array has is written now, even while places reserved this frame
  // wait for the array to grow at the frame's end: it is copied over with its layer.
  if (texture_ != 0 && r.layer < allocated_) {
    upload(texture_, r.layer, r.x, r.y, rgba, r.w, r.h, pitch, edge);
    return;
  }
  // A small image for a layer the array does not have yet (a glyph laid out while the frame is
  // drawn) waits for the next sync, so that the array is made or grown once for the whole frame.
  if (r.w <= SMALL && r.h <= SMALL) {
    Waiting w{r, edge, std::vector<unsigned char>(static_cast<size_t>(r.w) * r.h * 4)};
    for (int y = 0; y < r.h; ++y)
      std::memcpy(&w.texels[static_cast<size_t>(y) * r.w * 4],
                  rgba + static_cast<size_t>(y) * pitch, static_cast<size_t>(r.w) * 4);
    waiting_.push_back(std::move(w));
    return;
  }
  if (!sync() || r.layer >= allocated_) return;
  upload(texture_, r.layer, r.x, r.y, rgba, r.w, r.h, pitch, edge);
}

void TexturePages::give_back(Region& r) {
  if (!r.ok()) return;
  for (size_t i = waiting_.size(); i-- > 0;)
    if (!r.own() && waiting_[i].region.layer == r.layer && waiting_[i].region.x == r.x &&
        waiting_[i].region.y == r.y)
      waiting_.erase(waiting_.begin() + static_cast<long>(i));
  if (r.own()) {
    glDeleteTextures(1, &r.texture);
    ++generation_;
  } else if (r.layer < static_cast<int>(layers_.size())) {
    Layer& l = layers_[static_cast<size_t>(r.layer)];
    if (l.view_place_taken && r.x == l.view_place.x + BORDER && r.y == l.view_place.y + BORDER) {
      l.view_place_taken = false;
      --l.live;
      ++generation_;
    } else if (l.permanent || l.kept > 0) {
      // A passing image in a layer that keeps glyphs: its place is free for another image, joined
      // with the free places beside it so that a room's large images fit where the last room's
      // smaller ones were.
      l.free.push_back({r.x - BORDER, r.y - BORDER, r.w + 2 * BORDER, r.h + 2 * BORDER});
      join_free(l.free);
      --l.live;
      ++generation_;
    } else if (--l.live <= 0) {
      l = Layer{};
      l.free = {{0, 0, layer_w_, layer_h_}};
      ++generation_;
    }
  }
  r = Region{};
}

}  // namespace gloam::platform
