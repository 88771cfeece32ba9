// Fonts through SDL_ttf, their glyphs rendered once into shared atlas pages.
#pragma once

#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets.h"
#include "platform/gl/gl_texture.h"

namespace gloam::platform {

struct Glyph {
  int page = -1;  // -1: nothing to draw (a blank, or a glyph that failed to render)
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  int w = 0, h = 0;  // bitmap size; its top is the line's top
  int xoff = 0;      // from the pen position to the bitmap's left edge
  int advance = 0;
};

// Atlas pages: shelves of glyph bitmaps and small sprite frames in 1024 × 1024 textures, so that
// text, the interface's icons and untextured shapes draw from one texture. Page 0 starts with a
// white block at its origin that untextured shapes sample.
class GlyphAtlas {
 public:
  static constexpr int PAGE = 1024;
  ~GlyphAtlas();
  // Places a bitmap (converted, premultiplied), with a border of its edge texels when `extrude`;
  // false when it does not fit a page.
  bool add(SDL_Surface* bitmap, Glyph& g, bool extrude = false);
  GLuint texture(int page) const { return pages_[page].id; }
  // Page 0, made when needed; texture coordinate (0, 0) on it is white. 0 when it cannot be made.
  GLuint first_page();

 private:
  bool new_page();
  std::vector<Texture> pages_;
  int x_ = 0, y_ = 0, shelf_ = 0;
};

class Font {
 public:
  Font(TTF_Font* ttf, GlyphAtlas& atlas) : ttf_(ttf), atlas_(atlas) {}
  ~Font() { TTF_CloseFont(ttf_); }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const Glyph& glyph(char32_t cp);
  int kerning(char32_t prev, char32_t cp) const;
  int line_skip() const { return TTF_FontLineSkip(ttf_); }
  double width(std::u32string_view line);  // advances and kerning, as `text` draws them

 private:
  TTF_Font* ttf_;
  GlyphAtlas& atlas_;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

// Fonts by asset index, opened on first use. A font that cannot be opened logs one line and
// gives the default font ("font_default", or DejaVu Sans from the system).
class FontCache {
 public:
  explicit FontCache(const Assets& assets);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  Font* get(int font);  // nullptr only when not even the system font opens
  GLuint page_texture(int page) const { return atlas_.texture(page); }
  GlyphAtlas& atlas() { return atlas_; }

 private:
  Font* open(const std::string& path, int size, const std::string& what);
  Font* fallback();

  const Assets& assets_;
  bool ttf_ = false;
  GlyphAtlas atlas_;
  std::unordered_map<int, Font*> by_asset_;  // nullptr: failed, use the fallback
  std::vector<std::unique_ptr<Font>> fonts_;
  Font* fallback_ = nullptr;
  bool fallback_tried_ = false;
};

}  // namespace gloam::platform
