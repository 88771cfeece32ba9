#include "platform/gl/gl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/arriving.h"
#include "platform/gl/gl_program.h"
#include "platform/log.h"
#include "platform/startup_trace.h"
#include "platform/window.h"

namespace gloam::platform {
namespace {

// A corner offset from the anchor, rotated counter-clockwise on screen (y points down).
Point rotated(double dx, double dy, double angle_deg) {
  double a = angle_deg * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  return {dx * c + dy * s, -dx * s + dy * c};
}

// The quad of the box (l, t)–(r, b) around an anchor, turned about the anchor.
void turned_quad(Point anchor, double l, double t, double r, double b, double angle, Point (&p)[4]) {
  const double corners[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
  for (int i = 0; i < 4; ++i) {
    const Point o = rotated(corners[i][0], corners[i][1], angle);
    p[i] = {anchor.x + o.x, anchor.y + o.y};
  }
}

// False when the quad lies wholly outside the view: drawing it would change no pixel, and its
// texture need not even be loaded.
bool in_view(const Point (&p)[4]) {
  double l = p[0].x, r = p[0].x, t = p[0].y, b = p[0].y;
  for (const Point& q : p) {
    l = std::min(l, q.x), r = std::max(r, q.x);
    t = std::min(t, q.y), b = std::max(b, q.y);
  }
  return r > 0 && b > 0 && l < VIEW_W && t < VIEW_H;
}

bool read_text_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Where frame `i` of a strip differs from its first frame, as fractions of a frame of fw × fh
// texels, with a texel more on each side for what filtering reads around a texel. The whole
// frame when the two are not the same size.
std::array<float, 4> differs_from_first(const unsigned char* strip, int pitch, int fw, int fh,
                                        int i, int w, int h) {
  const std::array<float, 4> whole = {0, 0, 1, 1};
  if (i == 0) return {0, 0, 0, 0};
  if (w != fw || h != fh || fw <= 0 || fh <= 0) return whole;
  int x0 = fw, y0 = fh, x1 = -1, y1 = -1;
  const size_t row_bytes = static_cast<size_t>(fw) * 4;
  for (int y = 0; y < fh; ++y) {
    const unsigned char* a = strip + static_cast<size_t>(y) * pitch;
    const unsigned char* b = a + static_cast<size_t>(i) * row_bytes;
    if (std::memcmp(a, b, row_bytes) == 0) continue;
    int l = 0, r = fw - 1;
    while (std::memcmp(a + l * 4, b + l * 4, 4) == 0) ++l;
    while (std::memcmp(a + r * 4, b + r * 4, 4) == 0) --r;
    x0 = std::min(x0, l), x1 = std::max(x1, r), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  if (x1 < 0) return {0, 0, 0, 0};
  auto fraction = [](int texel, int size) { return static_cast<float>(texel) / size; };
  return {fraction(std::max(0, x0 - 1), fw), fraction(std::max(0, y0 - 1), fh),
          fraction(std::min(fw, x1 + 2), fw), fraction(std::min(fh, y1 + 2), fh)};
}

// How a texture of its own is sampled between texels.
void set_texel_filter(GLuint texture, GLint filter) {
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, filter);
}

template <class T>
void grow(std::vector<T>& v, int n) {
  if (static_cast<int>(v.size()) < n) v.resize(n);
}

// A sprite or picture that no frame has drawn for this long (about three seconds at 60 frames a
// second: a room left, a title card gone) gives its texture back; drawn again, it loads again.
constexpr long UNUSED_FRAMES = 180;
// How often the renderer looks for such textures.
constexpr long RELEASE_EVERY = 60;

}  // namespace

GlRenderer::GlRenderer(const Assets& assets, const std::string& program_cache)
    : assets_(assets), fonts_(assets, pages_) {
  if (SDL_GL_GetCurrentContext() == nullptr) {
    log_line("renderer: no current OpenGL context, drawing nothing");
    return;
  }
  gles_ = context_is_gles();
  const char* driver = SDL_GetCurrentVideoDriver();
  finish_unshown_ = driver != nullptr && std::strcmp(driver, "offscreen") == 0;
  ok_ = pages_.init();
  startup_mark("texture pages made");
  ok_ = ok_ && batch_.init(gles_, program_cache);
  startup_mark("batch programs built");
  ok_ = ok_ && post_.init(gles_);
  startup_mark("final pass set up");
  if (ok_) batch_.set_pages(&pages_);
  if (!ok_) {
    log_line("renderer: OpenGL set-up failed, drawing nothing");
    return;
  }
  if (SDL_Window* w = SDL_GL_GetCurrentWindow()) SDL_GL_GetDrawableSize(w, &out_w_, &out_h_);
  begin_frame();  // drawing before the first frame starts still lands on a surface
}

GlRenderer::~GlRenderer() {
  if (!ok_) return;
  for (Texture& t : samplers_) free_texture(t);
  batch_.release();
  post_.release();
}

void GlRenderer::release_unused() { release_older_than(UNUSED_FRAMES); }

void GlRenderer::release_older_than(long frames) {
  auto stale = [&](std::vector<char>& tried, const std::vector<long>& used, size_t i) {
    if (i >= used.size() || !tried[i] || frame_no_ - used[i] <= frames) return false;
    tried[i] = 0;
    return true;
  };
  for (size_t i = 0; i < sprites_.size(); ++i)
    if (stale(sprite_tried_, sprite_used_, i)) {
      if (sprites_[i].filling) forget_decoding(Kind::Sprite, static_cast<int>(i));
      for (Region& r : sprites_[i].frames) pages_.give_back(r);
      sprites_[i] = {};
    }
  auto give_back = [&](PictureImage& p, Kind kind, size_t i) {
    if (p.filling) forget_decoding(kind, static_cast<int>(i));
    pages_.give_back(p.region);
    p = {};
  };
  for (size_t i = 0; i < pictures_.size(); ++i)
    if (stale(picture_tried_, picture_used_, i)) give_back(pictures_[i], Kind::Picture, i);
  for (size_t i = 0; i < tiled_.size(); ++i)
    if (stale(tiled_tried_, tiled_used_, i)) give_back(tiled_[i], Kind::Tiled, i);
  for (size_t i = 0; i < samplers_.size(); ++i)
    if (stale(sampler_tried_, sampler_used_, i)) free_texture(samplers_[i]);
}

int GlRenderer::textures_held() const {
  int n = 0;
  for (const SpriteImages& s : sprites_) n += !s.frames.empty();
  for (const PictureImage& p : pictures_) n += p.region.ok();
  for (const PictureImage& p : tiled_) n += p.region.ok();
  for (const Texture& t : samplers_) n += t.ok();
  return n;
}

void GlRenderer::begin_frame() {
  if (!ok_) return;
  // Nothing queued draws from a texture between frames, so this is where they can go.
  for (Region& r : retired_) pages_.give_back(r);
  retired_.clear();
  // After a room change the last room's pictures, their decoded pixels and the pages' old array
  // have gone back to the C heap; glibc keeps freed memory inside its arenas until asked.
  if (trim_heap_) {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    trim_heap_ = false;
  }
  if (++frame_no_ % RELEASE_EVERY == 0) {
    release_unused();
    pages_.trim();
  }
  passes_.clear();
  grain_ = {};
  batch_.reset();
  cover_picture_ = cover_from_ = -1;
  first_asked_.clear();
  over_cover_.clear();
  dropped_under_cover_ = false;
  in_frame_ = true;
}

// The world is drawn into the frame surface, the final pass takes it (with the grain and the
// post-process passes) into the window, and the interface goes over it there. A frame that will
// be read back takes a detour through the kept surface.
void GlRenderer::end_frame() {
  if (!ok_) return;
  if (expected_cover_ >= 0) {
    const bool covered = !awaiting_cover_ && cover_picture_ >= 0;
    expect_cover(-1);
    if (!covered) {  // what it left out would show: not this frame, the next one, drawn whole
      batch_.reset();
      passes_.clear();
      grain_ = {};
      in_frame_ = false;
      return;
    }
  }
  if (forget_scene_) release_older_than(0);  // a room change: what this frame did not draw
  trim_heap_ = trim_heap_ || forget_scene_;
  forget_scene_ = false;
  // What was decoded meanwhile is written now; what this frame asked for is drawn from the next
  // frame after its pixels come, except in the first frame shown, which waits for it.
  const bool first = !shown_once_;
  // Traced, each step of the first frame waits for the GL to finish the work it queued.
  auto mark = [first](const char* what) {
    if (!first || !startup_tracing()) return;
    glFinish();
    startup_mark(what);
  };
  mark("first frame drawn into the batch");
  if (first && pool_ != nullptr && cover_picture_ >= 0 && pictures_[cover_picture_].filling)
    drop_under_cover();
  if (first && pool_ != nullptr) hand_over_first_frame();
  // The places this frame reserved: the array is made or resized once. A first frame that shows
  // only a cover in a texture of its own and what lies over it, none of it from the pages (the
  // title's splash), is shown before the array is made: the next frame makes it, and the player
  // sees the splash without waiting for a layer of texels nothing on it uses.
  const bool pages_unshown = first && cover_picture_ >= 0 &&
                             pictures_[static_cast<size_t>(cover_picture_)].region.own() &&
                             !batch_.samples_pages(Layer::Interface, cover_from_);
  if (!pages_unshown) pages_.sync();
  submit_decodes();
  mark("pages sized for the first frame");
  // The first frame waits for what it draws; under a cover that is only the cover itself, and
  // what lies under it comes in a later frame.
  if (first && cover_picture_ >= 0) {
    finish_decoding(Kind::Picture, cover_picture_);
    for (const auto& [kind, index] : over_cover_) finish_decoding(kind, index);
  }
  finish_decoding(first && cover_vertex() < 0);
  // Given back from under the cover, the world cannot be drawn this frame even if the cover fails.
  const bool hidden = first && dropped_under_cover_;
  mark("first frame's pictures written");
  shown_once_ = true;
  const int draws_before = batch_.draws();
  // A frame whose interface lays an opaque picture over the whole view (the title's splash)
  // shows that and what is drawn after it: the world, the grain and the passes under it would
  // change no pixel, so they are not drawn at all.
  const int cover = hidden ? cover_from_ : cover_vertex();
  if (cover >= 0) {
    batch_.drop_world();
    frame_repainted_ = 0;
    // A cover drawn alone, texel for pixel (the title's splash in a window of the view's size):
    // copied with blending off and each pixel taking its texel, which gives the same pixels as
    // filtering and blending would, and lets a software GL fill the frame with its cheapest
    // fragment code. The game's first frame is this one draw.
    const GLuint copied = cover_vertex() >= 0 && cover_exact_ &&
                                  batch_.vertices(Layer::Interface) == cover + 6 &&
                                  pictures_[static_cast<size_t>(cover_picture_)].region.own()
                              ? pictures_[static_cast<size_t>(cover_picture_)].region.texture
                              : 0;
    const bool exact = keep_frames_ ? post_.to_kept_covered(cover_vertex() < 0)
                                    : post_.to_window_covered(out_w_, out_h_, cover_vertex() < 0);
    if (copied != 0 && exact) set_texel_filter(copied, GL_NEAREST);
    batch_.draw(Layer::Interface, keep_frames_ ? Target::Surface : Target::Window, cover,
                copied != 0 && exact);
    if (keep_frames_) post_.show_kept(out_w_, out_h_);
    mark("interface drawn over its cover");
    frame_draws_ = batch_.draws() - draws_before;
    batch_.reset();
    passes_.clear();
    if (finish_unshown_) glFinish();  // as below
    if (SDL_Window* w = SDL_GL_GetCurrentWindow()) SDL_GL_SwapWindow(w);
    if (copied != 0 && exact) set_texel_filter(copied, GL_LINEAR);  // as every other draw samples
    if (first) shown_first();
    in_frame_ = false;
    return;
  }
  if (grain_.texture == 0) grain_.texture = pages_.texture();
  // The frame surface keeps the world between frames: only the part the world changes is drawn
  // again, and a still world (a title, a room no one moves in) is not drawn at all.
  // Boxes that together cover more than half the view are drawn as one whole frame.
  // Each box costs a draw call for every run of the world that reaches it, so the boxes are
  // fewer the more runs the world has: its share of a frame's calls stays at four.
  constexpr int WORLD_CALLS = 4;
  const int most = std::max(1, WORLD_CALLS / std::max(1, batch_.runs(Layer::World)));
  std::vector<Batch::Area>& boxes = change_boxes_;
  const bool whole = !batch_.world_changes(pages_.generation(), boxes, static_cast<size_t>(most));
  long changed = 0;
  for (const Batch::Area& a : boxes) changed += static_cast<long>(a.w) * a.h;
  if (whole || changed > VIEW_W * VIEW_H / 2) {
    frame_repainted_ = VIEW_W * VIEW_H;
    if (post_.begin())
      batch_.draw(Layer::World, Target::Surface);
    else
      batch_.forget_world();
    post_.end_world();
  } else if (!boxes.empty()) {
    frame_repainted_ = static_cast<int>(changed);
    if (post_.bind_frame())
      batch_.draw_world_in(boxes);
    else
      batch_.forget_world();
    post_.end_world();
  } else {
    frame_repainted_ = 0;
  }
  mark("world drawn into the frame surface");
  grain_.generation = pages_.generation();
  grain_.covered = batch_.world_covers_grain();
  // A few boxes at most: each one the shader draws instead of the plain draws.
  if (grain_.covered && !batch_.grain_covers(grain_.covers, 6)) grain_.covers.clear();
  int final_draws = 0;
  if (keep_frames_) {
    final_draws = post_.to_kept(passes_, grain_);
    batch_.draw(Layer::Interface, Target::Surface);
    post_.show_kept(out_w_, out_h_);
  } else {
    final_draws = post_.to_window(passes_, grain_, out_w_, out_h_);
    mark("final pass drawn");
    batch_.draw(Layer::Interface, Target::Window);
  }
  frame_draws_ = batch_.draws() - draws_before + final_draws;
  batch_.reset();
  passes_.clear();
  mark("interface drawn");
  // A window that shows nothing (SDL's offscreen driver: its swap does nothing) never hands the
  // frame to the GL to be drawn. Software GL then keeps every frame's commands queued, memory
  // growing by megabytes a second until its queue is full, and the frames cost nothing the
  // player's window would not. Finishing the frame here draws it as a real window's swap would.
  // A frame that is read back is finished too: the read waits only for the kept surface, and
  // until the rest is drawn the GL holds on to what it draws from (a page array resized in the
  // frame, 11 MB a layer, stayed while the room did).
  if (finish_unshown_) glFinish();
  if (SDL_Window* w = SDL_GL_GetCurrentWindow()) SDL_GL_SwapWindow(w);
  if (first) shown_first();
  in_frame_ = false;
}

// The first frame is on the screen: what the final pass needs is built now, and the decodes
// started ahead for a first frame that did not show them are given up.
void GlRenderer::shown_first() {
  startup_shown();
  post_.prepare();
  if (pool_ != nullptr) pool_->forget_prefetched();
}

void GlRenderer::set_blend(Blend b) {
  if (ok_) batch_.set_blend(b);
}

void GlRenderer::set_layer(Layer layer) {
  if (ok_) batch_.set_layer(layer);
}

void GlRenderer::set_origin(double x, double y) {
  origin_x_ = x;
  origin_y_ = y;
}

void GlRenderer::set_output_size(int w, int h) {
  out_w_ = w;
  out_h_ = h;
}

bool GlRenderer::read_frame(std::vector<unsigned char>& rgba) {
  return ok_ && post_.read(rgba);
}

// A frame's size as stored in a strip of sw × sh pixels and as drawn. A strip stored at a fraction
// of its drawn size ("stored" in the manifest) is cut at its stored frame size and drawn at the
// record's.
void GlRenderer::frame_sizes(const SpriteAsset& a, int sw, int sh, SpriteImages& images) {
  const int frames = a.frames > 0 ? a.frames : 1;
  const double stored = a.stored > 0 ? a.stored : 1;
  images.sfw = a.width > 0 ? static_cast<int>(std::lround(a.width * stored)) : sw / frames;
  images.sfh = a.height > 0 ? static_cast<int>(std::lround(a.height * stored)) : sh;
  images.fw = a.width > 0 ? a.width : static_cast<int>(std::lround(images.sfw / stored));
  images.fh = a.height > 0 ? a.height : static_cast<int>(std::lround(images.sfh / stored));
}

// Sprites load on first use; a missing file is logged once and then draws nothing. Each frame of
// the strip goes into the texture pages on its own, so a character's frames, the interface's
// icons, the text and the shapes all draw from one texture. With a decoding pool the frames' places
// are reserved from the strip's header and filled when its pixels have come.
void GlRenderer::load_sprite(int sprite) {
  const SpriteAsset& a = assets_.sprite_at(sprite);
  const std::string path = assets_.path(a.file);
  if (!shown_once_) startup_mark(("sprite asked: " + a.name).c_str());
  int sw = 0, sh = 0;
  if (!image_file_size(path, sw, sh)) {
    fill_sprite(sprite, DecodedImage::load(path));
    return;
  }
  const int frames = a.frames > 0 ? a.frames : 1;
  SpriteImages& images = sprites_[sprite];
  frame_sizes(a, sw, sh, images);
  images.frames.assign(static_cast<size_t>(frames), Region{});
  images.clear.assign(static_cast<size_t>(frames), 0);
  for (int i = 0; i < frames && images.sfw > 0 && images.sfh > 0 && images.fw > 0 && images.fh > 0;
       ++i) {
    const int w = std::min(images.sfw, sw - i * images.sfw), h = std::min(images.sfh, sh);
    // Each frame may be the one the layers there are have no room for: the last room's images
    // then go first, rather than the strip's last frames taking a layer beside them.
    if (w > 0 && h > 0) {
      make_room(w, h);
      images.frames[static_cast<size_t>(i)] = pages_.reserve(w, h, false);
    }
  }
  if (pool_ == nullptr) {
    // Decoded here and now: the pages grow for the strip before its pixels are there, so the
    // old and the new array are never held beside them.
    pages_.sync();
    fill_sprite(sprite, DecodedImage::load(path));
    return;
  }
  images.filling = true;
  start_decoding(Kind::Sprite, sprite, path);
}

// The strip's frames into their places: reserved ones are written, the others placed now. A
// reserved place that gets no image (the file failed, or it told another size than its header)
// is cleared and given back after the frame, as the first frame may already draw from it.
void GlRenderer::fill_sprite(int sprite, const DecodedImage& image) {
  const SpriteAsset& a = assets_.sprite_at(sprite);
  SpriteImages& images = sprites_[sprite];
  images.filling = false;
  if (!image.ok()) {
    log_line("image " + a.name + " " + image.error());
    for (Region& r : images.frames) retire(r);
    images = {};
    return;
  }
  const int frames = a.frames > 0 ? a.frames : 1;
  frame_sizes(a, image.width(), image.height(), images);
  const int fw = images.sfw, fh = images.sfh;
  images.frames.resize(static_cast<size_t>(frames));
  images.clear.assign(static_cast<size_t>(frames), 0);
  images.differs.assign(static_cast<size_t>(frames), {0, 0, 1, 1});
  for (int i = 0; i < frames; ++i) {
    const int x0 = i * fw;
    const int w = std::min(fw, image.width() - x0), h = std::min(fh, image.height());
    Region& r = images.frames[static_cast<size_t>(i)];
    if (fw <= 0 || fh <= 0 || images.fw <= 0 || images.fh <= 0 || w <= 0 || h <= 0) {
      retire(r);
      continue;
    }
    const unsigned char* first = image.pixels() + static_cast<size_t>(x0) * 4;
    images.clear[static_cast<size_t>(i)] = all_clear(first, w, h, image.pitch());
    images.differs[static_cast<size_t>(i)] =
        differs_from_first(image.pixels(), image.pitch(), fw, fh, i, w, h);
    if (r.ok() && (r.w != w || r.h != h)) retire(r);
    if (r.ok()) {  // a clear frame's place is written too: the first frame may draw from it
      pages_.fill(r, first, image.pitch(), TexturePages::Edge::Extend);
    } else if (!images.clear[static_cast<size_t>(i)]) {  // never drawn, never stored
      make_room(w, h);
      r = pages_.place(first, w, h, image.pitch(), TexturePages::Edge::Extend, false);
    }
  }
}

// A picture's place is reserved from its header when a pool decodes it; otherwise it is decoded
// and placed now.
void GlRenderer::load_picture(int picture, bool tiled) {
  const PictureAsset& a = assets_.picture_at(picture);
  const std::string path = assets_.path(a.file);
  if (!shown_once_) startup_mark(("picture asked: " + a.name).c_str());
  PictureImage& image = (tiled ? tiled_ : pictures_)[picture];
  image.opaque = image_file_opaque(path);
  image.interface = batch_.layer() == Layer::Interface;
  int w = 0, h = 0;
  if (image_file_size(path, w, h)) {
    image.region = reserve_picture(image, tiled, w, h);
    if (image.region.ok() && pool_ != nullptr) {
      image.filling = true;
      start_decoding(tiled ? Kind::Tiled : Kind::Picture, picture, path);
      return;
    }
    // Decoded here and now, into the place the pages have grown for (as for a strip).
    if (image.region.ok()) pages_.sync();
  }
  fill_picture(picture, tiled, DecodedImage::load(path));
}

void GlRenderer::fill_picture(int picture, bool tiled, const DecodedImage& decoded) {
  PictureImage& image = (tiled ? tiled_ : pictures_)[picture];
  image.filling = false;
  Region& r = image.region;
  if (!decoded.ok()) {
    log_line("image " + assets_.picture_at(picture).name + " " + decoded.error());
    retire(r);
    return;
  }
  const unsigned char* px = decoded.pixels();
  image.clear = all_clear(px, decoded.width(), decoded.height(), decoded.pitch());
  if (r.ok() && (r.w != decoded.width() || r.h != decoded.height())) retire(r);
  if (!r.ok() && !image.clear) r = reserve_picture(image, tiled, decoded.width(), decoded.height());
  pages_.fill(r, px, decoded.pitch(), TexturePages::Edge::Extend);
}

Region GlRenderer::reserve_picture(const PictureImage& image, bool tiled, int w, int h) {
  const bool alone = !tiled && image.interface && 2 * w > TexturePages::LAYER_W &&
                     2 * h > TexturePages::LAYER_H;
  if (!alone && !tiled) make_room(w, h);
  return pages_.reserve(w, h, false, tiled, alone);
}

void GlRenderer::make_room(int w, int h) {
  if (forget_scene_ && !pages_.has_room(w, h)) release_older_than(0);
}

void GlRenderer::note_cover(int picture, const Point (&p)[4], Rgba c) {
  if (batch_.layer() != Layer::Interface || batch_.blend() != Blend::Normal || c.a != 255) return;
  const PictureImage& image = pictures_[static_cast<size_t>(picture)];
  if (!image.opaque) return;
  // An upright rectangle (corners top-left, top-right, bottom-right, bottom-left) over the view.
  const bool upright = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
  if (!upright || p[0].x > 0 || p[0].y > 0 || p[2].x < VIEW_W || p[2].y < VIEW_H) return;
  cover_picture_ = picture;
  cover_from_ = batch_.vertices(Layer::Interface);
  cover_exact_ = p[0].x == 0 && p[0].y == 0 && p[2].x == VIEW_W && p[2].y == VIEW_H &&
                 image.region.w == VIEW_W && image.region.h == VIEW_H;
  if (!shown_once_ && pool_ != nullptr) hand_over_cover();  // the first frame waits for it
}

// The first frame under a cover whose pixels are still coming (the game's splash) gives back
// what it asked for under the cover before the texture pages are made, so they are made without
// the layers of what nothing shows yet: those images are asked for again when next drawn. The
// cover then moves to the first free layer when it is alone in its own, and nothing has been
// written there yet.
void GlRenderer::drop_under_cover() {
  dropped_under_cover_ = true;
  auto shown = [&](const std::pair<Kind, int>& k) {
    return std::find(over_cover_.begin(), over_cover_.end(), k) != over_cover_.end();
  };
  for (const std::pair<Kind, int>& k : first_asked_) {
    const auto [kind, index] = k;
    if ((kind == Kind::Picture && index == cover_picture_) || shown(k)) continue;
    if (kind == Kind::Sprite) {
      SpriteImages& s = sprites_[static_cast<size_t>(index)];
      if (s.filling) forget_decoding(kind, index);
      for (Region& r : s.frames) pages_.give_back(r);
      s = {};
      sprite_tried_[static_cast<size_t>(index)] = 0;
      continue;
    }
    PictureImage& p = (kind == Kind::Tiled ? tiled_ : pictures_)[static_cast<size_t>(index)];
    if (p.filling) forget_decoding(kind, index);
    pages_.give_back(p.region);
    p = {};
    (kind == Kind::Tiled ? tiled_tried_ : picture_tried_)[static_cast<size_t>(index)] = 0;
  }
  PictureImage& cover = pictures_[static_cast<size_t>(cover_picture_)];
  if (cover.region.ok() && !cover.region.own() && pages_.live(cover.region.layer) == 1) {
    Region moved = pages_.reserve(cover.region.w, cover.region.h, false);
    if (moved.ok() && moved.layer < cover.region.layer && moved.x == cover.region.x &&
        moved.y == cover.region.y) {
      batch_.relayer(Layer::Interface, cover.region.layer, moved.layer);
      pages_.give_back(cover.region);
      cover.region = moved;
    } else {
      pages_.give_back(moved);
    }
  }
  pages_.trim();
}

// A cover whose picture failed to decode (its place was cleared) hides nothing.
int GlRenderer::cover_vertex() const {
  if (cover_picture_ < 0) return -1;
  const PictureImage& image = pictures_[static_cast<size_t>(cover_picture_)];
  return image.region.ok() && !image.filling && !image.clear ? cover_from_ : -1;
}

void GlRenderer::retire(Region& r) {
  if (!r.ok()) return;
  const std::vector<unsigned char> none(static_cast<size_t>(r.w) * r.h * 4, 0);
  pages_.fill(r, none.data(), r.w * 4, TexturePages::Edge::Clear);
  retired_.push_back(r);
  r = Region{};
}

void GlRenderer::submit_decodes() {
  if (pool_ == nullptr) return;
  for (Decoding& d : decoding_) hand_over(d);
}

void GlRenderer::finish_decoding(bool wait) {
  if (pool_ == nullptr) return;
  std::vector<Decoding> still;
  for (const Decoding& d : decoding_) {
    if (!wait && !pool_->ready(d.ticket)) {
      still.push_back(d);
      continue;
    }
    const DecodedImage image = pool_->collect(d.ticket);
    if (d.kind == Kind::Sprite)
      fill_sprite(d.index, image);
    else
      fill_picture(d.index, d.kind == Kind::Tiled, image);
  }
  decoding_ = std::move(still);
}

void GlRenderer::finish_decoding(Kind kind, int index) {
  if (pool_ == nullptr) return;
  for (size_t i = 0; i < decoding_.size(); ++i)
    if (decoding_[i].kind == kind && decoding_[i].index == index) {
      const Decoding d = decoding_[i];
      decoding_.erase(decoding_.begin() + static_cast<long>(i));
      if (d.kind == Kind::Sprite)
        fill_sprite(d.index, pool_->collect(d.ticket));
      else
        fill_picture(d.index, d.kind == Kind::Tiled, pool_->collect(d.ticket));
      return;
    }
}

// What is drawn over a cover is shown whatever comes after it, and is handed over at once.
void GlRenderer::start_decoding(Kind kind, int index, const std::string& path) {
  decoding_.push_back({kind, index, 0, path});
  if (!shown_once_ && cover_from_ >= 0) hand_over(decoding_.back());
}

void GlRenderer::hand_over(Decoding& d) {
  if (d.ticket != 0) return;
  d.ticket = pool_->submit(d.path);
  d.path.clear();
}

void GlRenderer::hand_over_cover() {
  for (Decoding& d : decoding_)
    if (d.kind == Kind::Picture && d.index == cover_picture_) hand_over(d);
}

void GlRenderer::hand_over_first_frame() {
  hand_over_cover();
  for (Decoding& d : decoding_) hand_over(d);
}

// An image given back before its pixels came: its decode is no longer wanted.
void GlRenderer::forget_decoding(Kind kind, int index) {
  for (size_t i = 0; i < decoding_.size(); ++i)
    if (decoding_[i].kind == kind && decoding_[i].index == index) {
      if (pool_ != nullptr && decoding_[i].ticket != 0) pool_->drop(decoding_[i].ticket);
      decoding_.erase(decoding_.begin() + static_cast<long>(i));
      return;
    }
}

bool GlRenderer::sprite_images(int sprite) {
  if (!ok_ || sprite < 0 || sprite >= assets_.sprite_count()) return false;
  const int n = assets_.sprite_count();
  grow(sprites_, n), grow(sprite_tried_, n), grow(sprite_used_, n);
  sprite_used_[sprite] = frame_no_;
  if (!sprite_tried_[sprite] && file_arriving(assets_.path(assets_.sprite_at(sprite).file)))
    return false;  // not here yet: drawn once it has come
  if (!sprite_tried_[sprite]) {
    sprite_tried_[sprite] = 1;
    load_sprite(sprite);
    if (!shown_once_) first_asked_.push_back({Kind::Sprite, sprite});
  }
  if (!shown_once_ && cover_from_ >= 0) over_cover_.push_back({Kind::Sprite, sprite});
  // Until the first frame is shown, an image is drawn from its reserved place: that frame waits
  // for its pixels. Later frames draw it once they have come.
  const SpriteImages& images = sprites_[sprite];
  return (!images.filling || !shown_once_) && !images.frames.empty();
}

// A picture without a visible pixel is treated as missing: drawing it would change nothing. A
// tiled picture keeps a texture of its own, which repeats.
const GlRenderer::PictureImage* GlRenderer::picture_image(int picture, bool tiled) {
  if (!ok_ || picture < 0 || picture >= assets_.picture_count()) return nullptr;
  std::vector<PictureImage>& images = tiled ? tiled_ : pictures_;
  std::vector<char>& tried = tiled ? tiled_tried_ : picture_tried_;
  std::vector<long>& used = tiled ? tiled_used_ : picture_used_;
  const int n = assets_.picture_count();
  grow(images, n), grow(tried, n), grow(used, n);
  used[picture] = frame_no_;
  PictureImage& image = images[picture];
  if (!tried[picture] && file_arriving(assets_.path(assets_.picture_at(picture).file)))
    return nullptr;  // not here yet: drawn once it has come
  const Kind kind = tiled ? Kind::Tiled : Kind::Picture;
  if (!tried[picture]) {
    tried[picture] = 1;
    load_picture(picture, tiled);
    if (!shown_once_) first_asked_.push_back({kind, picture});
  }
  if (!shown_once_ && cover_from_ >= 0) over_cover_.push_back({kind, picture});
  if (image.filling) return shown_once_ ? nullptr : &image;  // see sprite_images
  return image.region.ok() && !image.clear ? &image : nullptr;
}

GLuint GlRenderer::sampler_texture(int picture) {
  if (!ok_ || picture < 0 || picture >= assets_.picture_count()) return 0;
  const int n = assets_.picture_count();
  grow(samplers_, n), grow(sampler_tried_, n), grow(sampler_used_, n);
  sampler_used_[picture] = frame_no_;
  if (!sampler_tried_[picture]) {
    sampler_tried_[picture] = 1;
    const PictureAsset& a = assets_.picture_at(picture);
    samplers_[picture] = load_texture(assets_.path(a.file), true, a.name);
  }
  return samplers_[picture].id;
}

// Frames wrap around like an animation's index; the frame size comes from the asset record,
// or from the strip when the record leaves it out.
bool GlRenderer::sprite_frame(int sprite, double frame, Frame& out) {
  if (!sprite_images(sprite) || !std::isfinite(frame)) return false;
  const SpriteImages& images = sprites_[sprite];
  const auto frames = static_cast<long long>(images.frames.size());
  auto i = static_cast<long long>(std::floor(frame)) % frames;
  if (i < 0) i += frames;
  const Region& r = images.frames[static_cast<size_t>(i)];
  out.w = images.fw, out.h = images.fh;
  out.texel_x = static_cast<double>(images.sfw) / images.fw;
  out.texel_y = static_cast<double>(images.sfh) / images.fh;
  out.clear = images.clear[static_cast<size_t>(i)] != 0;
  if (out.clear) return true;
  out.strip = sprite;
  if (static_cast<size_t>(i) < images.differs.size())
    out.differs = images.differs[static_cast<size_t>(i)];
  if (!r.ok()) return false;
  out.texture = r.texture;
  out.layer = r.layer;
  out.left = r.x, out.top = r.y;
  out.tex_w = r.tex_w, out.tex_h = r.tex_h;
  return true;
}

void GlRenderer::frame_quad(const Frame& f, const Point (&p)[4], double sx, double sy, double sw,
                            double sh, Rgba c) {
  if (f.clear) return;
  batch_.set_texture(f.texture, f.layer);
  auto u = [&](double px) { return static_cast<float>((f.left + px * f.texel_x) / f.tex_w); };
  auto v = [&](double py) { return static_cast<float>((f.top + py * f.texel_y) / f.tex_h); };
  // A whole frame: where it differs from the strip's first frame, on the screen (the corners
  // span a parallelogram, turned or not).
  Batch::Differs differs;
  if (f.strip >= 0 && sx == 0 && sy == 0 && sw == f.w && sh == f.h) {
    differs.strip = f.strip;
    const std::array<float, 4>& d = f.differs;
    if (d[2] > d[0] && d[3] > d[1]) {
      auto on_screen = [&](double fx, double fy) {
        return Point{p[0].x + fx * (p[1].x - p[0].x) + fy * (p[3].x - p[0].x),
                     p[0].y + fx * (p[1].y - p[0].y) + fy * (p[3].y - p[0].y)};
      };
      const Point corners[4] = {on_screen(d[0], d[1]), on_screen(d[2], d[1]),
                                on_screen(d[2], d[3]), on_screen(d[0], d[3])};
      double l = corners[0].x, r = l, t = corners[0].y, b = t;
      for (const Point& q : corners)
        l = std::min(l, q.x), r = std::max(r, q.x), t = std::min(t, q.y), b = std::max(b, q.y);
      differs.box = {static_cast<float>(l), static_cast<float>(t), static_cast<float>(r),
                     static_cast<float>(b)};
    }
  }
  batch_.quad(p, u(sx), v(sy), u(sx + sw), v(sy + sh), c, differs);
}

void GlRenderer::picture_quad(const Region& r, const Point (&p)[4], Rgba c) {
  batch_.set_texture(r.texture, r.layer);
  const auto u0 = static_cast<float>(static_cast<double>(r.x) / r.tex_w);
  const auto v0 = static_cast<float>(static_cast<double>(r.y) / r.tex_h);
  const auto u1 = static_cast<float>(static_cast<double>(r.x + r.w) / r.tex_w);
  const auto v1 = static_cast<float>(static_cast<double>(r.y + r.h) / r.tex_h);
  batch_.quad(p, u0, v0, u1, v1, c);
}

void GlRenderer::sprite(int sprite, double frame, double x, double y, double xscale, double yscale,
                        double angle, int color, double alpha) {
  if (under_expected_cover()) return;
  if (sprite >= 0 && sprite < assets_.sprite_count()) {
    const SpriteAsset& a = assets_.sprite_at(sprite);
    if (a.width > 0 && a.height > 0) {  // the record knows the frame: cull before loading
      Point p[4];
      turned_quad(at(x, y), -a.xorigin * xscale, -a.yorigin * yscale,
                  (a.width - a.xorigin) * xscale, (a.height - a.yorigin) * yscale, angle, p);
      if (!in_view(p)) return;
    }
  }
  Frame f;
  if (!sprite_frame(sprite, frame, f)) return;
  const SpriteAsset& a = assets_.sprite_at(sprite);
  double l = -a.xorigin * xscale, t = -a.yorigin * yscale;
  double r = (f.w - a.xorigin) * xscale, b = (f.h - a.yorigin) * yscale;
  Point p[4];
  turned_quad(at(x, y), l, t, r, b, angle, p);
  frame_quad(f, p, 0, 0, f.w, f.h, Rgba::of(color, alpha));
}

void GlRenderer::sprite_part(int sprite, double frame, double left, double top, double w, double h,
                             double x, double y, double xscale, double yscale, int color,
                             double alpha) {
  if (under_expected_cover()) return;
  Frame f;
  if (!sprite_frame(sprite, frame, f)) return;
  // The part is clipped to the frame, and what is cut off on the left or top moves the rest.
  double l = std::max(0.0, left), t = std::max(0.0, top);
  double r = std::min(f.w, left + w), b = std::min(f.h, top + h);
  if (r <= l || b <= t) return;
  Point o = at(x + (l - left) * xscale, y + (t - top) * yscale);
  double x2 = o.x + (r - l) * xscale, y2 = o.y + (b - t) * yscale;
  const Point p[4] = {{o.x, o.y}, {x2, o.y}, {x2, y2}, {o.x, y2}};
  frame_quad(f, p, l, t, r - l, b - t, Rgba::of(color, alpha));
}

void GlRenderer::sprite_stretched(int sprite, double frame, double x, double y, double w, double h,
                                  int color, double alpha) {
  if (under_expected_cover()) return;
  Point o = at(x, y);
  const Point p[4] = {{o.x, o.y}, {o.x + w, o.y}, {o.x + w, o.y + h}, {o.x, o.y + h}};
  if (!in_view(p)) return;
  Frame f;
  if (!sprite_frame(sprite, frame, f)) return;
  frame_quad(f, p, 0, 0, f.w, f.h, Rgba::of(color, alpha));
}

void GlRenderer::picture(int picture, double x, double y, double xscale, double yscale,
                         double angle, int color, double alpha) {
  if (under_expected_cover(picture)) return;
  if (picture >= 0 && picture < assets_.picture_count()) {
    const PictureAsset& a = assets_.picture_at(picture);
    if (a.width > 0 && a.height > 0) {  // the record knows the size: cull before loading
      Point p[4];
      turned_quad(at(x, y), 0, 0, a.width * xscale, a.height * yscale, angle, p);
      if (!in_view(p)) return;
    }
  }
  const PictureImage* t = picture_image(picture, false);
  if (t == nullptr) return;
  const Region& r = t->region;
  Point p[4];
  turned_quad(at(x, y), 0, 0, r.w * xscale, r.h * yscale, angle, p);
  note_cover(picture, p, Rgba::of(color, alpha));
  picture_quad(r, p, Rgba::of(color, alpha));
}

void GlRenderer::picture_stretched(int picture, double x, double y, double w, double h, int color,
                                   double alpha) {
  if (under_expected_cover(picture)) return;
  Point o = at(x, y);
  const Point p[4] = {{o.x, o.y}, {o.x + w, o.y}, {o.x + w, o.y + h}, {o.x, o.y + h}};
  if (!in_view(p)) return;
  const PictureImage* t = picture_image(picture, false);
  if (t == nullptr) return;
  note_cover(picture, p, Rgba::of(color, alpha));
  picture_quad(t->region, p, Rgba::of(color, alpha));
}

// One quad over the whole view; the picture's texture repeats, shifted to the tile origin.
void GlRenderer::picture_tiled(int picture, double x, double y, int color, double alpha) {
  if (under_expected_cover()) return;
  const PictureImage* t = picture_image(picture, true);
  if (t == nullptr) return;
  const Region& r = t->region;
  Point o = at(x, y);
  const Point p[4] = {{0, 0}, {VIEW_W, 0}, {VIEW_W, VIEW_H}, {0, VIEW_H}};
  auto u = [&](double px) { return static_cast<float>((px - o.x) / r.w); };
  auto v = [&](double py) { return static_cast<float>((py - o.y) / r.h); };
  batch_.set_texture(r.texture, r.layer);
  batch_.quad(p, u(0), v(0), u(VIEW_W), v(VIEW_H), Rgba::of(color, alpha));
}

const std::string* GlRenderer::shader_source(int shader) {
  if (shader < 0 || shader >= assets_.shader_count()) return nullptr;
  grow(shaders_, assets_.shader_count());
  grow(shader_tried_, assets_.shader_count());
  grow(shader_read_, assets_.shader_count());
  if (!shader_tried_[shader]) {
    shader_tried_[shader] = 1;
    const ShaderAsset& a = assets_.shader_at(shader);
    shader_read_[shader] = read_text_file(assets_.path(a.fragment_file), shaders_[shader]);
    if (!shader_read_[shader])
      log_line("shader " + a.name + ": a source file could not be read, the pass is skipped");
  }
  return shader_read_[shader] ? &shaders_[shader] : nullptr;
}

void GlRenderer::shader_pass(int shader, const std::vector<std::pair<std::string, float>>& uniforms,
                             std::string_view sampler_name, int sampler_picture) {
  if (under_expected_cover()) return;
  if (!ok_) return;
  const std::string* source = shader_source(shader);
  if (source == nullptr) return;
  const GLuint t = sampler_picture >= 0 ? sampler_texture(sampler_picture) : 0;
  PassRequest pass{shader, assets_.shader_at(shader).name, *source, uniforms,
                   std::string(sampler_name), t};
  if (post_.usable(pass)) passes_.push_back(std::move(pass));
}

// The grain is laid over what the world has drawn so far; the strip frame is found like a
// sprite's, and the tile origin moves with the view like the room does.
void GlRenderer::grain(int sprite, double frame, double x, double y, double alpha) {
  if (under_expected_cover()) return;
  if (!ok_ || batch_.layer() != Layer::World) return;
  Frame f;
  if (!sprite_frame(sprite, frame, f) || !std::isfinite(alpha) || alpha <= 0) return;
  const Point o = at(x, y);
  if (f.clear) return;
  grain_ = {f.texture, f.layer, static_cast<int>(f.left), static_cast<int>(f.top),
            static_cast<int>(f.w), static_cast<int>(f.h), o.x, o.y, std::min(alpha, 1.0)};
  batch_.mark_grain();
}

}  // namespace gloam::platform
