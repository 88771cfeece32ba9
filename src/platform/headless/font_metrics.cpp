/*
 * Measures text with SDL_ttf and no window. A style's font index is resolved to an asset, its font
 * is opened on first use and kept until destruction, and text is broken into lines before width or
 * height is taken. When no font can be opened, sizes are estimated from the nominal font size.
 */
#include "platform/headless/font_metrics.h"

#include <SDL_ttf.h>

#include "platform/log.h"
#include "platform/text_layout.h"

namespace gloam::platform {

FontMetrics::FontMetrics(const Assets& assets) : assets_(assets) {
  ttf_ok_ = TTF_Init() == 0;
  if (!ttf_ok_) log_warning(std::string("fonts: TTF_Init failed: ") + TTF_GetError());
}

FontMetrics::~FontMetrics() {
  // Fonts must be closed before TTF_Quit shuts the library down.
  for (auto& [i, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ttf_ok_) TTF_Quit();
}

int FontMetrics::resolve(int font) const {
  if (font >= 0 && font < assets_.font_count()) return font;
  return assets_.font("font_default");
}

const std::string& FontMetrics::name(int font) const {
  // Static because the method returns a reference, which has to outlive the call.
  static const std::string none;
  int f = resolve(font);
  return f >= 0 ? assets_.font_at(f).name : none;
}

// A font that cannot be opened falls back to the system font at the asset's size; when even
// that fails, measures are estimated from the size so layouts stay sane.
TTF_Font* FontMetrics::open(int font) {
  int f = resolve(font);
  auto it = fonts_.find(f);
  // A stored null counts as found, so a font that failed is neither retried nor warned about
  // again.
  if (it != fonts_.end()) return it->second;
  TTF_Font* ttf = nullptr;
  if (ttf_ok_ && f >= 0) {
    const FontAsset& fa = assets_.font_at(f);
    ttf = TTF_OpenFont(assets_.path(fa.file).c_str(), fa.size);
    if (!ttf) log_warning("fonts: cannot open " + fa.file + ": " + TTF_GetError());
  }
  if (!ttf && ttf_ok_) ttf = TTF_OpenFont(SYSTEM_FONT, fallback_size(f));
  if (!ttf) log_warning("fonts: no usable font; text sizes are estimated");
  fonts_[f] = ttf;
  return ttf;
}

int FontMetrics::fallback_size(int f) const {
  return f >= 0 ? assets_.font_at(f).size : SYSTEM_FONT_SIZE;
}

double FontMetrics::line_width(int font, std::string_view line) {
  TTF_Font* ttf = open(font);
  std::string s(line);
  int w = 0, h = 0;
  // SDL_ttf wants a terminated string, which a string_view does not promise, hence the copy above.
  // If measuring fails, each byte counts as half the font size: 10 bytes at size 32 give 160.
  if (ttf && TTF_SizeUTF8(ttf, s.c_str(), &w, &h) == 0) return w;
  return 0.5 * fallback_size(resolve(font)) * static_cast<double>(s.size());
}

double FontMetrics::line_skip(int font) {
  TTF_Font* ttf = open(font);
  return ttf ? TTF_FontLineSkip(ttf) : fallback_size(resolve(font));
}

double FontMetrics::text_width(std::string_view text, const TextStyle& style) {
  auto measure = [&](std::string_view l) { return line_width(style.font, l); };
  // The layout gets the resolved index, so -1 and the default font's own index reach it as the
  // same font.
  return layouts_.width(layouts_.lines(text, resolve(style.font), style.wrap_width, measure),
                        measure);
}

double FontMetrics::text_height(std::string_view text, const TextStyle& style) {
  auto measure = [&](std::string_view l) { return line_width(style.font, l); };
  // A negative line_sep means the font's own line skip. With line_sep 20, three lines are 60 high.
  double lh = style.line_sep >= 0 ? style.line_sep : line_skip(style.font);
  const auto& lines = layouts_.lines(text, resolve(style.font), style.wrap_width, measure);
  return lh * static_cast<double>(lines.size());
}

}  // namespace gloam::platform
