// Text measured with the game's real fonts (SDL_ttf, no window needed), so that layouts computed
// headless match what the OpenGL renderer draws.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/assets.h"
#include "platform/renderer.h"
#include "platform/text_layout.h"

typedef struct _TTF_Font TTF_Font;

namespace gloam::platform {

// Where the default font comes from when the assets have no "font_default".
constexpr const char* SYSTEM_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int SYSTEM_FONT_SIZE = 32;

class FontMetrics {
 public:
  explicit FontMetrics(const Assets& assets);
  ~FontMetrics();
  FontMetrics(const FontMetrics&) = delete;
  FontMetrics& operator=(const FontMetrics&) = delete;

  // The font asset a style's font draws with: -1 and unknown indexes mean "font_default".
  int resolve(int font) const;
  // Asset name of the resolved font ("" when the system font stands in).
  const std::string& name(int font) const;
  double line_width(int font, std::string_view line);
  double line_skip(int font);
  // Width and height of text laid out as the style says (wrap, line_sep), before scaling.
  double text_width(std::string_view text, const TextStyle& style);
  double text_height(std::string_view text, const TextStyle& style);

 private:
  TTF_Font* open(int font);
  int fallback_size(int font) const;

  const Assets& assets_;
  std::map<int, TTF_Font*> fonts_;  // by resolved index; -1 is the system font
  bool ttf_ok_ = false;
  LayoutCache layouts_;  // text drawn unchanged frame after frame is measured once
};

}  // namespace gloam::platform
