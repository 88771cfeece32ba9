#include "platform/gl/gl_post.h"

#include "platform/gl/gl_program.h"
#include "platform/window.h"

namespace gloam::platform {

const char* const PASS_VERTEX = R"(
in vec2 a_pos;
in vec2 a_uv;
out vec2 v_uv;
void main() {
  v_uv = a_uv;
  gl_Position = vec4(a_pos, 0.0, 1.0);
}
)";

namespace {

constexpr const char* BLIT_FRAGMENT = R"(
in vec2 v_uv;
uniform sampler2D u_frame;
out vec4 frag_color;
void main() { frag_color = vec4(texture(u_frame, v_uv).rgb, 1.0); }
)";

}  // namespace

bool FrameChain::init(bool gles) {
  blit_ = build_program(PASS_VERTEX, BLIT_FRAGMENT, gles, "present");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(ATTRIB_POS);
  glVertexAttribPointer(ATTRIB_POS, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(ATTRIB_UV);
  glVertexAttribPointer(ATTRIB_UV, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                        reinterpret_cast<void*>(2 * sizeof(float)));
  return blit_ != 0 && ensure(0);
}

void FrameChain::release() {
  for (int i = 0; i < 3; ++i) {
    if (fbo_[i] != 0) glDeleteFramebuffers(1, &fbo_[i]);
    free_texture(tex_[i]);
    fbo_[i] = 0;
  }
  if (blit_ != 0) glDeleteProgram(blit_);
  if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
  if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  blit_ = vbo_ = vao_ = 0;
}

// Surfaces are made when first needed: a game without shaders never makes the third.
bool FrameChain::ensure(int i) {
  if (fbo_[i] != 0) return true;
  tex_[i] = blank_texture(VIEW_W, VIEW_H);
  glGenFramebuffers(1, &fbo_[i]);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_[i]);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_[i].id, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  glDeleteFramebuffers(1, &fbo_[i]);
  fbo_[i] = 0;
  free_texture(tex_[i]);
  return false;
}

int FrameChain::other_than(int a, int b) {
  for (int i = 0; i < 3; ++i)
    if (i != a && i != b && ensure(i)) return i;
  return -1;
}

void FrameChain::begin() {
  current_ = other_than(finished_, -1);
  if (current_ < 0) current_ = finished_ >= 0 ? finished_ : 0;  // no memory for another surface
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_[current_]);
  glViewport(0, 0, VIEW_W, VIEW_H);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Inside the frame surfaces clip-space y = -1 is the frame's row 0, its top.
void FrameChain::draw_quad(float v_low, float v_high) {
  const float quad[] = {-1, -1, 0, v_low, 1, -1, 1, v_low,  1,  1, 1, v_high,
                        -1, -1, 0, v_low, 1, 1,  1, v_high, -1, 1, 0, v_high};
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

void FrameChain::run_pass(const PassRequest& pass, int from, int to) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_[to]);
  glViewport(0, 0, VIEW_W, VIEW_H);
  glDisable(GL_BLEND);
  glUseProgram(pass.program);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, pass.sampler_texture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex_[from].id);
  glUniform1i(glGetUniformLocation(pass.program, "u_frame"), 0);
  if (!pass.sampler_name.empty())
    glUniform1i(glGetUniformLocation(pass.program, pass.sampler_name.c_str()), 1);
  for (const auto& [name, value] : pass.uniforms)
    glUniform1f(glGetUniformLocation(pass.program, name.c_str()), value);
  draw_quad(0, 1);
}

void FrameChain::finish(const std::vector<PassRequest>& passes) {
  for (const PassRequest& pass : passes) {
    int to = other_than(current_, finished_);
    if (to < 0) break;
    run_pass(pass, current_, to);
    current_ = to;
  }
  finished_ = current_;
}

void FrameChain::present(int out_w, int out_h) {
  if (finished_ < 0 || out_w <= 0 || out_h <= 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, out_w, out_h);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  Letterbox box = Letterbox::fit(out_w, out_h);
  // The window's rows run bottom-up, the frame's top-down.
  auto y = static_cast<GLint>(out_h - box.y - box.h + 0.5);
  glViewport(static_cast<GLint>(box.x + 0.5), y, static_cast<GLsizei>(box.w + 0.5),
             static_cast<GLsizei>(box.h + 0.5));
  glDisable(GL_BLEND);
  glUseProgram(blit_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex_[finished_].id);
  glUniform1i(glGetUniformLocation(blit_, "u_frame"), 0);
  draw_quad(1, 0);
}

bool FrameChain::read(std::vector<unsigned char>& rgba) {
  if (finished_ < 0) return false;
  rgba.resize(static_cast<size_t>(VIEW_W) * VIEW_H * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_[finished_]);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Row 0 of a frame surface is the frame's top, so the rows come back top-down.
  glReadPixels(0, 0, VIEW_W, VIEW_H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the frame is opaque
  glBindFramebuffer(GL_FRAMEBUFFER, current_ >= 0 ? fbo_[current_] : 0);
  return true;
}

}  // namespace gloam::platform
