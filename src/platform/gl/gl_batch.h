// The sprite batch: every textured or coloured triangle of a frame is queued here, per layer, and
// drawn at the end of the frame with one buffer upload per layer and one draw call per run of
// triangles that share a blend mode and an array texture. Nearly everything samples the shared
// texture pages (each vertex names its page layer), so a run ends only where the blend mode does.
#pragma once

#include "platform/gl/gl_api.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/gl_pages.h"
#include "platform/renderer.h"

namespace gloam::platform {

struct Vertex {
  float x, y, u, v;
  float layer;              // the layer of the array texture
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
  // A box of frame pixels (x, y, w, h, top-down).
  struct Area {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
  };
  // False when the program cannot be built (logged). `program_cache`: the file that keeps the
  // built program between starts (build_cached_program); empty, compiled each time.
  bool init(bool gles, const std::string& program_cache = {});
  void release();

  // Where the next triangles sample: an array texture of its own (0: the shared pages, whose
  // name is asked for when the frame is drawn, as the pages may grow meanwhile) and its layer.
  // Untextured shapes sample texture coordinate (0, 0) of layer 0 of the pages, which is white.
  void set_texture(GLuint texture, int layer);
  void set_white() { set_texture(0, 0); }
  void set_pages(const TexturePages* pages) { pages_ = pages; }
  void set_blend(Blend b);
  Blend blend() const { return blend_; }
  void set_layer(Layer l) { layer_ = l == Layer::Interface ? 1 : 0; }
  Layer layer() const { return layer_ == 1 ? Layer::Interface : Layer::World; }
  // From here on the world's normal drawing also covers the film grain: the frame surface's
  // alpha keeps how much of the grain still shows.
  void mark_grain() { grain_marked_ = true; }
  bool grain_marked() const { return grain_marked_; }

  // Where a quad of one frame of a sprite strip can differ from the same quad drawn with another
  // frame of that strip: `strip` names the strip (-1: not a strip's frame), `box` (left, top,
  // right, bottom, frame pixels) holds every pixel in which this frame differs from the strip's
  // first one (empty when they are the same). Two frames of a talking character differ only
  // around the mouth, so a pose change repaints that box, not the whole figure.
  struct Differs {
    int strip = -1;
    std::array<float, 4> box = {0, 0, 0, 0};
  };
  void triangle(const Vertex& a, const Vertex& b, const Vertex& c);
  // A quad from four corners (top-left, top-right, bottom-right, bottom-left) with texture
  // coordinates u0..u1, v0..v1.
  void quad(const Point (&p)[4], float u0, float v0, float u1, float v1, Rgba c);
  void quad(const Point (&p)[4], float u0, float v0, float u1, float v1, Rgba c,
            const Differs& differs);
  // Draws what a layer has queued into the bound framebuffer and empties it. The world's queue
  // is kept as what the frame surface now shows.
  // `from`: the first vertex to draw (what lies under a cover that hides it is left out).
  // `opaque`: every pixel drawn is opaque and replaces what was there, so blending is left off
  // (the same pixels, for less work in a software GL).
  void draw(Layer l, Target target, int from = 0, bool opaque = false);
  // Draws the queued world into the bound frame surface only inside `boxes`, each cleared to
  // black first, and keeps it as what the surface shows, as draw() does.
  void draw_world_in(const std::vector<Area>& boxes);
  // The queued triangles of a layer that sample layer `from` of the pages sample layer `to`.
  void relayer(Layer l, int from, int to);
  // Forgets the world's queue undrawn: the frame surface no longer shows the last world.
  void drop_world();
  // True when a triangle of the layer queued from vertex `from` on samples the shared pages.
  bool samples_pages(Layer l, int from) const;
  // Vertices queued in a layer so far (where the next quad begins).
  int vertices(Layer l) const {
    return static_cast<int>(queues_[l == Layer::Interface ? 1 : 0].vertices.size());
  }

  // The parts of the frame surface the queued world changes, against what it shows now: up to
  // `most` boxes outside which every pixel is covered by the same triangles in the same order as
  // before. A character's next frame and a letter typed on a line are two small boxes, not one
  // that spans the view between them. No box: nothing differs. False (and no box) when
  // everything differs: the surface shows nothing yet or an image the world samples may have
  // moved (the pages' generation changed).
  bool world_changes(unsigned generation, std::vector<Area>& out, size_t most);
  // The frame surface no longer shows the last world drawn (it was not drawn, or not whole).
  void forget_world() { shown_valid_ = false; }
  // Something the frame surface shows was drawn over the film grain, so the grain no longer
  // shows in full everywhere (also true when what the surface shows is not known).
  bool world_covers_grain() const;
  // Up to `most` boxes of frame pixels (left, top, right, bottom) holding every triangle the frame
  // surface shows over the grain; false when that is not known.
  bool grain_covers(std::vector<std::array<int, 4>>& out, size_t most) const;
  // Forgets what is queued and starts a frame in the world layer.
  void reset();
  int draws() const { return draws_; }  // draw calls since init, for the benchmark
  // Runs queued in a layer now: each is one draw call.
  int runs(Layer l) const { return static_cast<int>(queues_[l == Layer::Interface ? 1 : 0].runs.size()); }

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
    std::vector<Differs> differs;  // one for each triangle
  };
  Run& run_for(int vertices);
  void apply_blend(Blend b, bool covers_grain) const;
  // Uploads a layer's vertices and issues its runs from vertex `from` on.
  void upload(const Queue& q) const;
  // `box`: only the triangles that may reach it.
  void issue(const Queue& q, int from, const Area* box = nullptr, bool opaque = false);
  // Done drawing a layer: the world's queue becomes what the surface shows.
  void finish(Queue& q, bool world);

  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint view_loc_ = -1, flip_loc_ = -1;
  const TexturePages* pages_ = nullptr;
  GLuint texture_ = 0;
  float layer_no_ = 0;
  Blend blend_ = Blend::Normal;
  int layer_ = 0;
  bool grain_marked_ = false;
  Queue queues_[2];
  Queue shown_;  // the world the frame surface shows
  bool shown_valid_ = false;
  unsigned shown_generation_ = 0;
  std::vector<int> run_of_[2];  // scratch: the run of each triangle, for comparing
  std::vector<std::array<double, 4>> change_boxes_;  // scratch: the changed boxes
  int draws_ = 0;
};

}  // namespace gloam::platform
