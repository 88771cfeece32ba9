// A program kept between starts in the driver's binary form: loaded when the file was written
// by this driver for these sources, and otherwise built again and the file written anew.
#include "platform/gl/gl_program.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/fixtures/gl_fixture.h"

namespace gloam::platform::testing {
namespace {

constexpr const char* VERTEX =
    "in vec2 a_pos;\nvoid main() { gl_Position = vec4(a_pos, 0.0, 1.0); }\n";
constexpr const char* FRAGMENT =
    "uniform vec4 u_colour;\nout vec4 o;\nvoid main() { o = u_colour; }\n";
// Swapping red and blue makes a wrongly reused binary visible: the uniform (51, 102, 153) comes
// out as (153, 102, 51).
constexpr const char* OTHER_FRAGMENT =
    "uniform vec4 u_colour;\nout vec4 o;\nvoid main() { o = u_colour.bgra; }\n";

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened reads as an empty
// string.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_all(const std::string& path, const std::string& bytes) {
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the next build reads it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class GlProgramTest : public GlFixture {
 protected:
  void SetUp() override { start(); }

  // The colour a program paints over a small surface of its own, read back.
  std::array<int, 4> painted_by(GLuint program) {
    // The framebuffer, program, vertex array and viewport in force on entry are remembered here
    // and put back before returning, because the drawing below replaces them.
    GLint fbo_before = 0, program_before = 0, vao_before = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo_before);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program_before);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao_before);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLuint tex = 0, fbo = 0, vao = 0, vbo = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    glViewport(0, 0, 4, 4);
    // With blending and scissoring off, the pixel read back is the fragment shader's output alone,
    // whatever state was left by earlier drawing.
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // One triangle covers the whole clip square: its long side runs from (3, -1) to (-1, 3) and
    // passes through the corner (1, 1).
    const float tri[] = {-1, -1, 3, -1, -1, 3};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    glEnableVertexAttribArray(ATTRIB_POS);
    glVertexAttribPointer(ATTRIB_POS, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glUseProgram(program);
    // glUniform4f acts on the current program, so it has to follow glUseProgram. In eight bits the
    // values become 0.2 × 255 = 51, 102, 153 and 255.
    glUniform4f(glGetUniformLocation(program, "u_colour"), 0.2f, 0.4f, 0.6f, 1.0f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    unsigned char px[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo_before));
    glUseProgram(static_cast<GLuint>(program_before));
    glBindVertexArray(static_cast<GLuint>(vao_before));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return {px[0], px[1], px[2], px[3]};
  }

  // Builds the program through the file, checks it paints as it should and tells whether the
  // file was used.
  bool build_from(const std::string& file, const char* fragment = FRAGMENT) {
    // Starts as true so that the false expected of a fresh build has to be written by
    // build_cached_program and cannot be a leftover.
    bool from_cache = true;
    const GLuint p = build_cached_program(VERTEX, fragment, false, "test", file, &from_cache);
    EXPECT_NE(p, 0u);
    if (p == 0) return from_cache;
    // This compares pointers, not text, so `fragment` must be one of the two constants above;
    // another pointer would be held to the swapped colours.
    const std::array<int, 4> want =
        fragment == FRAGMENT ? std::array{51, 102, 153, 255} : std::array{153, 102, 51, 255};
    EXPECT_EQ(painted_by(p), want) << (from_cache ? "loaded" : "built");
    glDeleteProgram(p);
    return from_cache;
  }
};

TEST_F(GlProgramTest, AKeptProgramIsLoadedOnlyWhenItsFileFitsAndIsWrittenAnewWhenNot) {
  GLOAM_REQUIRE_GL(*gl_);
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  if (formats <= 0) GTEST_SKIP() << "this GL keeps no program binaries";
  const std::string file = dir_.file("programs.cache");
  struct Case {
    const char* what;
    std::function<void()> before;  // what the file holds when the program is built
    bool loaded;
  };
  // The cases run in order on one file, so those that need a valid one call build_from first
  // instead of relying on what the previous case left. That call also checks the colour painted.
  const Case cases[] = {
      {"no file", [&] { std::filesystem::remove(file); }, false},
      {"this driver's file for these sources", [&] { build_from(file); }, true},
      {"a file for other sources", [&] { build_from(file, OTHER_FRAGMENT); }, false},
      {"a damaged binary",
       [&] {
         build_from(file);
         std::string bytes = read_all(file);
         // XOR with a non-zero value changes each of the last 16 bytes while the length stays the
         // same, so this case differs from the file cut short.
         for (size_t i = bytes.size() - 16; i < bytes.size(); ++i) bytes[i] ^= 0x5A;
         write_all(file, bytes);
       },
       false},
      {"a file cut short",
       [&] {
         build_from(file);
         const std::string bytes = read_all(file);
         write_all(file, bytes.substr(0, bytes.size() / 2));
       },
       false},
      {"a file that is not a kept program", [&] { write_all(file, "gloam\n12\nnot a program"); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    // The first build answers for the case itself. The second can load only if the first left a
    // usable file, which shows that a rejected file was replaced.
    EXPECT_EQ(build_from(file), c.loaded);
    EXPECT_TRUE(build_from(file)) << "the next start loads what this one kept";
  }
}

}  // namespace
}  // namespace gloam::platform::testing
