// Fonts through SDL_ttf, their glyphs rendered once into the shared texture pages.
#pragma once

#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets.h"
#include "platform/gl/gl_pages.h"

namespace gloam::platform {

struct Glyph {
  int page = -1;  // layer of the texture pages; -1: nothing to draw (a blank, or a failed glyph)
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  int w = 0, h = 0;  // bitmap size; its top is the line's top
  int xoff = 0;      // from the pen position to the bitmap's left edge
  int advance = 0;
};

class Font {
 public:
  Font(TTF_Font* ttf, TexturePages& pages) : ttf_(ttf), pages_(pages) {}
  ~Font() { TTF_CloseFont(ttf_); }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const Glyph& glyph(char32_t cp);
  int kerning(char32_t prev, char32_t cp) const;
  int line_skip() const { return TTF_FontLineSkip(ttf_); }
  double width(std::u32string_view line);  // advances and kerning, as `text` draws them

 private:
  TTF_Font* ttf_;
  TexturePages& pages_;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

// Fonts by asset index, opened on first use. A font that cannot be opened logs one line and
// gives the default font ("font_default", or DejaVu Sans from the system).
class FontCache {
 public:
  FontCache(const Assets& assets, TexturePages& pages);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  Font* get(int font);  // nullptr only when not even the system font opens

 private:
  Font* open(const std::string& path, int size, const std::string& what);
  Font* fallback();

  const Assets& assets_;
  bool ttf_ = false;
  TexturePages& pages_;
  std::unordered_map<int, Font*> by_asset_;  // nullptr: failed, use the fallback
  std::vector<std::unique_ptr<Font>> fonts_;
  Font* fallback_ = nullptr;
  bool fallback_tried_ = false;
};

}  // namespace gloam::platform
