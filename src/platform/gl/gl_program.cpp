/*
 * Turns GLSL source pairs into linked programs, with an optional disk cache around the same
 * compile and link path. A cached build first derives a key from the driver strings and the full
 * sources, and tries the stored binary. On a miss it compiles, links and rewrites the file for the
 * next start. Failures on the compile path are logged and come back as program 0, while a cache
 * miss is silent. The functions share no state of their own but act on the current GL context,
 * which must exist before a build.
 */
#include "platform/gl/gl_program.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"

namespace gloam::platform {
namespace {

std::string info_log(GLuint object, bool program) {
  GLint n = 0;
  program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &n)
          : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &n);
  // A log length of 0 still gets one zero byte, so reading the buffer as a C string below ends at
  // once.
  std::vector<char> text(static_cast<size_t>(n > 0 ? n : 1), '\0');
  program ? glGetProgramInfoLog(object, n, nullptr, text.data())
          : glGetShaderInfoLog(object, n, nullptr, text.data());
  std::string s(text.data());
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  for (char& c : s) c = c == '\n' ? ' ' : c;  // one log line per failure
  return s;
}

GLuint compile(GLenum type, const std::string& source, bool gles, const std::string& what) {
  // The prelude goes first because GLSL wants the version line ahead of other code. Its closing
  // line directive makes the driver's error messages count from the source's own first line.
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

GLuint link(const std::string& vertex, const std::string& fragment, bool gles,
            const std::string& what, bool retrievable) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex, gles, what);
  // A failed vertex shader leaves fs at 0 too, so the one test below covers both failures and only
  // a vertex shader that did compile needs deleting.
  GLuint fs = vs != 0 ? compile(GL_FRAGMENT_SHADER, fragment, gles, what) : 0;
  if (fs == 0) {
    if (vs != 0) glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // Attribute slots take effect at link time, so they are bound before glLinkProgram. A name the
  // vertex shader lacks does no harm.
  glBindAttribLocation(p, ATTRIB_POS, "a_pos");
  glBindAttribLocation(p, ATTRIB_UV, "a_uv");
  glBindAttribLocation(p, ATTRIB_COLOR, "a_color");
  glBindAttribLocation(p, ATTRIB_LAYER, "a_layer");
#ifndef __EMSCRIPTEN__
  if (retrievable) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#else
  (void)retrievable;
#endif
  glLinkProgram(p);
  // Deleting an attached shader only marks it: the program keeps it until the program itself is
  // deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok) return p;
  log_line("shader " + what + " does not link: " + info_log(p, true));
  glDeleteProgram(p);
  return 0;
}

#ifndef __EMSCRIPTEN__
// The cache file: a first line naming it, then the key's length and the key (the driver, its
// version and both sources, compared whole), then the binary's format and its bytes.
constexpr const char* CACHE_MAGIC = "gloam program binary 1\n";

// The preludes are part of the key, so changing them also invalidates old files.
std::string cache_key(const std::string& vertex, const std::string& fragment, bool gles) {
  auto text = [](GLenum what) {
    const GLubyte* s = glGetString(what);
    return s != nullptr ? std::string(reinterpret_cast<const char*>(s)) : std::string();
  };
  return text(GL_VENDOR) + "\n" + text(GL_RENDERER) + "\n" + text(GL_VERSION) + "\n" +
         glsl_prelude(gles) + vertex + "\n" + glsl_prelude(gles) + fragment;
}

// Reads a decimal number ended by a line break at `at`, moving past it; false when there is none.
bool read_number(const std::string& s, size_t& at, unsigned long& out) {
  const size_t end = s.find('\n', at);
  // Rejects an empty number and more than ten digits, enough for any 32-bit value (4294967295).
  // For "512\n" at position 23, end is 26, out becomes 512 and at moves to 27.
  if (end == std::string::npos || end == at || end - at > 10) return false;
  out = 0;
  for (size_t i = at; i < end; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + static_cast<unsigned long>(s[i] - '0');
  }
  at = end + 1;
  return true;
}

// The program in the file when it was written for `key`, else 0.
GLuint load_cached(const std::string& file, const std::string& key) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return 0;
  const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string magic = CACHE_MAGIC;
  size_t at = magic.size();
  unsigned long key_size = 0, format = 0;
  // The order matters: each test relies on the one before it, and at moves past the length line
  // only once the magic matches. A file cut short inside the key compares unequal.
  if (s.compare(0, magic.size(), magic) != 0 || !read_number(s, at, key_size) ||
      key_size != key.size() || s.compare(at, key_size, key) != 0)
    return 0;
  at += key_size;
  if (!read_number(s, at, format) || at >= s.size()) return 0;
  GLuint p = glCreateProgram();
  // The driver may still refuse a binary whose key matches, so the link status decides.
  glProgramBinary(p, static_cast<GLenum>(format), s.data() + at,
                  static_cast<GLsizei>(s.size() - at));
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok) return p;
  glDeleteProgram(p);
  // A refused binary can leave a GL error behind; emptying the queue keeps later error checks from
  // blaming their own calls.
  while (glGetError() != GL_NO_ERROR) {
  }
  return 0;
}

void store_cached(GLuint p, const std::string& file, const std::string& key) {
  GLint size = 0;
  glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &size);
  if (size <= 0) return;
  std::string binary(static_cast<size_t>(size), '\0');
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(p, size, &written, &format, binary.data());
  if (written <= 0) return;
  // Loading treats everything after the format line as the binary, so unused bytes at the end must
  // not be stored.
  binary.resize(static_cast<size_t>(written));
  std::string error;
  // The format follows the key without a separator, since the key's stored length tells where it
  // ends. A failed write costs only a log line, as the program is already usable.
  if (!write_atomic(file,
                    CACHE_MAGIC + std::to_string(key.size()) + "\n" + key + std::to_string(format) +
                        "\n" + binary,
                    error))
    log_line("shader cache " + file + " not written: " + error);
}

bool has_program_binaries() {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0;
}
#endif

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
  return link(vertex, fragment, gles, what, false);
}

GLuint build_cached_program(const std::string& vertex, const std::string& fragment, bool gles,
                            const std::string& what, const std::string& cache_file,
                            bool* from_cache) {
  if (from_cache != nullptr) *from_cache = false;
#ifndef __EMSCRIPTEN__
  if (!cache_file.empty() && has_program_binaries()) {
    const std::string key = cache_key(vertex, fragment, gles);
    if (GLuint p = load_cached(cache_file, key)) {
      if (from_cache != nullptr) *from_cache = true;
      return p;
    }
    // Reached on any cache miss. A program that fails to link is not stored, so the next start
    // compiles it again.
    const GLuint p = link(vertex, fragment, gles, what, true);
    if (p != 0) store_cached(p, cache_file, key);
    return p;
  }
#else
  (void)cache_file;
#endif
  return link(vertex, fragment, gles, what, false);
}

}  // namespace gloam::platform
