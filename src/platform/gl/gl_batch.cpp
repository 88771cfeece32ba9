#include "platform/gl/gl_batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/gl/gl_program.h"
#include "platform/window.h"

namespace gloam::platform {
namespace {

// Frame pixels (y down) to clip space; frame row 0 lands in texture row 0, so every texture
// the renderer samples (frame, pictures, atlases) reads top-down the same way. Drawn straight
// into the window (u_flip -1) the frame's top goes to the window's top.
constexpr const char* VERTEX = R"(
in vec2 a_pos;
in vec2 a_uv;
in float a_layer;
in vec4 a_color;
uniform vec2 u_view;
uniform float u_flip;
out vec3 v_uv;
out vec4 v_color;
void main() {
  v_uv = vec3(a_uv, a_layer);
  v_color = a_color;
  vec2 p = a_pos / u_view * 2.0 - 1.0;
  gl_Position = vec4(p.x, p.y * u_flip, 0.0, 1.0);
}
)";

constexpr const char* FRAGMENT = R"(
#ifdef GLOAM_ES
precision mediump sampler2DArray;
#endif
in vec3 v_uv;
in vec4 v_color;
uniform sampler2DArray u_texture;
out vec4 frag_color;
void main() { frag_color = texture(u_texture, v_uv) * v_color; }
)";

std::uint8_t byte(double v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

}  // namespace

Rgba Rgba::of(int color, double alpha) {
  return lerp(color, color, 0, alpha);
}

Rgba Rgba::lerp(int from, int to, double t, double alpha) {
  double a = std::clamp(alpha, 0.0, 1.0);
  auto channel = [&](int shift) {
    double f = (from >> shift) & 255, g = (to >> shift) & 255;
    return byte((f + (g - f) * t) * a);
  };
  return {channel(0), channel(8), channel(16), byte(a * 255)};
}

bool Batch::init(bool gles, const std::string& program_cache) {
  program_ = build_cached_program(VERTEX, FRAGMENT, gles, "batch", program_cache);
  if (program_ == 0) return false;
  view_loc_ = glGetUniformLocation(program_, "u_view");
  flip_loc_ = glGetUniformLocation(program_, "u_flip");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(ATTRIB_POS);
  glVertexAttribPointer(ATTRIB_POS, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(ATTRIB_UV);
  glVertexAttribPointer(ATTRIB_UV, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(ATTRIB_LAYER);
  glVertexAttribPointer(ATTRIB_LAYER, 1, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, layer)));
  glEnableVertexAttribArray(ATTRIB_COLOR);
  glVertexAttribPointer(ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  for (Queue& q : queues_) {
    q.vertices.reserve(6 * 2048);
    q.runs.reserve(64);
  }
  return true;
}

void Batch::release() {
  if (program_ != 0) glDeleteProgram(program_);
  if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
  if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  program_ = vao_ = vbo_ = 0;
}

void Batch::set_texture(GLuint texture, int layer) {
  texture_ = texture;
  layer_no_ = static_cast<float>(layer);
}

void Batch::set_blend(Blend b) {
  blend_ = b;
}

void Batch::reset() {
  for (Queue& q : queues_) {
    q.vertices.clear();
    q.runs.clear();
    q.differs.clear();
  }
  layer_ = 0;
  grain_marked_ = false;
  blend_ = Blend::Normal;
}

// The queue's last run when it draws like the next vertices would, else a new one.
Batch::Run& Batch::run_for(int vertices) {
  Queue& q = queues_[layer_];
  const bool covers = layer_ == 0 && grain_marked_;
  if (!q.runs.empty()) {
    Run& last = q.runs.back();
    if (last.texture == texture_ && last.blend == blend_ && last.covers_grain == covers) {
      last.count += vertices;
      return last;
    }
  }
  q.runs.push_back({texture_, blend_, covers, static_cast<int>(q.vertices.size()), vertices});
  return q.runs.back();
}

// A triangle whose corners are all fully transparent changes no pixel in any blend mode: the
// colours are premultiplied, so it adds, subtracts and takes the maximum of nothing.
void Batch::triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  if (a.a == 0 && b.a == 0 && c.a == 0) return;
  run_for(3);
  std::vector<Vertex>& v = queues_[layer_].vertices;
  for (const Vertex* p : {&a, &b, &c}) {
    v.push_back(*p);
    v.back().layer = layer_no_;
  }
  queues_[layer_].differs.emplace_back();
}

void Batch::quad(const Point (&p)[4], float u0, float v0, float u1, float v1, Rgba c) {
  quad(p, u0, v0, u1, v1, c, Differs{});
}

void Batch::quad(const Point (&p)[4], float u0, float v0, float u1, float v1, Rgba c,
                 const Differs& differs) {
  if (c.a == 0) return;
  auto vx = [&](int i, float u, float v) {
    return Vertex{static_cast<float>(p[i].x), static_cast<float>(p[i].y), u, v, layer_no_,
                  c.r, c.g, c.b, c.a};
  };
  Vertex tl = vx(0, u0, v0), tr = vx(1, u1, v0), br = vx(2, u1, v1), bl = vx(3, u0, v1);
  run_for(6);
  std::vector<Vertex>& v = queues_[layer_].vertices;
  v.insert(v.end(), {tl, tr, br, tl, br, bl});
  queues_[layer_].differs.insert(queues_[layer_].differs.end(), {differs, differs});
}

// Textures hold premultiplied colour, so "normal" is ONE / ONE_MINUS_SRC_ALPHA. The frame
// surface's alpha is the share of the film grain that still shows: drawing before the grain
// leaves it alone, normal drawing over the grain covers it like it covers colour. Light added,
// taken at its maximum or subtracted leaves the grain under it.
void Batch::apply_blend(Blend b, bool covers_grain) const {
  glEnable(GL_BLEND);
  const GLenum alpha_dst = covers_grain ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE;
  switch (b) {
    case Blend::Normal:
      glBlendEquation(GL_FUNC_ADD);
      glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, alpha_dst);
      break;
    case Blend::Add:
      glBlendEquation(GL_FUNC_ADD);
      glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
      break;
    case Blend::Max:  // factors are ignored by GL_MAX; premultiplied texels make it work
      glBlendEquationSeparate(GL_MAX, GL_FUNC_ADD);
      glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
      break;
    case Blend::Subtract:
      glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
      glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

namespace {

// The run each triangle of a queue belongs to.
template <class Runs>
void runs_by_triangle(const Runs& runs, std::vector<int>& out) {
  out.clear();
  for (size_t r = 0; r < runs.size(); ++r) out.insert(out.end(), runs[r].count / 3, static_cast<int>(r));
}

}  // namespace

bool Batch::world_covers_grain() const {
  if (!shown_valid_) return true;
  for (const Run& run : shown_.runs)
    if (run.covers_grain && run.blend == Blend::Normal) return true;
  return false;
}

bool Batch::grain_covers(std::vector<std::array<int, 4>>& out, size_t most) const {
  out.clear();
  if (!shown_valid_) return false;
  using Box = std::array<int, 4>;
  // Boxes a few pixels apart are one: a line of text, the quads of a frame.
  constexpr int NEAR = 16;
  auto touching = [](const Box& a, const Box& b) {
    return a[0] <= b[2] + NEAR && b[0] <= a[2] + NEAR && a[1] <= b[3] + NEAR && b[1] <= a[3] + NEAR;
  };
  auto joined = [](const Box& a, const Box& b) {
    return Box{std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[2], b[2]),
               std::max(a[3], b[3])};
  };
  auto area = [](const Box& b) { return static_cast<long long>(b[2] - b[0]) * (b[3] - b[1]); };
  for (const Run& run : shown_.runs) {
    if (!run.covers_grain || run.blend != Blend::Normal) continue;
    for (int i = run.first; i + 2 < run.first + run.count; i += 3) {
      float x0 = shown_.vertices[static_cast<size_t>(i)].x, x1 = x0;
      float y0 = shown_.vertices[static_cast<size_t>(i)].y, y1 = y0;
      for (int k = 1; k < 3; ++k) {
        const Vertex& v = shown_.vertices[static_cast<size_t>(i + k)];
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
      }
      if (!(x1 > 0 && y1 > 0 && x0 < VIEW_W && y0 < VIEW_H)) continue;  // off the frame, or NaN
      const Box b{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                  static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1))};
      if (!out.empty() && touching(out.back(), b))
        out.back() = joined(out.back(), b);
      else
        out.push_back(b);
      if (out.size() > 256) return false;
    }
  }
  // The fewest boxes that grow least when two become one.
  while (out.size() > most) {
    size_t best_i = 0, best_j = 1;
    long long best = -1;
    for (size_t i = 0; i < out.size(); ++i)
      for (size_t j = i + 1; j < out.size(); ++j) {
        const long long grow = area(joined(out[i], out[j])) - area(out[i]) - area(out[j]);
        if (best < 0 || grow < best) best = grow, best_i = i, best_j = j;
      }
    out[best_i] = joined(out[best_i], out[best_j]);
    out.erase(out.begin() + static_cast<long>(best_j));
  }
  return true;
}

// Triangles are compared with their run's texture and blend and walked in step through both
// lists. Where they differ, either the new list has triangles put in (or the old had some taken
// out) at that point — what follows lines up again — or a triangle was drawn differently in its
// place (another sprite frame, a glyph changed). The triangles that do not line up are the
// changed ones; every pixel outside their boxes is covered by the same triangles in the same
// order as before.
bool Batch::world_changes(unsigned generation, std::vector<Area>& out, size_t most) {
  out.clear();
  const Queue& now = queues_[0];
  if (!shown_valid_ || generation != shown_generation_) return false;
  runs_by_triangle(shown_.runs, run_of_[0]);
  runs_by_triangle(now.runs, run_of_[1]);
  const size_t n_old = run_of_[0].size(), n_new = run_of_[1].size();
  auto same = [&](size_t i_old, size_t i_new) {
    const Run& a = shown_.runs[static_cast<size_t>(run_of_[0][i_old])];
    const Run& b = now.runs[static_cast<size_t>(run_of_[1][i_new])];
    if (a.texture != b.texture || a.blend != b.blend || a.covers_grain != b.covers_grain)
      return false;
    return std::memcmp(&shown_.vertices[i_old * 3], &now.vertices[i_new * 3], 3 * sizeof(Vertex)) == 0;
  };
  size_t head = 0;
  while (head < n_old && head < n_new && same(head, head)) ++head;
  size_t tail = 0;
  while (tail < n_old - head && tail < n_new - head && same(n_old - 1 - tail, n_new - 1 - tail))
    ++tail;
  const size_t end_old = n_old - tail, end_new = n_new - tail;
  // Whether old from `i` and new from `j` (as many left in each) line up for the next few.
  auto line_up = [&](size_t i, size_t j) {
    constexpr size_t AHEAD = 8;
    for (size_t k = 0; k < AHEAD && i + k < end_old; ++k)
      if (!same(i + k, j + k)) return false;
    return true;
  };
  using Box = std::array<double, 4>;  // left, top, right, bottom
  std::vector<Box>& boxes = change_boxes_;
  boxes.clear();
  constexpr double NEAR = 16;  // the glyphs of a line, the two triangles of a quad: one box
  bool too_many = false;
  auto add_box = [&](const Box& b) {
    for (Box& o : boxes)
      if (o[0] <= b[2] + NEAR && b[0] <= o[2] + NEAR && o[1] <= b[3] + NEAR && b[1] <= o[3] + NEAR) {
        o = {std::min(o[0], b[0]), std::min(o[1], b[1]), std::max(o[2], b[2]), std::max(o[3], b[3])};
        return;
      }
    boxes.push_back(b);
    if (boxes.size() > 64) too_many = true;
  };
  // The same triangle of a strip's quad, in the same place and colour, drawn with another frame
  // of the strip: it changes only where either frame differs from the strip's first.
  auto another_frame = [&](size_t i_old, size_t i_new) {
    const Differs& a = shown_.differs[i_old];
    const Differs& b = now.differs[i_new];
    if (a.strip < 0 || a.strip != b.strip) return false;
    const Run& ra = shown_.runs[static_cast<size_t>(run_of_[0][i_old])];
    const Run& rb = now.runs[static_cast<size_t>(run_of_[1][i_new])];
    if (ra.texture != rb.texture || ra.blend != rb.blend || ra.covers_grain != rb.covers_grain)
      return false;
    for (size_t k = 0; k < 3; ++k) {
      const Vertex& p = shown_.vertices[i_old * 3 + k];
      const Vertex& q = now.vertices[i_new * 3 + k];
      if (p.x != q.x || p.y != q.y || p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a)
        return false;
    }
    return true;
  };
  auto add = [&](const std::vector<Vertex>& v, size_t tri) {
    Box b{v[tri * 3].x, v[tri * 3].y, v[tri * 3].x, v[tri * 3].y};
    for (size_t k = 1; k < 3; ++k) {
      const Vertex& p = v[tri * 3 + k];
      b[0] = std::min(b[0], static_cast<double>(p.x)), b[2] = std::max(b[2], static_cast<double>(p.x));
      b[1] = std::min(b[1], static_cast<double>(p.y)), b[3] = std::max(b[3], static_cast<double>(p.y));
    }
    if (!(b[2] > 0 && b[3] > 0 && b[0] < VIEW_W && b[1] < VIEW_H)) {
      // Off the frame, or not a number: a NaN corner could be anywhere.
      if (std::isnan(b[0] + b[1] + b[2] + b[3])) too_many = true;
      return;
    }
    add_box(b);
  };
  // Where a strip's frame differs from its first (nothing: the same).
  auto add_differs = [&](const Differs& d) {
    const Box b{d.box[0], d.box[1], d.box[2], d.box[3]};
    if (b[2] > b[0] && b[3] > b[1] && b[2] > 0 && b[3] > 0 && b[0] < VIEW_W && b[1] < VIEW_H)
      add_box(b);
  };
  size_t i = head, j = head;
  while ((i < end_old || j < end_new) && !too_many) {
    if (i < end_old && j < end_new && same(i, j)) {
      ++i, ++j;
      continue;
    }
    const size_t left_old = end_old - i, left_new = end_new - j;
    if (left_new > left_old && line_up(i, j + (left_new - left_old))) {
      for (const size_t to = j + (left_new - left_old); j < to; ++j) add(now.vertices, j);
      continue;
    }
    if (left_old > left_new && line_up(i + (left_old - left_new), j)) {
      for (const size_t to = i + (left_old - left_new); i < to; ++i) add(shown_.vertices, i);
      continue;
    }
    if (i < end_old && j < end_new && another_frame(i, j)) {
      add_differs(shown_.differs[i]);
      add_differs(now.differs[j]);
      ++i, ++j;
      continue;
    }
    if (i < end_old) add(shown_.vertices, i++);
    if (j < end_new) add(now.vertices, j++);
  }
  if (too_many) return false;
  // Two boxes become one (the pair that grows least first) while there are too many, or while
  // the pixels drawn again in the join cost less than another round of draw calls would.
  constexpr double JOIN_FREE = 128 * 128;
  auto area = [](const Box& b) { return (b[2] - b[0]) * (b[3] - b[1]); };
  auto joined = [](const Box& a, const Box& b) {
    return Box{std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[2], b[2]), std::max(a[3], b[3])};
  };
  while (boxes.size() > 1) {
    size_t best_i = 0, best_j = 1;
    double best = -1;
    for (size_t a = 0; a < boxes.size(); ++a)
      for (size_t c = a + 1; c < boxes.size(); ++c) {
        const double grow = area(joined(boxes[a], boxes[c])) - area(boxes[a]) - area(boxes[c]);
        if (best < 0 || grow < best) best = grow, best_i = a, best_j = c;
      }
    if (boxes.size() <= std::max<size_t>(most, 1) && best >= JOIN_FREE) break;
    boxes[best_i] = joined(boxes[best_i], boxes[best_j]);
    boxes.erase(boxes.begin() + static_cast<long>(best_j));
  }
  for (const Box& b : boxes) {
    // Whole pixels around the box, one more on each side for the rasteriser's rounding.
    const int x0 = std::max(0, static_cast<int>(std::floor(b[0])) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(b[1])) - 1);
    const int x1 = std::min(VIEW_W, static_cast<int>(std::ceil(b[2])) + 1);
    const int y1 = std::min(VIEW_H, static_cast<int>(std::ceil(b[3])) + 1);
    if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  return true;
}

void Batch::relayer(Layer l, int from, int to) {
  Queue& q = queues_[l == Layer::Interface ? 1 : 0];
  for (const Run& run : q.runs) {
    if (run.texture != 0) continue;
    for (int i = run.first; i < run.first + run.count; ++i) {
      Vertex& v = q.vertices[static_cast<size_t>(i)];
      if (v.layer == static_cast<float>(from)) v.layer = static_cast<float>(to);
    }
  }
}

bool Batch::samples_pages(Layer l, int from) const {
  const Queue& q = queues_[l == Layer::Interface ? 1 : 0];
  return std::any_of(q.runs.begin(), q.runs.end(), [&](const Run& run) {
    return run.texture == 0 && run.first + run.count > from;
  });
}

void Batch::drop_world() {
  queues_[0].vertices.clear();
  queues_[0].runs.clear();
  queues_[0].differs.clear();
  shown_valid_ = false;
}

void Batch::upload(const Queue& q) const {
  glUseProgram(program_);
  glUniform2f(view_loc_, static_cast<float>(VIEW_W), static_cast<float>(VIEW_H));
  glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  auto bytes = static_cast<GLsizeiptr>(q.vertices.size() * sizeof(Vertex));
  glBufferData(GL_ARRAY_BUFFER, bytes, q.vertices.data(), GL_STREAM_DRAW);
}

void Batch::issue(const Queue& q, int from, const Area* box, bool opaque) {
  if (opaque) glDisable(GL_BLEND);
  GLuint bound = ~0u;
  int mode = -1;
  for (const Run& run : q.runs) {
    if (run.first + run.count <= from) continue;
    int first = std::max(run.first, from), end = run.first + run.count;
    if (box != nullptr) {
      // Inside a box only the triangles from the run's first to its last one there are drawn;
      // a run with none there is not drawn at all.
      auto inside = [&](int i) {
        float x0 = q.vertices[static_cast<size_t>(i)].x, x1 = x0;
        float y0 = q.vertices[static_cast<size_t>(i)].y, y1 = y0;
        for (int k = 1; k < 3; ++k) {
          const Vertex& v = q.vertices[static_cast<size_t>(i + k)];
          x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
        // A corner that is not a number may put the triangle anywhere: it is kept.
        if (std::isnan(x0 + x1 + y0 + y1)) return true;
        return x1 >= box->x && x0 <= box->x + box->w && y1 >= box->y && y0 <= box->y + box->h;
      };
      while (first < end && !inside(first)) first += 3;
      while (end > first && !inside(end - 3)) end -= 3;
      if (first >= end) continue;
    }
    const GLuint t = run.texture != 0 ? run.texture : pages_ != nullptr ? pages_->texture() : 0;
    if (t != bound) glBindTexture(GL_TEXTURE_2D_ARRAY, bound = t);
    const int m = static_cast<int>(run.blend) * 2 + (run.covers_grain ? 1 : 0);
    if (m != mode && !opaque) apply_blend(run.blend, run.covers_grain), mode = m;
    glDrawArrays(GL_TRIANGLES, first, end - first);
    ++draws_;
  }
}

void Batch::finish(Queue& q, bool world) {
  if (world) {
    std::swap(shown_, q);
    shown_valid_ = true;
    shown_generation_ = pages_ != nullptr ? pages_->generation() : 0;
  }
  q.vertices.clear();
  q.runs.clear();
  q.differs.clear();
}

void Batch::draw(Layer l, Target target, int from, bool opaque) {
  Queue& q = queues_[l == Layer::Interface ? 1 : 0];
  if (!q.runs.empty() && from < static_cast<int>(q.vertices.size())) {
    upload(q);
    glUniform1f(flip_loc_, target == Target::Window ? -1.0f : 1.0f);
    issue(q, from, nullptr, opaque);
  }
  finish(q, l == Layer::World);
}

// Each box is cleared and drawn before the next, so where two overlap the pixels are drawn once
// over black, as in a whole frame.
void Batch::draw_world_in(const std::vector<Area>& boxes) {
  Queue& q = queues_[0];
  if (!boxes.empty()) {
    if (!q.runs.empty()) {
      upload(q);
      glUniform1f(flip_loc_, 1.0f);
    }
    glEnable(GL_SCISSOR_TEST);
    for (const Area& a : boxes) {
      glScissor(a.x, a.y, a.w, a.h);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      if (!q.runs.empty()) issue(q, 0, &a);
    }
    glDisable(GL_SCISSOR_TEST);
  }
  finish(q, true);
}

}  // namespace gloam::platform
