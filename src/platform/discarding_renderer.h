// Renderers that draw nothing. The steps of a frame that are never shown still run their whole
// draw phase through a DiscardingRenderer, so that what the draw handlers do besides drawing (the
// hit tests of the inventory, the menus and the HUD) happens in every step, shown or not.
#pragma once

#include "platform/renderer.h"

namespace gloam::platform {

// Every drawing call does nothing; how text measures is left to the renderer built on it.
class DrawNothingRenderer : public Renderer {
 public:
  void begin_frame() override {}
  void end_frame() override {}
  void set_blend(Blend) override {}
  void set_origin(double, double) override {}
  void sprite(int, double, double, double, double, double, double, int, double) override {}
  void sprite_part(int, double, double, double, double, double, double, double, double, double,
                   int, double) override {}
  void sprite_stretched(int, double, double, double, double, double, int, double) override {}
  void picture(int, double, double, double, double, double, int, double) override {}
  void picture_stretched(int, double, double, double, double, int, double) override {}
  void picture_tiled(int, double, double, int, double) override {}
  void text(double, double, std::string_view, const TextStyle&) override {}
  void rect(double, double, double, double, int, double, bool) override {}
  void line(double, double, double, double, double, int, double) override {}
  void disc(double, double, double, int, int, double, bool) override {}
  void triangle(double, double, double, double, double, double, int, double, bool) override {}
  void bar(double, double, double, double, double, int, int, int, bool, bool) override {}
  void shader_pass(int, const std::vector<std::pair<std::string, float>>&, std::string_view,
                   int) override {}
  void set_output_size(int, int) override {}
};

// Draws nothing and answers text metrics from another renderer.
class DiscardingRenderer : public DrawNothingRenderer {
 public:
  // `metrics` measures text (the fonts of the renderer that does draw); not owned.
  explicit DiscardingRenderer(Renderer& metrics) : metrics_(metrics) {}

  double text_width(std::string_view text, const TextStyle& style) override {
    return metrics_.text_width(text, style);
  }
  double text_height(std::string_view text, const TextStyle& style) override {
    return metrics_.text_height(text, style);
  }
  void set_output_size(int w, int h) override { metrics_.set_output_size(w, h); }

 private:
  Renderer& metrics_;
};

}  // namespace gloam::platform
