/*
 * Turns font files into glyph images packed in shared textures, and measures text with them.
 * FontCache maps an asset index to a Font, opening it on first request and giving a default when
 * that fails. Font renders a character the first time it is asked for and keeps the result, while
 * GlyphAtlas packs the bitmap into its last page and writes the place into the Glyph. The fonts
 * refer to the atlas held by the cache, and SDL_ttf must be running before a font is opened and
 * until the last one is closed.
 */
#include "platform/gl/gl_font.h"

#include <algorithm>

#include "platform/log.h"

namespace gloam::platform {
namespace {

constexpr const char* SYSTEM_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int SYSTEM_FONT_SIZE = 32;
constexpr int GAP = 1;  // transparent texels between glyphs, so filtering never bleeds

}  // namespace

GlyphAtlas::~GlyphAtlas() {
  for (Texture& t : pages_) free_texture(t);
}

bool GlyphAtlas::new_page() {
  pages_.push_back(blank_texture(PAGE, PAGE));
  x_ = y_ = shelf_ = 0;
  if (!pages_.back().ok()) return false;
  if (pages_.size() == 1) {  // the white block for untextured shapes
    const unsigned char white[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255,
                                        255, 255, 255, 255, 255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, pages_[0].id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // Packing starts past the block and its gap, so the first bitmap lands at x = 3 and the first
    // shelf is at least 3 texels high.
    x_ = shelf_ = 2 + GAP;
  }
  return true;
}

GLuint GlyphAtlas::first_page() {
  if (pages_.empty() && !new_page()) return 0;
  return pages_[0].id;
}

// An extruded bitmap gets a border of its own edge texels, so that a sprite frame drawn scaled or
// between pixels keeps its edges as it would with a texture of its own.
bool GlyphAtlas::add(SDL_Surface* bitmap, Glyph& g, bool extrude) {
  const int border = extrude ? 1 : 0;
  // The space taken on the shelf, gap included: a 10 × 20 bitmap takes 11 × 21 without a border
  // and 13 × 23 with one.
  int w = bitmap->w + 2 * border + GAP, h = bitmap->h + 2 * border + GAP;
  if (w > PAGE || h > PAGE) return false;
  if (pages_.empty() && !new_page()) return false;
  // A shelf without room for the width is closed by moving down by its tallest entry. Packing goes
  // on from the last page only, so gaps left on earlier shelves are not filled later.
  if (x_ + w > PAGE) {
    x_ = 0;
    y_ += shelf_;
    shelf_ = 0;
  }
  if (y_ + h > PAGE && !new_page()) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(bitmap, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) return false;
  const int bw = rgba->w + 2 * border, bh = rgba->h + 2 * border;
  std::vector<unsigned char> px(static_cast<size_t>(bw) * bh * 4);
  for (int row = 0; row < bh; ++row) {
    // Clamping repeats the outer rows as the border: for a bitmap 8 rows high with a border of 1,
    // row 0 reads source row 0, row 1 also 0, row 8 reads 7 and row 9 again 7.
    const int sy = std::clamp(row - border, 0, rgba->h - 1);
    const auto* src = static_cast<unsigned char*>(rgba->pixels) + static_cast<size_t>(sy) * rgba->pitch;
    unsigned char* dst = &px[static_cast<size_t>(row) * bw * 4];
    SDL_memcpy(dst + border * 4, src, static_cast<size_t>(rgba->w) * 4);
    if (border) {
      SDL_memcpy(dst, src, 4);
      SDL_memcpy(dst + static_cast<size_t>(bw - 1) * 4, src + static_cast<size_t>(rgba->w - 1) * 4, 4);
    }
  }
  premultiply(px.data(), px.size() / 4);
  glBindTexture(GL_TEXTURE_2D, pages_.back().id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x_, y_, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  g.page = static_cast<int>(pages_.size()) - 1;
  g.w = rgba->w;
  g.h = rgba->h;
  // The coordinates leave the border out: a bordered bitmap placed at x_ = 3 starts at u0 = 4 /
  // 1024.
  g.u0 = static_cast<float>(x_ + border) / PAGE;
  g.v0 = static_cast<float>(y_ + border) / PAGE;
  g.u1 = static_cast<float>(x_ + border + g.w) / PAGE;
  g.v1 = static_cast<float>(y_ + border + g.h) / PAGE;
  SDL_FreeSurface(rgba);
  x_ += w;
  shelf_ = std::max(shelf_, h);
  return true;
}

// SDL_ttf renders a glyph the height of the font with its pen origin at the bitmap's left
// edge, or further right by the overhang of a glyph that reaches left of the pen.
const Glyph& Font::glyph(char32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(ttf_, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
  // Only an overhang to the left moves the bitmap: minx = -2 gives -2, while minx = 3 gives 0
  // because the bitmap already contains that space.
  g.xoff = std::min(0, minx);
  if (maxx > minx) {
    SDL_Surface* s = TTF_RenderGlyph32_Blended(ttf_, cp, SDL_Color{255, 255, 255, 255});
    if (s != nullptr && !atlas_.add(s, g)) g.page = -1;
    if (s != nullptr) SDL_FreeSurface(s);
  }
  // Failures and blanks are stored as well, so they are not tried again. The returned reference
  // outlasts later insertions, since an unordered_map does not move its elements.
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

FontCache::FontCache(const Assets& assets) : assets_(assets) {
  ttf_ = TTF_Init() == 0;
  if (!ttf_) log_line(std::string("fonts unavailable: ") + TTF_GetError());
}

FontCache::~FontCache() {
  // Closing the fonts calls TTF_CloseFont, which has to happen before TTF_Quit; left to the member
  // destructors it would come after.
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
  fonts_.push_back(std::make_unique<Font>(f, atlas_));
  return fonts_.back().get();
}

Font* FontCache::fallback() {
  if (fallback_tried_) return fallback_;
  // Set before the attempt because get() calls back here when the default asset fails to open.
  // That inner call returns nullptr at once, which ends the recursion and lets the system font be
  // tried.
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
    // A failed open is stored as nullptr, so it is logged once and later requests go straight to
    // the fallback.
    it = by_asset_.emplace(font, open(assets_.path(a.file), a.size, a.name)).first;
  }
  return it->second != nullptr ? it->second : fallback();
}

}  // namespace gloam::platform
