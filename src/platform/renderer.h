// 2D drawing as the game asks for it. The frame surface is the 1920 × 1080 view; coordinates are
// room coordinates minus the origin given by set_origin.
// Colours are 24-bit with red in the low byte; alpha is 0..1.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gloam::platform {

// A colour from its red, green and blue (0..255 each), as the renderers take it.
constexpr int rgb(int r, int g, int b) {
  return r + 256 * g + 65536 * b;
}

enum class Blend { Normal, Add, Max, Subtract };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
// Where a draw lands: the world goes through the frame's final pass (film grain, the post-process
// passes); the interface (HUD, cursor, overlays) is drawn over the finished result, undimmed.
enum class Layer { World, Interface };

struct TextStyle {
  int font = -1;  // font asset, -1 for the default font
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Top;
  double line_sep = -1;  // distance between lines, -1 for the font's own
  double wrap_width = -1;  // wrap at blanks to this width, -1 for no wrapping
  double xscale = 1, yscale = 1, angle = 0;
  int color = rgb(255, 255, 255);
  double alpha = 1;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual void begin_frame() = 0;  // clears the frame surface to black
  virtual void end_frame() = 0;  // runs the post-process passes and presents

  virtual void set_blend(Blend b) = 0;
  // The layer the following draws go to; every frame starts in the world.
  virtual void set_layer(Layer layer) { (void)layer; }
  // Room-space drawing: the world sets the view origin here for the draw and draw-end passes and
  // (0, 0) for the screen layer; every coordinate given afterwards has it subtracted.
  virtual void set_origin(double x, double y) = 0;

  // A sprite frame at (x, y) with its origin, scaled, rotated about the origin, tinted.
  virtual void sprite(int sprite, double frame, double x, double y, double xscale, double yscale,
                      double angle, int color, double alpha) = 0;
  // A rectangle (left, top, w, h) of a sprite frame drawn with its top-left at (x, y).
  virtual void sprite_part(int sprite, double frame, double left, double top, double w, double h,
                           double x, double y, double xscale, double yscale, int color,
                           double alpha) = 0;
  // A sprite frame stretched to the rectangle (x, y, w, h), ignoring its origin.
  virtual void sprite_stretched(int sprite, double frame, double x, double y, double w, double h,
                                int color, double alpha) = 0;

  // Pictures: at (x, y) scaled and turned about that top-left corner (degrees, counterclockwise;
  // a picture has no origin), stretched to (x, y, w, h), or tiled over the whole view from an
  // offset.
  virtual void picture(int picture, double x, double y, double xscale, double yscale,
                       double angle, int color, double alpha) = 0;
  virtual void picture_stretched(int picture, double x, double y, double w, double h, int color,
                                 double alpha) = 0;
  virtual void picture_tiled(int picture, double x, double y, int color, double alpha) = 0;

  virtual void text(double x, double y, std::string_view text, const TextStyle& style) = 0;
  // Size of text as `text` would draw it (wrapped, with line spacing), before scaling.
  virtual double text_width(std::string_view text, const TextStyle& style) = 0;
  virtual double text_height(std::string_view text, const TextStyle& style) = 0;

  virtual void rect(double x1, double y1, double x2, double y2, int color, double alpha,
                    bool outline) = 0;
  virtual void line(double x1, double y1, double x2, double y2, double width, int color,
                    double alpha) = 0;
  // A disc shaded from the centre colour to the edge colour.
  virtual void disc(double x, double y, double r, int center_color, int edge_color, double alpha,
                    bool outline) = 0;
  virtual void triangle(double x1, double y1, double x2, double y2, double x3, double y3,
                        int color, double alpha, bool outline) = 0;
  // A bar filled to `amount` percent, coloured from min_color (0 %) to max_color (100 %), on a
  // background colour when show_back.
  virtual void bar(double x1, double y1, double x2, double y2, double amount, int back_color,
                   int min_color, int max_color, bool show_back, bool show_border) = 0;

  // Film grain: frame `frame` of a grain sprite strip, laid over everything the world has drawn
  // so far this frame at `alpha`, its tiles aligned on (x, y); what the world draws afterwards
  // covers the grain as it covers anything else. The last call of a frame counts.
  virtual void grain(int sprite, double frame, double x, double y, double alpha) {
    (void)sprite, (void)frame, (void)x, (void)y, (void)alpha;
  }

  // Post-process passes over the finished world (after the grain, under the interface), run by
  // end_frame in the order they were enabled this frame. Each pass maps the colour of a pixel to
  // a new one (it sees no other pixel of the frame). Uniforms are floats; the sampler binds a
  // picture.
  virtual void shader_pass(int shader, const std::vector<std::pair<std::string, float>>& uniforms,
                           std::string_view sampler_name, int sampler_picture) = 0;

  // Size of the window's drawable area (pixels); the frame is letter-boxed into it.
  virtual void set_output_size(int w, int h) = 0;

  // The last presented frame as RGBA rows top-down, 1920 × 1080 (empty when not rendering).
  virtual bool read_frame(std::vector<unsigned char>& rgba) { (void)rgba; return false; }
};

}  // namespace gloam::platform
