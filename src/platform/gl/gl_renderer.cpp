#include "platform/gl/gl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/arriving.h"
#include "platform/gl/gl_program.h"
#include "platform/log.h"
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

GlRenderer::GlRenderer(const Assets& assets) : assets_(assets), fonts_(assets, pages_) {
  if (SDL_GL_GetCurrentContext() == nullptr) {
    log_line("renderer: no current OpenGL context, drawing nothing");
    return;
  }
  gles_ = context_is_gles();
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  ok_ = pages_.init() && batch_.init(gles_) && post_.init(gles_);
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
      for (Region& r : sprites_[i].frames) pages_.give_back(r);
      sprites_[i] = {};
    }
  for (size_t i = 0; i < pictures_.size(); ++i)
    if (stale(picture_tried_, picture_used_, i)) pages_.give_back(pictures_[i].region);
  for (size_t i = 0; i < tiled_.size(); ++i)
    if (stale(tiled_tried_, tiled_used_, i)) pages_.give_back(tiled_[i].region);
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
  if (++frame_no_ % RELEASE_EVERY == 0) release_unused();
  passes_.clear();
  grain_ = {};
  batch_.reset();
  in_frame_ = true;
}

// The world is drawn into the frame surface, the final pass takes it (with the grain and the
// post-process passes) into the window, and the interface goes over it there. A frame that will
// be read back takes a detour through the kept surface.
void GlRenderer::end_frame() {
  if (!ok_) return;
  if (forget_scene_) release_older_than(0);  // a room change: what this frame did not draw
  forget_scene_ = false;
  const int draws_before = batch_.draws();
  if (grain_.texture == 0) grain_.texture = pages_.texture();
  // The frame surface keeps the world between frames: only the part the world changes is drawn
  // again, and a still world (a title, a room no one moves in) is not drawn at all.
  Batch::Area change = batch_.world_change(pages_.generation());
  if (change.w * change.h > VIEW_W * VIEW_H / 2) change = {0, 0, VIEW_W, VIEW_H};
  frame_repainted_ = change.empty() ? 0 : change.w * change.h;
  if (!change.empty()) {
    if (post_.begin(change.x, change.y, change.w, change.h))
      batch_.draw(Layer::World, Target::Surface);
    else
      batch_.forget_world();
    post_.end_world();
  }
  grain_.generation = pages_.generation();
  grain_.covered = batch_.world_covers_grain();
  int final_draws = 0;
  if (keep_frames_) {
    final_draws = post_.to_kept(passes_, grain_);
    batch_.draw(Layer::Interface, Target::Surface);
    post_.show_kept(out_w_, out_h_);
  } else {
    final_draws = post_.to_window(passes_, grain_, out_w_, out_h_);
    batch_.draw(Layer::Interface, Target::Window);
  }
  frame_draws_ = batch_.draws() - draws_before + final_draws;
  batch_.reset();
  passes_.clear();
  if (SDL_Window* w = SDL_GL_GetCurrentWindow()) SDL_GL_SwapWindow(w);
  in_frame_ = false;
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

namespace {

// An image file as premultiplied RGBA32; nullptr (logged) when it cannot be read.
SDL_Surface* load_rgba(const std::string& path, const std::string& what) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) {
    log_line("image " + what + " could not be loaded from " + path + ": " + IMG_GetError());
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) {
    log_line("image " + what + " could not be converted: " + SDL_GetError());
    return nullptr;
  }
  auto* px = static_cast<unsigned char*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y)
    premultiply(px + static_cast<size_t>(y) * rgba->pitch, static_cast<size_t>(rgba->w));
  return rgba;
}

}  // namespace

// Sprites load on first use; a missing file is logged once and then draws nothing. Each frame of
// the strip goes into the texture pages on its own, so a character's frames, the interface's
// icons, the text and the shapes all draw from one texture.
void GlRenderer::load_sprite(int sprite) {
  const SpriteAsset& a = assets_.sprite_at(sprite);
  SDL_Surface* rgba = load_rgba(assets_.path(a.file), a.name);
  if (rgba == nullptr) return;
  const int frames = a.frames > 0 ? a.frames : 1;
  SpriteImages& images = sprites_[sprite];
  images.fw = a.width > 0 ? a.width : rgba->w / frames;
  images.fh = a.height > 0 ? a.height : rgba->h;
  images.frames.assign(static_cast<size_t>(frames), Region{});
  images.clear.assign(static_cast<size_t>(frames), 0);
  for (int i = 0; i < frames && images.fw > 0 && images.fh > 0; ++i) {
    const int x0 = i * images.fw;
    const int w = std::min(images.fw, rgba->w - x0), h = std::min(images.fh, rgba->h);
    if (w <= 0 || h <= 0) continue;
    const unsigned char* first = static_cast<unsigned char*>(rgba->pixels) + static_cast<size_t>(x0) * 4;
    images.clear[static_cast<size_t>(i)] = all_clear(first, w, h, rgba->pitch);
    if (images.clear[static_cast<size_t>(i)]) continue;  // never drawn, never stored
    images.frames[static_cast<size_t>(i)] =
        pages_.place(first, w, h, rgba->pitch, TexturePages::Edge::Extend, false);
  }
  SDL_FreeSurface(rgba);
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
  }
  return !sprites_[sprite].frames.empty();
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
  if (!tried[picture]) {
    tried[picture] = 1;
    const PictureAsset& a = assets_.picture_at(picture);
    if (SDL_Surface* rgba = load_rgba(assets_.path(a.file), a.name)) {
      image.clear = all_clear(static_cast<unsigned char*>(rgba->pixels), rgba->w, rgba->h,
                              rgba->pitch);
      if (!image.clear)
        image.region = pages_.place(static_cast<unsigned char*>(rgba->pixels), rgba->w, rgba->h,
                                    rgba->pitch, TexturePages::Edge::Extend, false, tiled);
      SDL_FreeSurface(rgba);
    }
  }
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
  out.clear = images.clear[static_cast<size_t>(i)] != 0;
  if (out.clear) return true;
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
  auto u = [&](double px) { return static_cast<float>((f.left + px) / f.tex_w); };
  auto v = [&](double py) { return static_cast<float>((f.top + py) / f.tex_h); };
  batch_.quad(p, u(sx), v(sy), u(sx + sw), v(sy + sh), c);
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
  Point o = at(x, y);
  const Point p[4] = {{o.x, o.y}, {o.x + w, o.y}, {o.x + w, o.y + h}, {o.x, o.y + h}};
  if (!in_view(p)) return;
  Frame f;
  if (!sprite_frame(sprite, frame, f)) return;
  frame_quad(f, p, 0, 0, f.w, f.h, Rgba::of(color, alpha));
}

void GlRenderer::picture(int picture, double x, double y, double xscale, double yscale,
                         double angle, int color, double alpha) {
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
  picture_quad(r, p, Rgba::of(color, alpha));
}

void GlRenderer::picture_stretched(int picture, double x, double y, double w, double h, int color,
                                   double alpha) {
  Point o = at(x, y);
  const Point p[4] = {{o.x, o.y}, {o.x + w, o.y}, {o.x + w, o.y + h}, {o.x, o.y + h}};
  if (!in_view(p)) return;
  const PictureImage* t = picture_image(picture, false);
  if (t == nullptr) return;
  picture_quad(t->region, p, Rgba::of(color, alpha));
}

// One quad over the whole view; the picture's texture repeats, shifted to the tile origin.
void GlRenderer::picture_tiled(int picture, double x, double y, int color, double alpha) {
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
