// The sprite batch: every textured or coloured triangle of a frame is queued here, per layer, and
// drawn at the end of the frame with one buffer upload per layer and one draw call per run of
// triangles that share a texture and a blend mode.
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

// Which way up the target of a draw is: the frame surfaces keep the frame's top in row 0, the
// window keeps it in its last row.
enum class Target { Surface, Window };

class Batch {
 public:
  bool init(bool gles);  // false when the program cannot be built (logged)
  void release();

  // Texture 0 means white: untextured shapes. They sample texture coordinate (0, 0), which is
  // white on the built-in texel and on a shared texture given here (an atlas page), so shapes
  // and what that texture holds draw in one run.
  void set_texture(GLuint texture);
  void set_white(GLuint texture) { shared_white_ = texture; }
  void set_blend(Blend b);
  Blend blend() const { return blend_; }
  void set_layer(Layer l) { layer_ = l == Layer::Interface ? 1 : 0; }
  Layer layer() const { return layer_ == 1 ? Layer::Interface : Layer::World; }
  // From here on the world's normal drawing also covers the film grain: the frame surface's
  // alpha keeps how much of the grain still shows.
  void mark_grain() { grain_marked_ = true; }
  bool grain_marked() const { return grain_marked_; }

  void triangle(const Vertex& a, const Vertex& b, const Vertex& c);
  // A quad from four corners (top-left, top-right, bottom-right, bottom-left) with texture
  // coordinates u0..u1, v0..v1.
  void quad(const Point (&p)[4], float u0, float v0, float u1, float v1, Rgba c);
  // Draws what a layer has queued into the bound framebuffer and empties it.
  void draw(Layer l, Target target);
  // Forgets what is queued and starts a frame in the world layer.
  void reset();
  int draws() const { return draws_; }  // draw calls since init, for the benchmark

 private:
  struct Run {
    GLuint texture;
    Blend blend;
    bool covers_grain;
    int first, count;
  };
  struct Queue {
    std::vector<Vertex> vertices;
    std::vector<Run> runs;
  };
  Run& run_for(int vertices);
  void apply_blend(Blend b, bool covers_grain) const;

  GLuint program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
  GLint view_loc_ = -1, flip_loc_ = -1;
  GLuint texture_ = 0, shared_white_ = 0;
  Blend blend_ = Blend::Normal;
  int layer_ = 0;
  bool grain_marked_ = false;
  Queue queues_[2];
  int draws_ = 0;
};

}  // namespace gloam::platform
