#include "platform/gl/gl_post.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "platform/gl/gl_program.h"
#include "platform/log.h"
#include "platform/window.h"

namespace gloam::platform {
namespace {

constexpr const char* PASS_VERTEX = R"(
in vec2 a_pos;
in vec2 a_uv;
out vec2 v_uv;
void main() {
  v_uv = a_uv;
  gl_Position = vec4(a_pos, 0.0, 1.0);
}
)";

constexpr const char* COPY_FRAGMENT = R"(
in vec2 v_uv;
uniform sampler2D u_frame;
out vec4 frag_color;
void main() { frag_color = vec4(texture(u_frame, v_uv).rgb, 1.0); }
)";

// A texture as it is: the frame, for a frame whose alpha is 1 everywhere (nothing covered its
// grain), or a grain tile already at the grain's strength, blended over it.
constexpr const char* PLAIN_FRAGMENT = R"(
in vec2 v_uv;
uniform sampler2D u_frame;
out vec4 frag_color;
void main() { frag_color = texture(u_frame, v_uv); }
)";

// The texels around a grain tile's copy: the border the texture pages keep around each image.
constexpr int TILE_BORDER = 1;

// The grain hash of the final pass's shader, for the cell (cx, cy) counted from -1024.
unsigned grain_hash(int cx, int cy) {
  unsigned h = static_cast<unsigned>(cx) * 0x8da6b343u ^ static_cast<unsigned>(cy) * 0xd8163841u;
  h ^= h >> 13;
  h *= 0x85ebca6bu;
  h ^= h >> 16;
  return h;
}

// One side of a grain tile on screen, cut where its shifted texels wrap: up to two spans, each
// with the tile texture coordinate (in texels) at its two ends.
struct Span {
  double from, to, t_from, t_to;
};

int tile_spans(double start, double size, double shift, bool mirrored, Span (&out)[2]) {
  const double cut = start + (size - shift);
  Span a{start, cut, shift, size}, b{cut, start + size, 0, shift};
  int n = 0;
  for (Span s : {a, b}) {
    if (s.to <= s.from) continue;
    if (mirrored) s.t_from = size - s.t_from, s.t_to = size - s.t_to;
    out[n++] = s;
  }
  return n;
}

// A span clipped to [0, limit], its texture coordinate following.
bool clip_span(Span& s, double limit) {
  const double from = std::max(s.from, 0.0), to = std::min(s.to, limit);
  if (to <= from) return false;
  const double slope = (s.t_to - s.t_from) / (s.to - s.from);
  s.t_from += (from - s.from) * slope;
  s.t_to -= (s.to - to) * slope;
  s.from = from, s.to = to;
  return true;
}

// The head of every final pass: the frame, and the film grain laid over it. The grain strip's
// frame is tiled from the tile origin, each tile shifted and mirrored by a hash of its place, so
// the grain has no period a player could see; the frame's alpha is the share of the grain that
// was not covered afterwards.
constexpr const char* FINAL_HEAD = R"(
#ifdef GLOAM_ES
precision mediump sampler2DArray;
#endif
in vec2 v_uv;
uniform sampler2D u_frame;
uniform sampler2DArray u_grain;
uniform vec4 u_grain_rect;  // the frame's left column, top row, width and height, in texels
uniform vec3 u_grain_at;    // the tile origin in frame pixels, and the grain's strength
uniform float u_grain_layer;
out vec4 frag_color;

uint grain_hash(ivec2 cell) {
  uint h = uint(cell.x) * 0x8da6b343u ^ uint(cell.y) * 0xd8163841u;
  h ^= h >> 13;
  h *= 0x85ebca6bu;
  h ^= h >> 16;
  return h;
}

vec3 film_grain(vec3 c, float weight, vec2 uv) {
  float k = u_grain_at.z * weight;
  if (k <= 0.0) return c;
  vec2 size = u_grain_rect.zw;
  vec2 q = uv * vec2(1920.0, 1080.0) - u_grain_at.xy;
  vec2 cell = floor(q / size);
  vec2 local = q - cell * size;
  uint h = grain_hash(ivec2(cell) + 1024);  // cells from -1 up: kept positive for the hash
  vec2 shift = vec2(float(h & 1023u), float((h >> 10) & 1023u)) / 1024.0 * size;
  local = mod(local + shift, size);
  if ((h & 0x100000u) != 0u) local.x = size.x - local.x;
  if ((h & 0x200000u) != 0u) local.y = size.y - local.y;
  vec2 texels = vec2(textureSize(u_grain, 0).xy);
  vec4 n = texture(u_grain, vec3((u_grain_rect.xy + local) / texels, u_grain_layer));
  return n.rgb * k + c * (1.0 - n.a * k);
}
)";

using Rect = std::array<double, 4>;  // left, top, right, bottom

// What is left of a rectangle with a box taken out: up to four rectangles.
void cut_out(const Rect& r, const Rect& box, std::vector<Rect>& out) {
  if (box[0] >= r[2] || box[2] <= r[0] || box[1] >= r[3] || box[3] <= r[1]) {
    out.push_back(r);
    return;
  }
  if (box[1] > r[1]) out.push_back({r[0], r[1], r[2], box[1]});
  if (box[3] < r[3]) out.push_back({r[0], box[3], r[2], r[3]});
  const double top = std::max(r[1], box[1]), bottom = std::min(r[3], box[3]);
  if (box[0] > r[0]) out.push_back({r[0], top, box[0], bottom});
  if (box[2] < r[2]) out.push_back({box[2], top, r[2], bottom});
}

std::vector<Rect> without(const Rect& r, const std::vector<Rect>& holes) {
  std::vector<Rect> parts = {r}, next;
  for (const Rect& h : holes) {
    next.clear();
    for (const Rect& p : parts) cut_out(p, h, next);
    parts.swap(next);
  }
  return parts;
}

// Names are pasted into generated GLSL and its #define lines, so only plain identifiers may pass;
// an empty name gives false, which is how a pass without a sampler is skipped. The casts are
// needed because isalpha and isalnum are undefined for negative char values.
bool is_identifier(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char ch : s)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_')) return false;
  return true;
}

// A uniform u_amount of pass 1 becomes pass1_u_amount. final_pass looks locations up through this
// same function, so the two uses have to agree.
std::string renamed(int i, const std::string& name) {
  return "pass" + std::to_string(i) + "_" + name;
}

// The names a pass is given values for: its float uniforms and its sampler.
std::vector<std::string> pass_names(const PassRequest& p) {
  std::vector<std::string> names;
  for (const auto& [name, value] : p.uniforms)
    if (is_identifier(name)) names.push_back(name);
  if (is_identifier(p.sampler_name)) names.push_back(p.sampler_name);
  return names;
}

// `exact`: the pass covers a 1920 × 1080 target, one frame texel to a pixel, so the frame's texel
// is fetched as it is instead of filtered (the same colour, at a fraction of the cost).
// The passes' sources, each with its names renamed for it.
std::string chained_passes(const std::vector<const PassRequest*>& passes) {
  std::string s = FINAL_HEAD;
  for (size_t i = 0; i < passes.size(); ++i) {
    const int n = static_cast<int>(i);
    std::vector<std::string> names = pass_names(*passes[i]);
    names.push_back("pass_color");
    names.push_back("pass_factor");
    for (const std::string& name : names) s += "#define " + name + " " + renamed(n, name) + "\n";
    s += "#line 1\n" + passes[i]->source + "\n";
    for (const std::string& name : names) s += "#undef " + name + "\n";
  }
  return s;
}

std::string chain_source(const std::vector<const PassRequest*>& passes, bool exact) {
  std::string s = chained_passes(passes);
  s += "void main() {\n";
  s += exact ? "  vec4 f = texelFetch(u_frame, ivec2(v_uv * vec2(1920.0, 1080.0)), 0);\n"
             : "  vec4 f = texture(u_frame, v_uv);\n";
  s += "  vec3 c = film_grain(f.rgb, f.a, v_uv);\n";
  for (size_t i = 0; i < passes.size(); ++i)
    s += "  c = " + renamed(static_cast<int>(i), "pass_color") + "(c, v_uv);\n";
  s += "  frag_color = vec4(clamp(c, 0.0, 1.0), 1.0);\n}\n";
  return s;
}

// The product of the passes' factors at every pixel of the frame.
std::string factor_source(const std::vector<const PassRequest*>& passes) {
  std::string s = chained_passes(passes);
  s += "void main() {\n  vec3 m = vec3(1.0);\n";
  for (size_t i = 0; i < passes.size(); ++i)
    s += "  m *= " + renamed(static_cast<int>(i), "pass_factor") + "(v_uv);\n";
  s += "  frag_color = vec4(clamp(m, 0.0, 1.0), 1.0);\n}\n";
  return s;
}

// True when the pass says its colour is the frame's times a factor of the place.
bool has_factor(const PassRequest& p) {
  return p.source.find("vec3 pass_factor(") != std::string::npos;
}

// Pixels in BGRA order: a desktop GL format. The browser's GL has no such name, and never takes
// the paths that use it (they are for desktop GL only).
#ifdef GL_BGRA
constexpr GLenum PIXELS_BGRA = GL_BGRA;
#else
constexpr GLenum PIXELS_BGRA = 0x80E1;
#endif

}  // namespace

bool FramePost::init(bool gles) {
  gles_ = gles;
  glGenFramebuffers(1, &read_fbo_);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(ATTRIB_POS);
  glVertexAttribPointer(ATTRIB_POS, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(ATTRIB_UV);
  glVertexAttribPointer(ATTRIB_UV, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                        reinterpret_cast<void*>(2 * sizeof(float)));
  // On GLES every frame goes through the final pass: it is built now, the proof that a frame can
  // be shown. Elsewhere the final pass's programs and the frame surface are made when a frame
  // first needs them, or once the first frame is shown (prepare): a first frame whose interface
  // covers it all (the title's splash) needs none of them.
  return !gles || (chain_program({}, true) != 0 && ensure(frame_));
}

void FramePost::plain_programs() {
  if (plain_tried_) return;
  plain_tried_ = true;
  plain_ = build_program(PASS_VERTEX, PLAIN_FRAGMENT, gles_, "plain present");
}

// The frame surface waits for the first frame that draws the world: under a splash that covers
// everything its 8 MB would only add to what the splash and the picture decoded beneath it hold.
void FramePost::prepare() {
  if (!gles_) plain_programs();
  chain_program({}, true);
}

void FramePost::free_surface(Surface& s) {
  if (s.fbo != 0) glDeleteFramebuffers(1, &s.fbo);
  s.fbo = 0;
  free_texture(s.tex);
}

void FramePost::release() {
  free_surface(frame_);
  free_surface(kept_);
  free_factor();
  kept_ok_ = false;
  for (auto& [key, program] : programs_)
    if (program != 0) glDeleteProgram(program);
  programs_.clear();
  if (copy_ != 0) glDeleteProgram(copy_);
  if (plain_ != 0) glDeleteProgram(plain_);
  plain_ = 0;
  plain_tried_ = false;
  for (GrainTile& t : grain_tiles_) free_texture(t.tex);
  grain_tiles_.clear();
  if (read_fbo_ != 0) glDeleteFramebuffers(1, &read_fbo_);
  read_fbo_ = 0;
  if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
  if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  copy_ = vbo_ = vao_ = 0;
}

// Surfaces are made when first needed: a game that never reads its frames back never makes the
// kept one.
bool FramePost::ensure(Surface& s) {
  return ensure(s, VIEW_W, VIEW_H);
}

bool FramePost::ensure(Surface& s, int w, int h) {
  if (s.fbo != 0) return true;
  // The frame and factor surfaces are stored in the order software GL keeps its own surfaces
  // in, so that copying the frame into the window takes its fast path; nothing is uploaded. (The
  // kept surface stays as it was: it is read back, and the fast path of one software GL drops the
  // order of the colour channels when it copies a BGRA surface with its alpha replaced.)
  const bool bgra = !gles_ && (&s == &frame_ || &s == &factor_);
  s.tex = surface_texture(w, h, bgra ? PIXELS_BGRA : GL_RGBA);
  glGenFramebuffers(1, &s.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.tex.id, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  free_surface(s);
  return false;
}

// Row 0 of the frame surface is the frame's top, so a part of the frame is its scissor box as it
// stands.
bool FramePost::begin(int x, int y, int w, int h) {
  if (!ensure(frame_)) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
  glViewport(0, 0, VIEW_W, VIEW_H);
  if (w >= 0 && h >= 0 && (x > 0 || y > 0 || w < VIEW_W || h < VIEW_H)) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
  }
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  return true;
}

bool FramePost::bind_frame() {
  if (!ensure(frame_)) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
  glViewport(0, 0, VIEW_W, VIEW_H);
  return true;
}

void FramePost::end_world() {
  glDisable(GL_SCISSOR_TEST);
}

bool FramePost::usable(const PassRequest& pass) {
  auto it = usable_.find(pass.shader);
  if (it != usable_.end()) return it->second;
  const std::vector<const PassRequest*> one = {&pass};
  GLuint p = build_program(PASS_VERTEX, chain_source(one, false), gles_, pass.name);
  if (p != 0) programs_[{pass.shader}] = p;
  return usable_[pass.shader] = p != 0;
}

GLuint FramePost::chain_program(const std::vector<const PassRequest*>& passes, bool exact) {
  std::vector<int> key;
  for (const PassRequest* p : passes) key.push_back(p->shader);
  if (exact) key.push_back(-1);  // no asset is -1: the exact variant of the same chain
  auto it = programs_.find(key);
  if (it != programs_.end()) return it->second;
  GLuint p = build_program(PASS_VERTEX, chain_source(passes, exact), gles_, "final pass");
  programs_[key] = p;
  return p;
}

// Inside the frame surfaces clip-space y = -1 is the frame's row 0, its top.
void FramePost::draw_quad(float v_low, float v_high) {
  // Two triangles covering the whole viewport, each vertex as x, y, u, v.
  const float quad[] = {-1, -1, 0, v_low, 1, -1, 1, v_low,  1,  1, 1, v_high,
                        -1, -1, 0, v_low, 1, 1,  1, v_high, -1, 1, 0, v_high};
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

void FramePost::draw_rects(const std::vector<Rect>& rects, bool up) {
  tile_quads_.clear();
  for (const Rect& r : rects) {
    const auto x0 = static_cast<float>(r[0] / (VIEW_W / 2.0) - 1);
    const auto x1 = static_cast<float>(r[2] / (VIEW_W / 2.0) - 1);
    auto clip_y = [up](double y) {
      return static_cast<float>(up ? 1 - y / (VIEW_H / 2.0) : y / (VIEW_H / 2.0) - 1);
    };
    const float y0 = clip_y(r[1]), y1 = clip_y(r[3]);
    const auto u0 = static_cast<float>(r[0] / VIEW_W), u1 = static_cast<float>(r[2] / VIEW_W);
    const auto v0 = static_cast<float>(r[1] / VIEW_H), v1 = static_cast<float>(r[3] / VIEW_H);
    const float quad[] = {x0, y0, u0, v0, x1, y0, u1, v0, x1, y1, u1, v1,
                          x0, y0, u0, v0, x1, y1, u1, v1, x0, y1, u0, v1};
    tile_quads_.insert(tile_quads_.end(), std::begin(quad), std::end(quad));
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(tile_quads_.size() * sizeof(float)),
               tile_quads_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(tile_quads_.size() / 4));
}

void FramePost::final_pass(const std::vector<PassRequest>& passes, const GrainRequest& grain,
                           float v_low, float v_high, bool exact, const std::vector<Rect>* boxes) {
  std::vector<const PassRequest*> chain;
  for (const PassRequest& p : passes) chain.push_back(&p);
  GLuint program = chain_program(chain, exact);
  if (program == 0) {  // the passes do not go together: the frame with its grain alone
    chain.clear();
    program = chain_program(chain, exact);
  }
  glDisable(GL_BLEND);
  glUseProgram(program);
  auto loc = [&](const std::string& name) { return glGetUniformLocation(program, name.c_str()); };
  const bool grained = grain.texture != 0 && grain.alpha > 0 && grain.w > 0 && grain.h > 0;
  glUniform1i(loc("u_frame"), 0);
  glUniform1i(loc("u_grain"), 1);
  glUniform4f(loc("u_grain_rect"), static_cast<float>(grain.left), static_cast<float>(grain.top),
              static_cast<float>(grain.w), static_cast<float>(grain.h));
  glUniform3f(loc("u_grain_at"), static_cast<float>(grain.x), static_cast<float>(grain.y),
              grained ? static_cast<float>(grain.alpha) : 0.0f);
  glUniform1f(loc("u_grain_layer"), static_cast<float>(grain.layer));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D_ARRAY, grained ? grain.texture : 0);
  for (size_t i = 0; i < chain.size(); ++i) {
    const int n = static_cast<int>(i);
    const PassRequest& p = *chain[i];
    for (const auto& [name, value] : p.uniforms)
      if (is_identifier(name)) glUniform1f(loc(renamed(n, name)), value);
    if (is_identifier(p.sampler_name)) {
      glActiveTexture(GL_TEXTURE2 + static_cast<GLenum>(i));
      glBindTexture(GL_TEXTURE_2D, p.sampler_texture);
      glUniform1i(loc(renamed(n, p.sampler_name)), 2 + n);
    }
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, frame_.tex.id);
  if (boxes != nullptr)
    draw_rects(*boxes, v_low > v_high);
  else
    draw_quad(v_low, v_high);
}

// The window's rows run bottom-up, the frame's top-down. Around a letter box the window is
// cleared; a box that fills the window needs no clear, the final pass covers every pixel.
bool FramePost::bind_window_box(int out_w, int out_h) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const Letterbox box = Letterbox::fit(out_w, out_h);
  const auto x = static_cast<GLint>(box.x + 0.5);
  const auto y = static_cast<GLint>(out_h - box.y - box.h + 0.5);
  const auto w = static_cast<GLsizei>(box.w + 0.5), h = static_cast<GLsizei>(box.h + 0.5);
  if (x > 0 || y > 0 || w < out_w || h < out_h) {
    glViewport(0, 0, out_w, out_h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glViewport(x, y, w, h);
  return w == VIEW_W && h == VIEW_H;
}

int FramePost::to_window(const std::vector<PassRequest>& passes, const GrainRequest& grain,
                         int out_w, int out_h) {
  if (out_w <= 0 || out_h <= 0) return 0;
  // Before the window is bound: these read from the pages and draw into the factor surface.
  const GLuint tile = grain_tile(grain);
  const GLuint factor = factor_texture(passes);
  const bool exact = bind_window_box(out_w, out_h);
  if (exact && (tile != 0 || grain.alpha <= 0)) {
    if (const int draws = plain_final_pass(passes, grain, true, factor)) return draws;
  }
  final_pass(passes, grain, 1, 0, exact);
  return 1;
}

int FramePost::to_kept(const std::vector<PassRequest>& passes, const GrainRequest& grain) {
  kept_ok_ = ensure(kept_);
  if (!kept_ok_) return 0;
  const GLuint tile = grain_tile(grain);
  const GLuint factor = factor_texture(passes);
  glBindFramebuffer(GL_FRAMEBUFFER, kept_.fbo);
  glViewport(0, 0, VIEW_W, VIEW_H);
  if (tile != 0 || grain.alpha <= 0) {
    if (const int draws = plain_final_pass(passes, grain, false, factor)) return draws;
  }
  final_pass(passes, grain, 0, 1, true);
  return 1;
}

bool FramePost::to_window_covered(int out_w, int out_h, bool clear) {
  if (out_w <= 0 || out_h <= 0) return false;
  const bool exact = bind_window_box(out_w, out_h);
  if (clear) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  return exact;
}

bool FramePost::to_kept_covered(bool clear) {
  kept_ok_ = ensure(kept_);
  if (!kept_ok_) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, kept_.fbo);
  glViewport(0, 0, VIEW_W, VIEW_H);
  if (clear) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  return true;
}

void FramePost::free_factor() {
  free_surface(factor_);
  factor_key_.clear();
}

// A vignette darkens smoothly from the centre out: a texel of the factor to every 2 × 2 pixels
// of the frame, stretched back by linear filtering, looks as the shader draws it, and the
// multiplying draw still reads one texel a pixel.
constexpr int FACTOR_W = VIEW_W / 2, FACTOR_H = VIEW_H / 2;

GLuint FramePost::factor_texture(const std::vector<PassRequest>& passes) {
  if (!gles_) plain_programs();
  const bool factors = !gles_ && !passes.empty() && plain_ != 0 &&
                       std::all_of(passes.begin(), passes.end(), has_factor);
  if (!factors) {  // nothing multiplies by it this frame: its memory goes until a vignette is on
    free_factor();
    return 0;
  }
  std::vector<const PassRequest*> chain;
  std::vector<float> key;
  for (const PassRequest& p : passes) {
    chain.push_back(&p);
    key.push_back(static_cast<float>(p.shader));
    key.push_back(static_cast<float>(p.sampler_texture));
    for (const auto& [name, value] : p.uniforms) key.push_back(value);
    key.push_back(-1);  // the end of a pass's values
  }
  if (factor_.fbo != 0 && key == factor_key_) return factor_.tex.id;
  std::vector<int> program_key;
  for (const PassRequest* p : chain) program_key.push_back(p->shader);
  program_key.push_back(-2);  // no asset is -2: the chain's factor, not its final pass
  auto it = programs_.find(program_key);
  if (it == programs_.end())
    it = programs_.emplace(program_key,
                           build_program(PASS_VERTEX, factor_source(chain), gles_, "pass factor"))
             .first;
  const GLuint program = it->second;
  if (program == 0 || !ensure(factor_, FACTOR_W, FACTOR_H)) return 0;
  glBindFramebuffer(GL_FRAMEBUFFER, factor_.fbo);
  glViewport(0, 0, FACTOR_W, FACTOR_H);
  glDisable(GL_BLEND);
  glUseProgram(program);
  for (size_t i = 0; i < chain.size(); ++i) {
    const int n = static_cast<int>(i);
    const PassRequest& p = *chain[i];
    for (const auto& [name, value] : p.uniforms)
      if (is_identifier(name))
        glUniform1f(glGetUniformLocation(program, renamed(n, name).c_str()), value);
    if (is_identifier(p.sampler_name)) {
      glActiveTexture(GL_TEXTURE2 + static_cast<GLenum>(i));
      glBindTexture(GL_TEXTURE_2D, p.sampler_texture);
      glUniform1i(glGetUniformLocation(program, renamed(n, p.sampler_name).c_str()), 2 + n);
    }
  }
  glActiveTexture(GL_TEXTURE0);
  draw_quad(0, 1);
  factor_key_ = key;
  return factor_.tex.id;
}

GLuint FramePost::grain_tile(const GrainRequest& grain) {
  if (gles_ || grain.texture == 0 || grain.alpha <= 0 || grain.w <= 0 || grain.h <= 0 ||
      read_fbo_ == 0)
    return 0;
  const double strength = std::min(grain.alpha, 1.0);
  const std::vector<unsigned> key = {grain.texture,
                                     static_cast<unsigned>(grain.layer),
                                     static_cast<unsigned>(grain.left),
                                     static_cast<unsigned>(grain.top),
                                     static_cast<unsigned>(grain.w),
                                     static_cast<unsigned>(grain.h),
                                     grain.generation,
                                     static_cast<unsigned>(std::lround(strength * 65536))};
  for (const GrainTile& t : grain_tiles_)
    if (t.key == key) return t.tex.id;
  // A strip has a few frames; a tile copied from pages that have changed since is not needed.
  constexpr size_t KEPT_TILES = 8;
  if (grain_tiles_.size() >= KEPT_TILES) {
    free_texture(grain_tiles_.front().tex);
    grain_tiles_.erase(grain_tiles_.begin());
  }
  // With the texel of border the pages keep around every image (its edge texels repeated), so
  // filtering at the tile's edges reads what it reads in the pages and never has to clamp.
  const int bw = grain.w + 2 * TILE_BORDER, bh = grain.h + 2 * TILE_BORDER;
  // The texels are read back in the pages' order and put in the tile's here: a copy from one
  // order into the other inside software GL takes its converting path, which costs the first
  // frame more than the rest of its drawing (a quarter of a megabyte is nothing on the CPU).
  glBindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo_);
  glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, grain.texture, 0,
                            grain.layer);
  const bool ok = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) {
    tile_texels_.resize(static_cast<size_t>(bw) * bh * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(grain.left - TILE_BORDER, grain.top - TILE_BORDER, bw, bh, GL_RGBA,
                 GL_UNSIGNED_BYTE, tile_texels_.data());
    for (size_t i = 0; i < tile_texels_.size(); i += 4)
      std::swap(tile_texels_[i], tile_texels_[i + 2]);
    // At the grain's strength: the texels are premultiplied, so all four channels scale alike.
    // The tiles are then drawn by a shader that only reads them, which software GL runs on the
    // fast path it keeps for plain copies; one that multiplies by the strength takes its slow one.
    if (strength < 1)
      for (unsigned char& c : tile_texels_)
        c = static_cast<unsigned char>(std::lround(c * strength));
  }
  glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, 0, 0, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  if (!ok) return 0;
  GrainTile t{key, surface_texture(bw, bh)};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bw, bh, 0, PIXELS_BGRA, GL_UNSIGNED_BYTE,
               tile_texels_.data());
  grain_tiles_.push_back(std::move(t));
  return grain_tiles_.back().tex.id;
}

// The grain's tiles as the final pass's shader places them: the tile origin's cells, each one
// shifted by its hash (its texels wrap inside the tile, which cuts a tile into up to four
// rectangles) and mirrored by it. Each rectangle is clipped to the frame here rather than by
// the GL, so that every one stays a plain screen-aligned rectangle.
int FramePost::plain_final_pass(const std::vector<PassRequest>& passes, const GrainRequest& grain,
                                bool up, GLuint factor) {
  if (!gles_) plain_programs();
  if (gles_ || (!passes.empty() && factor == 0) || plain_ == 0) return 0;
  if (grain.covered && (grain.covers.empty() || grain.covers.size() > 16)) return 0;
  const bool grained = grain.alpha > 0 && grain.w > 0 && grain.h > 0;
  const GLuint tile = grained ? grain_tile(grain) : 0;
  if (grained && tile == 0) return 0;
  // Where something was drawn over the grain, the shader that weighs the grain by the pixel
  // draws the frame, inside the boxes that hold it; the plain draws leave those boxes out.
  std::vector<Rect> holes;
  if (grain.covered)
    for (const auto& b : grain.covers)
      holes.push_back({static_cast<double>(std::clamp(b[0], 0, VIEW_W)),
                       static_cast<double>(std::clamp(b[1], 0, VIEW_H)),
                       static_cast<double>(std::clamp(b[2], 0, VIEW_W)),
                       static_cast<double>(std::clamp(b[3], 0, VIEW_H))});
  glDisable(GL_BLEND);
  glUseProgram(plain_);
  glUniform1i(glGetUniformLocation(plain_, "u_frame"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, frame_.tex.id);
  draw_quad(up ? 1 : 0, up ? 0 : 1);
  int draws = 1 + (grained && lay_grain_tiles(grain, tile, up, holes)) + (factor != 0);
  // The passes last, as the shader runs them after the grain: what the window shows so far times
  // their factor. A plain copy with a multiplying blend, which software GL also runs on its fast
  // path.
  if (factor != 0) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_ONE);
    glUseProgram(plain_);
    glBindTexture(GL_TEXTURE_2D, factor);
    if (holes.empty())
      draw_quad(up ? 1 : 0, up ? 0 : 1);
    else
      draw_rects(without({0, 0, VIEW_W, VIEW_H}, holes), up);
  }
  glDisable(GL_BLEND);
  if (!holes.empty()) {
    final_pass(passes, grain, up ? 1 : 0, up ? 0 : 1, true, &holes);
    ++draws;
  }
  return draws;
}

bool FramePost::lay_grain_tiles(const GrainRequest& grain, GLuint tile, bool up,
                                const std::vector<Rect>& holes) {
  const double sw = grain.w, sh = grain.h;
  const double tex_w = sw + 2 * TILE_BORDER, tex_h = sh + 2 * TILE_BORDER;
  const int cx0 = static_cast<int>(std::floor((0.5 - grain.x) / sw));
  const int cx1 = static_cast<int>(std::floor((VIEW_W - 0.5 - grain.x) / sw));
  const int cy0 = static_cast<int>(std::floor((0.5 - grain.y) / sh));
  const int cy1 = static_cast<int>(std::floor((VIEW_H - 0.5 - grain.y) / sh));
  tile_quads_.clear();
  auto clip_x = [](double x) { return static_cast<float>(x / (VIEW_W / 2.0) - 1); };
  auto clip_y = [up](double y) {
    return static_cast<float>(up ? 1 - y / (VIEW_H / 2.0) : y / (VIEW_H / 2.0) - 1);
  };
  for (int cy = cy0; cy <= cy1 && cy - cy0 < 64; ++cy)
    for (int cx = cx0; cx <= cx1 && cx - cx0 < 64; ++cx) {
      const unsigned h = grain_hash(cx + 1024, cy + 1024);
      const double shift_x = static_cast<double>(h & 1023u) / 1024.0 * sw;
      const double shift_y = static_cast<double>((h >> 10) & 1023u) / 1024.0 * sh;
      Span xs[2], ys[2];
      const int nx = tile_spans(grain.x + cx * sw, sw, shift_x, (h & 0x100000u) != 0, xs);
      const int ny = tile_spans(grain.y + cy * sh, sh, shift_y, (h & 0x200000u) != 0, ys);
      for (int j = 0; j < ny; ++j) {
        Span y = ys[j];
        if (!clip_span(y, VIEW_H)) continue;
        for (int i = 0; i < nx; ++i) {
          Span x = xs[i];
          if (!clip_span(x, VIEW_W)) continue;
          auto tex_u = [&](double t) { return static_cast<float>((t + TILE_BORDER) / tex_w); };
          auto tex_v = [&](double t) { return static_cast<float>((t + TILE_BORDER) / tex_h); };
          auto texel = [](const Span& s, double at) {
            return s.t_from + (at - s.from) * (s.t_to - s.t_from) / (s.to - s.from);
          };
          for (const Rect& part : without({x.from, y.from, x.to, y.to}, holes)) {
            const float x0 = clip_x(part[0]), x1 = clip_x(part[2]);
            const float y0 = clip_y(part[1]), y1 = clip_y(part[3]);
            const float u0 = tex_u(texel(x, part[0])), u1 = tex_u(texel(x, part[2]));
            const float v0 = tex_v(texel(y, part[1])), v1 = tex_v(texel(y, part[3]));
            const float quad[] = {x0, y0, u0, v0, x1, y0, u1, v0, x1, y1, u1, v1,
                                  x0, y0, u0, v0, x1, y1, u1, v1, x0, y1, u0, v1};
            tile_quads_.insert(tile_quads_.end(), std::begin(quad), std::end(quad));
          }
        }
      }
    }
  if (tile_quads_.empty()) return false;
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(plain_);
  glUniform1i(glGetUniformLocation(plain_, "u_frame"), 0);
  glBindTexture(GL_TEXTURE_2D, tile);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(tile_quads_.size() * sizeof(float)),
               tile_quads_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(tile_quads_.size() / 4));
  return true;
}

void FramePost::show_kept(int out_w, int out_h) {
  if (!kept_ok_ || out_w <= 0 || out_h <= 0) return;
  // The copy of a kept frame into the window is built the first time a frame is kept.
  if (copy_ == 0) copy_ = build_program(PASS_VERTEX, COPY_FRAGMENT, gles_, "present");
  if (copy_ == 0) return;
  bind_window_box(out_w, out_h);
  glDisable(GL_BLEND);
  glUseProgram(copy_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, kept_.tex.id);
  glUniform1i(glGetUniformLocation(copy_, "u_frame"), 0);
  draw_quad(1, 0);
}

bool FramePost::read(std::vector<unsigned char>& rgba) {
  if (!kept_ok_) return false;
  // The cast comes first so that the whole product is computed as size_t; four bytes per pixel
  // also keep the rows at the pack alignment of 4.
  rgba.resize(static_cast<size_t>(VIEW_W) * VIEW_H * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, kept_.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Row 0 of a frame surface is the frame's top, so the rows come back top-down.
  glReadPixels(0, 0, VIEW_W, VIEW_H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the frame is opaque
  return true;
}

}  // namespace gloam::platform
