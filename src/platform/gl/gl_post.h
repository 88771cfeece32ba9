// The frame surfaces and the passes over a finished frame: post-process shaders, the
// letter-boxed copy into the window and reading the frame back.
//
// A post-process shader asset is GLSL without a "#version" line (the renderer adds the line
// for desktop GL 3.3 core or GLES 3.0, and on GLES a default float precision and
// `#define GLOAM_ES 1`). The vertex shader may be left out (empty file name) for the built-in
// one. Built-in names a pass can rely on:
//   vertex inputs  `in vec2 a_pos;` (clip space, -1..1) and `in vec2 a_uv;` (0..1)
//   the built-in vertex shader writes `out vec2 v_uv;` with (0, 0) at the frame's top-left
//   `uniform sampler2D u_frame;` the frame so far, on texture unit 0
//   the named sampler of the pass, on texture unit 1, sampled with the same v_uv (top-down)
//   float uniforms by the names the game gives; the fragment shader declares its own output.
#pragma once

#include "platform/gl/gl_api.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gl/gl_texture.h"

namespace gloam::platform {

struct PassRequest {
  GLuint program = 0;
  std::vector<std::pair<std::string, float>> uniforms;
  std::string sampler_name;
  GLuint sampler_texture = 0;  // 0: no sampler
};

// Three frame surfaces, so that drawing and post-processing never overwrite the last
// finished frame that read_frame gives.
class FrameChain {
 public:
  bool init(bool gles);
  void release();

  void begin();  // binds a surface other than the finished one and clears it to black
  // Runs the passes in order, each reading the previous result; the result becomes the
  // finished frame.
  void finish(const std::vector<PassRequest>& passes);
  // Copies the finished frame letter-boxed into the default framebuffer of out_w × out_h.
  void present(int out_w, int out_h);
  bool read(std::vector<unsigned char>& rgba);
  bool has_frame() const { return finished_ >= 0; }

 private:
  int other_than(int a, int b);
  bool ensure(int i);
  void run_pass(const PassRequest& pass, int from, int to);
  void draw_quad(float v_low, float v_high);  // texture v at clip-space y = -1 and y = 1

  Texture tex_[3];
  GLuint fbo_[3] = {0, 0, 0};
  int current_ = -1, finished_ = -1;
  GLuint blit_ = 0, vao_ = 0, vbo_ = 0;
};

// The built-in pass vertex shader, for shader assets without one.
extern const char* const PASS_VERTEX;

}  // namespace gloam::platform
