#include "platform/gl/gl_program.h"

#include <vector>

#include "platform/log.h"

namespace gloam::platform {
namespace {

std::string info_log(GLuint object, bool program) {
  GLint n = 0;
  program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &n)
          : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &n);
  std::vector<char> text(static_cast<size_t>(n > 0 ? n : 1), '\0');
  program ? glGetProgramInfoLog(object, n, nullptr, text.data())
          : glGetShaderInfoLog(object, n, nullptr, text.data());
  std::string s(text.data());
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  for (char& c : s) c = c == '\n' ? ' ' : c;  // one log line per failure
  return s;
}

GLuint compile(GLenum type, const std::string& source, bool gles, const std::string& what) {
  std::string full = glsl_prelude(gles) + source;
  const char* text = full.c_str();
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  const char* kind = type == GL_VERTEX_SHADER ? "vertex" : "fragment";
  log_line("shader " + what + ": " + kind + " shader does not compile: " + info_log(s, false));
  glDeleteShader(s);
  return 0;
}

}  // namespace

std::string glsl_prelude(bool gles) {
  return gles ? "#version 300 es\nprecision highp float;\n#define GLOAM_ES 1\n#line 1\n"
              : "#version 330 core\n#line 1\n";
}

bool context_is_gles() {
  return gl_context_is_es();
}

GLuint build_program(const std::string& vertex, const std::string& fragment, bool gles,
                     const std::string& what) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex, gles, what);
  GLuint fs = vs != 0 ? compile(GL_FRAGMENT_SHADER, fragment, gles, what) : 0;
  if (fs == 0) {
    if (vs != 0) glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glBindAttribLocation(p, ATTRIB_POS, "a_pos");
  glBindAttribLocation(p, ATTRIB_UV, "a_uv");
  glBindAttribLocation(p, ATTRIB_COLOR, "a_color");
  glBindAttribLocation(p, ATTRIB_LAYER, "a_layer");
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok) return p;
  log_line("shader " + what + " does not link: " + info_log(p, true));
  glDeleteProgram(p);
  return 0;
}

}  // namespace gloam::platform
