// The sprite batch: every textured or coloured triangle of a frame goes through one vertex
// buffer, drawn when the texture, the blend mode or the target changes.
#pragma once

#include "platform/gl/gl_api.h"

#include <cstdint>
#include <vector>

#include "platform/renderer.h"

namespace gloam::platform {

struct Vertex {
  float x, y, u, v;
  std::uint8_t r, g, b, a;  // premultiplied by alpha
};

// A colour as the batch needs it: 24-bit red-low colour and alpha, premultiplied.
struct Rgba {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  static Rgba of(int color, double alpha);
  static Rgba lerp(int from, int to, double t, double alpha);  // colour blend, for gradients
};

struct Point {
  double x, y;
};

class Batch {
 public:
  bool init(bool gles);  // false when the program cannot be built (logged)
  void release();

  // Texture 0 means the built-in white texel: untextured shapes.
  void set_texture(GLuint texture);
  void set_blend(Blend b);
  Blend blend() const { return blend_; }

  void triangle(const Vertex& a, const Vertex& b, const Vertex& c);
  // A quad from four corners (top-left, top-right, bottom-right, bottom-left) with texture
  // coordinates u0..u1, v0..v1.
  void quad(const Point (&p)[4], float u0, float v0, float u1, float v1, Rgba c);
  void flush();                         // draws what is queued into the bound framebuffer
  int draws() const { return draws_; }  // draw calls since init, for the benchmark

 private:
  void apply_blend() const;

  GLuint program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
  GLint view_loc_ = -1;
  GLuint texture_ = 0;
  Blend blend_ = Blend::Normal;
  std::vector<Vertex> vertices_;
  int draws_ = 0;
};

}  // namespace gloam::platform
