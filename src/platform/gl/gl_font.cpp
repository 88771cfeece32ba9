/*
 * Turns code points into glyphs in the shared texture pages and opens fonts on demand. A glyph is
 * measured and rendered by SDL_ttf on its first request, premultiplied, placed in the pages and
 * remembered with its texture coordinates; measuring a line goes the same way. The font cache owns
 * the opened fonts, and its index map only points at them.
 */
#include "platform/gl/gl_font.h"

#include <algorithm>
#include <vector>

#include "platform/gl/gl_texture.h"
#include "platform/log.h"
#include "platform/startup_trace.h"

namespace gloam::platform {
namespace {

constexpr const char* SYSTEM_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int SYSTEM_FONT_SIZE = 32;

// A glyph is placed with transparent texels around it, so filtering never bleeds.
bool place_glyph(TexturePages& pages, SDL_Surface* bitmap, Glyph& g) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(bitmap, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) return false;
  // The rows are packed tightly because a surface's pitch may be wider than its pixels.
  std::vector<unsigned char> px(static_cast<size_t>(rgba->w) * rgba->h * 4);
  for (int y = 0; y < rgba->h; ++y)
    SDL_memcpy(&px[static_cast<size_t>(y) * rgba->w * 4],
               static_cast<unsigned char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
               static_cast<size_t>(rgba->w) * 4);
  premultiply(px.data(), px.size() / 4);
  const Region r = pages.place(px.data(), rgba->w, rgba->h, rgba->w * 4,
                               TexturePages::Edge::Clear, true);
  SDL_FreeSurface(rgba);
  // A glyph records only a page layer, so it cannot name a separate texture; giving the region
  // back deletes that texture.
  if (r.own()) {  // a glyph larger than a page is not drawn
    Region own = r;
    pages.give_back(own);
    return false;
  }
  if (!r.ok()) return false;
  g.page = r.layer;
  g.w = r.w;
  g.h = r.h;
  // The border is left out: x 513 and width 30 in a layer 2048 wide give 513/2048 to 543/2048.
  g.u0 = static_cast<float>(r.x) / r.tex_w;
  g.v0 = static_cast<float>(r.y) / r.tex_h;
  g.u1 = static_cast<float>(r.x + r.w) / r.tex_w;
  g.v1 = static_cast<float>(r.y + r.h) / r.tex_h;
  return true;
}

}  // namespace

// SDL_ttf renders a glyph the height of the font with its pen origin at the bitmap's left
// edge, or further right by the overhang of a glyph that reaches left of the pen.
const Glyph& Font::glyph(char32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(ttf_, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
  // A minx of -2 gives -2; a minx of 3 gives 0, as the bitmap already holds that gap.
  g.xoff = std::min(0, minx);
  // A blank, or a glyph whose metrics failed, keeps page -1.
  if (maxx > minx) {
    SDL_Surface* s = TTF_RenderGlyph32_Blended(ttf_, cp, SDL_Color{255, 255, 255, 255});
    if (s != nullptr && !place_glyph(pages_, s, g)) g.page = -1;
    if (s != nullptr) SDL_FreeSurface(s);
  }
  // Failures are stored too, so they are not retried. References stay valid as the map grows.
  return glyphs_.emplace(cp, g).first->second;
}

int Font::kerning(char32_t prev, char32_t cp) const {
  return prev == 0 ? 0 : TTF_GetFontKerningSizeGlyphs32(ttf_, prev, cp);
}

double Font::width(std::u32string_view line) {
  double w = 0;
  char32_t prev = 0;
  for (char32_t cp : line) {
    w += kerning(prev, cp) + glyph(cp).advance;
    prev = cp;
  }
  return w;
}

FontCache::FontCache(const Assets& assets, TexturePages& pages) : assets_(assets), pages_(pages) {
  ttf_ = TTF_Init() == 0;
  if (!ttf_) log_line(std::string("fonts unavailable: ") + TTF_GetError());
}

FontCache::~FontCache() {
  // Fonts must close before TTF_Quit; members would otherwise be destroyed after it.
  fonts_.clear();
  if (ttf_) TTF_Quit();
}

Font* FontCache::open(const std::string& path, int size, const std::string& what) {
  if (!ttf_) return nullptr;
  TTF_Font* f = TTF_OpenFont(path.c_str(), std::max(1, size));
  if (f == nullptr) {
    log_line("font " + what + " could not be opened from " + path + ": " + TTF_GetError());
    return nullptr;
  }
  startup_mark(("font opened: " + what).c_str());
  fonts_.push_back(std::make_unique<Font>(f, pages_));
  return fonts_.back().get();
}

Font* FontCache::fallback() {
  if (fallback_tried_) return fallback_;
  // Set before get(), which calls back here when the default font fails: that inner call returns
  // nullptr instead of recursing, and the system font is tried next.
  fallback_tried_ = true;
  int d = assets_.font("font_default");
  if (d >= 0) fallback_ = get(d);
  if (fallback_ == nullptr) fallback_ = open(SYSTEM_FONT, SYSTEM_FONT_SIZE, "system default");
  return fallback_;
}

Font* FontCache::get(int font) {
  if (font < 0 || font >= assets_.font_count()) return fallback();
  auto it = by_asset_.find(font);
  if (it == by_asset_.end()) {
    const FontAsset& a = assets_.font_at(font);
    // A failed open is stored as nullptr, so it is logged once.
    it = by_asset_.emplace(font, open(assets_.path(a.file), a.size, a.name)).first;
  }
  return it->second != nullptr ? it->second : fallback();
}

}  // namespace gloam::platform
