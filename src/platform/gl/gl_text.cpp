// Text of the GL renderer: layout through text_layout, glyphs from the font atlases.
#include <algorithm>
#include <cmath>

#include "platform/gl/gl_renderer.h"
#include "platform/text_layout.h"

namespace gloam::platform {

// Holds one width for each line, in the same order. A null font means nothing was laid out: there
// are no lines, and both sizes are 0.
struct GlRenderer::Lines {
  Font* font = nullptr;
  std::vector<std::u32string> lines;
  std::vector<double> widths;
  double line_height = 0;

  double width() const {
    return widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
  }
  // The last line counts with its full line height too.
  double height() const { return line_height * static_cast<double>(lines.size()); }
};

GlRenderer::Lines GlRenderer::layout(std::string_view text, const TextStyle& style) {
  Lines out;
  out.font = ok_ ? fonts_.get(style.font) : nullptr;
  if (out.font == nullptr) return out;
  Font* font = out.font;
  // Wrapping measures with the same font->width that fills the widths below, so line breaks and
  // alignment agree.
  out.lines = layout_lines(decode_utf8(text), style.wrap_width,
                           [font](std::u32string_view s) { return font->width(s); });
  for (const std::u32string& line : out.lines) out.widths.push_back(font->width(line));
  // A negative line_sep asks for the font's own spacing; 0 is taken as it stands and puts the
  // lines on top of one another.
  out.line_height = style.line_sep >= 0 ? style.line_sep : font->line_skip();
  return out;
}

double GlRenderer::text_width(std::string_view text, const TextStyle& style) {
  // Measuring does not ask about the expected cover, so callers get true sizes even while drawing
  // is left out.
  return layout(text, style).width();
}

double GlRenderer::text_height(std::string_view text, const TextStyle& style) {
  return layout(text, style).height();
}

void GlRenderer::text(double x, double y, std::string_view text, const TextStyle& style) {
  if (under_expected_cover()) return;
  Lines lines = layout(text, style);
  if (lines.font != nullptr) glyph_quads(lines, x, y, style);
}

namespace {

// The shift from the anchor to the line's left end: for a width of 100 it is 0, -50 or -100.
double align_offset(HAlign a, double width) {
  return a == HAlign::Left ? 0 : a == HAlign::Center ? -width / 2 : -width;
}

double align_offset(VAlign a, double height) {
  return a == VAlign::Top ? 0 : a == VAlign::Middle ? -height / 2 : -height;
}

}  // namespace

// Glyphs are placed in the text's own space (aligned, whole pixels so unscaled text stays
// sharp), then scaled and rotated about the anchor like a sprite.
void GlRenderer::glyph_quads(const Lines& lines, double x, double y, const TextStyle& style) {
  Point anchor = at(x, y);
  double a = style.angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  auto place = [&](double lx, double ly) {
    // Scales before rotating. With y pointing down, a positive angle turns anticlockwise: at 90
    // degrees the point (10, 0) lands 10 pixels above the anchor.
    double dx = lx * style.xscale, dy = ly * style.yscale;
    return Point{anchor.x + dx * c + dy * s, anchor.y - dx * s + dy * c};
  };
  Rgba colour = Rgba::of(style.color, style.alpha);
  double top = std::round(align_offset(style.valign, lines.height()));
  for (size_t i = 0; i < lines.lines.size(); ++i, top += lines.line_height) {
    // Each line is aligned by its own width, not the widest one's. A centred width of 45 gives
    // -22.5, rounded to -23.
    double pen = std::round(align_offset(style.halign, lines.widths[i]));
    // Starting again at 0 keeps the last character of one line from kerning with the first of the
    // next.
    char32_t prev = 0;
    for (char32_t cp : lines.lines[i]) {
      pen += lines.font->kerning(prev, cp);
      prev = cp;
      const Glyph& g = lines.font->glyph(cp);
      double l = pen + g.xoff;
      // The pen moves before the page check, so a glyph without an image still takes up its space.
      // xoff shifts only the drawn quad, not the pen.
      pen += g.advance;
      if (g.page < 0) continue;
      const Point p[4] = {place(l, top), place(l + g.w, top), place(l + g.w, top + g.h),
                          place(l, top + g.h)};
      // Texture 0 stands for the shared pages and g.page is the layer; it is set for each glyph
      // because neighbours may lie on different layers.
      batch_.set_texture(0, g.page);
      batch_.quad(p, g.u0, g.v0, g.u1, g.v1, colour);
    }
  }
}

}  // namespace gloam::platform
