// The headless renderer: records every drawing call of a frame instead of drawing it, for state
// dumps and tests. Coordinates are recorded as the frame surface would receive them (the origin
// of set_origin subtracted); text is measured with the real fonts. Recording can be switched off
// when nothing will read the calls; the calls of a frame go into records kept from frame to frame,
// so a steady game records without allocating.
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/assets.h"
#include "platform/headless/font_metrics.h"
#include "platform/renderer.h"

namespace gloam::platform {

// One recorded call. Fields an operation does not use keep their defaults.
struct DrawCall {
  std::string_view op;     // "sprite", "sprite_part", "text", "rect", "shader" … (the Renderer call)
  std::string_view asset;  // sprite, picture or shader name ("" when the index names nothing);
                           // the assets' own name, valid while no asset is added
  std::string text;
  double frame = 0;
  double x = 0, y = 0;                    // position; first corner or centre for shapes
  double x2 = 0, y2 = 0, x3 = 0, y3 = 0;  // further corners of rects, lines and triangles
  double w = 0, h = 0;                    // stretched size, part size, measured text size
  double left = 0, top = 0;               // part of the sprite
  double xscale = 1, yscale = 1, angle = 0;
  int color = 0xFFFFFF, color2 = 0xFFFFFF, color3 = 0xFFFFFF;  // edge / min / max colours
  double alpha = 1;
  double r = 0, width = 0, amount = 0;  // disc radius, line width, bar fill
  bool outline = false, show_back = false, show_border = false;
  std::string_view font;
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Top;
  double line_sep = -1, wrap_width = -1;
  Blend blend = Blend::Normal;
  Layer layer = Layer::World;
  std::vector<std::pair<std::string, float>> uniforms;
  std::string sampler;                   // shader passes: sampler name
  std::string_view sampler_picture;      // and the picture bound

  // Back to a fresh call, keeping the room its texts have grown.
  void clear();

  // The call as a JSON object with the fields its operation uses.
  nlohmann::json to_json() const;
};

const char* blend_name(Blend b);
const char* halign_name(HAlign a);
const char* valign_name(VAlign a);

class RecordingRenderer : public Renderer {
 public:
  explicit RecordingRenderer(const Assets& assets) : assets_(assets), fonts_(assets) {}

  // The calls of the last finished frame (end_frame), and of the frame being drawn.
  std::span<const DrawCall> last_frame() const { return {last_.data(), last_used_}; }
  std::span<const DrawCall> current_frame() const { return {current_.data(), used_}; }
  // Off: calls are not recorded (frames still count); tests and `dump draws` want them on.
  void set_recording(bool on) { recording_ = on; }
  bool recording() const { return recording_; }
  nlohmann::json last_frame_json() const;
  int frames() const { return frames_; }
  int output_w() const { return out_w_; }
  int output_h() const { return out_h_; }
  FontMetrics& fonts() { return fonts_; }

  void begin_frame() override;
  void end_frame() override;
  void set_blend(Blend b) override { blend_ = b; }
  void set_layer(Layer l) override { layer_ = l; }
  void set_origin(double x, double y) override { ox_ = x, oy_ = y; }
  void sprite(int sprite, double frame, double x, double y, double xscale, double yscale,
              double angle, int color, double alpha) override;
  void sprite_part(int sprite, double frame, double left, double top, double w, double h, double x,
                   double y, double xscale, double yscale, int color, double alpha) override;
  void sprite_stretched(int sprite, double frame, double x, double y, double w, double h, int color,
                        double alpha) override;
  void picture(int picture, double x, double y, double xscale, double yscale, double angle,
               int color, double alpha) override;
  void picture_stretched(int picture, double x, double y, double w, double h, int color,
                         double alpha) override;
  void picture_tiled(int picture, double x, double y, int color, double alpha) override;
  void text(double x, double y, std::string_view text, const TextStyle& style) override;
  double text_width(std::string_view text, const TextStyle& style) override;
  double text_height(std::string_view text, const TextStyle& style) override;
  void rect(double x1, double y1, double x2, double y2, int color, double alpha,
            bool outline) override;
  void line(double x1, double y1, double x2, double y2, double width, int color,
            double alpha) override;
  void disc(double x, double y, double r, int center_color, int edge_color, double alpha,
            bool outline) override;
  void triangle(double x1, double y1, double x2, double y2, double x3, double y3, int color,
                double alpha, bool outline) override;
  void bar(double x1, double y1, double x2, double y2, double amount, int back_color, int min_color,
           int max_color, bool show_back, bool show_border) override;
  void grain(int sprite, double frame, double x, double y, double alpha) override;
  void shader_pass(int shader, const std::vector<std::pair<std::string, float>>& uniforms,
                   std::string_view sampler_name, int sampler_picture) override;
  void set_output_size(int w, int h) override { out_w_ = w, out_h_ = h; }

 private:
  // A new call with the operation, the blend mode and the position with the origin applied.
  DrawCall& add(std::string_view op, double x, double y);

  const Assets& assets_;
  FontMetrics fonts_;
  std::vector<DrawCall> current_, last_;  // records kept for reuse; the first used_ count
  size_t used_ = 0, last_used_ = 0;
  bool recording_ = true;
  Blend blend_ = Blend::Normal;
  Layer layer_ = Layer::World;
  double ox_ = 0, oy_ = 0;
  int frames_ = 0;
  int out_w_ = 0, out_h_ = 0;
};

}  // namespace gloam::platform
