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
// Images this large decode on the pool's threads. Smaller ones are quick to decode at once, and
// known at once to be fully transparent (then never drawn, not even in their first frame).
constexpr long DEFER_FROM_PIXELS = 512 * 512;

}  // namespace

GlRenderer::GlRenderer(const Assets& assets) : assets_(assets), fonts_(assets) {
  if (SDL_GL_GetCurrentContext() == nullptr) {
    log_line("renderer: no current OpenGL context, drawing nothing");
    return;
  }
  gles_ = context_is_gles();
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  ok_ = batch_.init(gles_) && post_.init(gles_);
  if (ok_) batch_.set_white(fonts_.atlas().first_page());
  if (!ok_) {
    log_line("renderer: OpenGL set-up failed, drawing nothing");
    return;
  }
  if (SDL_Window* w = SDL_GL_GetCurrentWindow()) SDL_GL_GetDrawableSize(w, &out_w_, &out_h_);
  begin_frame();  // drawing before the first frame starts still lands on a surface
}

GlRenderer::~GlRenderer() {
  if (!ok_) return;
  finish_loads();
  for (Texture& t : failed_) free_texture(t);
  for (Texture& t : sprites_) free_texture(t);
  for (Texture& t : pictures_) free_texture(t);
  batch_.release();
  post_.release();
}

void GlRenderer::release_unused() {
  auto sweep = [&](std::vector<Texture>& textures, std::vector<char>& tried,
                   const std::vector<long>& used) {
    for (size_t i = 0; i < textures.size() && i < used.size(); ++i)
      if (tried[i] && textures[i].ok() && frame_no_ - used[i] > UNUSED_FRAMES) {
        free_texture(textures[i]);
        tried[i] = 0;
      }
  };
  sweep(sprites_, sprite_tried_, sprite_used_);
  sweep(pictures_, picture_tried_, picture_used_);
}

void GlRenderer::release_not_drawn_now() {
  auto sweep = [&](std::vector<Texture>& textures, std::vector<char>& tried,
                   const std::vector<long>& used) {
    for (size_t i = 0; i < textures.size() && i < used.size(); ++i)
      if (tried[i] && textures[i].ok() && used[i] != frame_no_) {
        free_texture(textures[i]);
        tried[i] = 0;
      }
  };
  sweep(sprites_, sprite_tried_, sprite_used_);
  sweep(pictures_, picture_tried_, picture_used_);
}

bool GlRenderer::defer_load(bool picture, int index, const std::string& file, int w, int h) {
  if (w <= 0 || h <= 0 || static_cast<long>(w) * h < DEFER_FROM_PIXELS) return false;
  Texture& slot = picture ? pictures_[index] : sprites_[index];
  slot = reserve_texture(w, h);
  if (!slot.ok()) return false;
  pending_.push_back({picture, index, pool_.submit(assets_.path(file))});
  return true;
}

// Collected in the order they were asked for; each image's pixels go as soon as they are up.
void GlRenderer::finish_loads() {
  for (const PendingLoad& p : pending_) {
    const DecodedImage image = pool_.collect(p.ticket);
    Texture& slot = p.picture ? pictures_[p.index] : sprites_[p.index];
    fill_texture(slot, image, p.picture);
    if (image.ok()) continue;
    const std::string& name =
        p.picture ? assets_.picture_at(p.index).name : assets_.sprite_at(p.index).name;
    log_line("image " + name + " " + image.error());
    failed_.push_back(slot);  // drawn as nothing this frame, then gone; never tried again
    slot = {};
  }
  pending_.clear();
}

int GlRenderer::textures_held() const {
  int n = 0;
  for (const Texture& t : sprites_) n += t.ok();
  for (const Texture& t : pictures_) n += t.ok();
  return n;
}

void GlRenderer::begin_frame() {
  if (!ok_) return;
  // Nothing queued draws from a texture between frames, so this is where they can go.
  finish_loads();  // only when a frame was begun and never ended
  for (Texture& t : failed_) free_texture(t);
  failed_.clear();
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
  if (forget_scene_) release_not_drawn_now();
  forget_scene_ = false;
  if (!pending_.empty()) post_.prepare(passes_);  // compiled while the decoding goes on
  finish_loads();
  const int draws_before = batch_.draws();
  if (post_.begin()) batch_.draw(Layer::World, Target::Surface);
  if (keep_frames_) {
    post_.to_kept(passes_, grain_);
    batch_.draw(Layer::Interface, Target::Surface);
    post_.show_kept(out_w_, out_h_);
  } else {
    post_.to_window(passes_, grain_, out_w_, out_h_);
    batch_.draw(Layer::Interface, Target::Window);
  }
  frame_draws_ = batch_.draws() - draws_before + 1;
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

// Sprites load on first use; a missing file is logged once and then draws nothing. Frames no
// larger than this on either side go onto the atlas pages, where the interface's icons, the
// text and the shapes share one texture; larger ones (characters, worms) keep a strip texture,
// which is given back when the sprite is not drawn for a while.
constexpr int ATLAS_FRAME_MAX = 160;
// Strips wider than any texture a GL gives are loaded as before, and fail there with their line.
constexpr long MAX_STRIP_W = 65536;

void GlRenderer::load_sprite(int sprite) {
  const SpriteAsset& a = assets_.sprite_at(sprite);
  const long strip_w = static_cast<long>(a.width) * std::max(1, a.frames);
  if ((a.width > ATLAS_FRAME_MAX || a.height > ATLAS_FRAME_MAX) && strip_w <= MAX_STRIP_W &&
      defer_load(false, sprite, a.file, static_cast<int>(strip_w), a.height))
    return;
  SDL_Surface* loaded = IMG_Load(assets_.path(a.file).c_str());
  if (loaded == nullptr) {
    log_line("image " + a.name + " could not be loaded from " + assets_.path(a.file) + ": " +
             IMG_GetError());
    return;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) {
    log_line("image " + a.name + " could not be converted: " + SDL_GetError());
    return;
  }
  const int frames = a.frames > 0 ? a.frames : 1;
  const int fw = a.width > 0 ? a.width : rgba->w / frames;
  const int fh = a.height > 0 ? a.height : rgba->h;
  std::vector<Placed> placed;
  if (fw > 0 && fh > 0 && fw <= ATLAS_FRAME_MAX && fh <= ATLAS_FRAME_MAX) {
    placed.resize(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
      const int x0 = i * fw, w = std::min(fw, rgba->w - x0), h = std::min(fh, rgba->h);
      if (w <= 0 || h <= 0) continue;
      auto* first = static_cast<unsigned char*>(rgba->pixels) + static_cast<size_t>(x0) * 4;
      bool clear = true;
      for (int y = 0; y < h && clear; ++y)
        for (int x = 0; x < w; ++x)
          if (first[static_cast<size_t>(y) * rgba->pitch + static_cast<size_t>(x) * 4 + 3] != 0) {
            clear = false;
            break;
          }
      SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(first, w, h, 32, rgba->pitch,
                                                            SDL_PIXELFORMAT_RGBA32);
      Glyph g;
      if (view != nullptr && fonts_.atlas().add(view, g, true))
        placed[static_cast<size_t>(i)] = {g.page, static_cast<int>(std::lround(g.u0 * GlyphAtlas::PAGE)),
                                          static_cast<int>(std::lround(g.v0 * GlyphAtlas::PAGE)),
                                          clear};
      if (view != nullptr) SDL_FreeSurface(view);
    }
    sprite_frames_[sprite] = std::move(placed);
    sprite_fw_[sprite] = fw;
    sprite_fh_[sprite] = fh;
  } else {
    sprites_[sprite] = upload_surface(rgba, false);
    if (!sprites_[sprite].ok()) log_line("image " + a.name + " could not be converted");
  }
  SDL_FreeSurface(rgba);
}

const Texture* GlRenderer::sprite_texture(int sprite) {
  if (!ok_ || sprite < 0 || sprite >= assets_.sprite_count()) return nullptr;
  const int n = assets_.sprite_count();
  grow(sprites_, n), grow(sprite_tried_, n), grow(sprite_used_, n);
  grow(sprite_frames_, n), grow(sprite_fw_, n), grow(sprite_fh_, n);
  sprite_used_[sprite] = frame_no_;
  if (!sprite_tried_[sprite] && file_arriving(assets_.path(assets_.sprite_at(sprite).file)))
    return nullptr;  // not here yet: drawn once it has come
  if (!sprite_tried_[sprite]) {
    sprite_tried_[sprite] = 1;
    load_sprite(sprite);
  }
  return sprites_[sprite].ok() ? &sprites_[sprite] : nullptr;
}

// A picture without a visible pixel is treated as missing: drawing it would change nothing.
const Texture* GlRenderer::picture_texture(int picture) {
  if (!ok_ || picture < 0 || picture >= assets_.picture_count()) return nullptr;
  grow(pictures_, assets_.picture_count());
  grow(picture_tried_, assets_.picture_count());
  grow(picture_used_, assets_.picture_count());
  picture_used_[picture] = frame_no_;
  if (!picture_tried_[picture] && file_arriving(assets_.path(assets_.picture_at(picture).file)))
    return nullptr;  // not here yet: drawn once it has come
  if (!picture_tried_[picture]) {
    picture_tried_[picture] = 1;
    const PictureAsset& a = assets_.picture_at(picture);
    if (!defer_load(true, picture, a.file, a.width, a.height))
      pictures_[picture] = load_texture(assets_.path(a.file), true, a.name);
  }
  const Texture& t = pictures_[picture];
  return t.ok() && !t.clear_in(0, t.w) ? &t : nullptr;
}

// Frames wrap around like an animation's index; the frame size comes from the asset record,
// or from the strip when the record leaves it out.
bool GlRenderer::sprite_frame(int sprite, double frame, Frame& out) {
  const Texture* t = sprite_texture(sprite);
  if (sprite < 0 || sprite >= assets_.sprite_count() || !std::isfinite(frame)) return false;
  const SpriteAsset& a = assets_.sprite_at(sprite);
  const int frames = a.frames > 0 ? a.frames : 1;
  auto i = static_cast<long long>(std::floor(frame)) % frames;
  if (i < 0) i += frames;
  const std::vector<Placed>& placed = sprite_frames_[sprite];
  if (!placed.empty()) {
    const Placed& p = placed[static_cast<size_t>(i)];
    if (p.page < 0) return false;
    out.texture = fonts_.page_texture(p.page);
    out.left = p.x, out.top = p.y;
    out.w = sprite_fw_[sprite], out.h = sprite_fh_[sprite];
    out.tex_w = out.tex_h = GlyphAtlas::PAGE;
    out.clear = p.clear;
    return true;
  }
  if (t == nullptr) return false;
  out.w = a.width > 0 ? a.width : t->w / frames;
  out.h = a.height > 0 ? a.height : t->h;
  out.texture = t->id;
  out.left = static_cast<double>(i) * out.w;
  out.top = 0;
  out.tex_w = t->w;
  out.tex_h = t->h;
  out.clear = t->clear_in(static_cast<int>(out.left), static_cast<int>(out.w));
  return out.w > 0 && out.h > 0;
}

void GlRenderer::frame_quad(const Frame& f, const Point (&p)[4], double sx, double sy, double sw,
                            double sh, Rgba c) {
  if (f.clear) return;
  batch_.set_texture(f.texture);
  auto u = [&](double px) { return static_cast<float>((f.left + px) / f.tex_w); };
  auto v = [&](double py) { return static_cast<float>((f.top + py) / f.tex_h); };
  batch_.quad(p, u(sx), v(sy), u(sx + sw), v(sy + sh), c);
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
  const Texture* t = picture_texture(picture);
  if (t == nullptr) return;
  Point p[4];
  turned_quad(at(x, y), 0, 0, t->w * xscale, t->h * yscale, angle, p);
  batch_.set_texture(t->id);
  batch_.quad(p, 0, 0, 1, 1, Rgba::of(color, alpha));
}

void GlRenderer::picture_stretched(int picture, double x, double y, double w, double h, int color,
                                   double alpha) {
  Point o = at(x, y);
  const Point p[4] = {{o.x, o.y}, {o.x + w, o.y}, {o.x + w, o.y + h}, {o.x, o.y + h}};
  if (!in_view(p)) return;
  const Texture* t = picture_texture(picture);
  if (t == nullptr) return;
  batch_.set_texture(t->id);
  batch_.quad(p, 0, 0, 1, 1, Rgba::of(color, alpha));
}

// One quad over the whole view; the picture's texture repeats, shifted to the tile origin.
void GlRenderer::picture_tiled(int picture, double x, double y, int color, double alpha) {
  const Texture* t = picture_texture(picture);
  if (t == nullptr) return;
  Point o = at(x, y);
  const Point p[4] = {{0, 0}, {VIEW_W, 0}, {VIEW_W, VIEW_H}, {0, VIEW_H}};
  auto u = [&](double px) { return static_cast<float>((px - o.x) / t->w); };
  auto v = [&](double py) { return static_cast<float>((py - o.y) / t->h); };
  batch_.set_texture(t->id);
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
  const Texture* t = sampler_picture >= 0 ? picture_texture(sampler_picture) : nullptr;
  PassRequest pass{shader, assets_.shader_at(shader).name, *source, uniforms,
                   std::string(sampler_name), t != nullptr ? t->id : 0};
  if (post_.usable(pass)) passes_.push_back(std::move(pass));
}

// The grain is laid over what the world has drawn so far; the strip frame is found like a
// sprite's, and the tile origin moves with the view like the room does.
void GlRenderer::grain(int sprite, double frame, double x, double y, double alpha) {
  if (!ok_ || batch_.layer() != Layer::World) return;
  Frame f;
  if (!sprite_frame(sprite, frame, f) || !std::isfinite(alpha) || alpha <= 0) return;
  const Point o = at(x, y);
  grain_ = {f.texture, static_cast<int>(f.left), static_cast<int>(f.top), static_cast<int>(f.w),
            static_cast<int>(f.h), o.x, o.y, std::min(alpha, 1.0)};
  batch_.mark_grain();
}

}  // namespace gloam::platform
