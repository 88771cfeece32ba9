// The floors gloam's figures are measured against, as one small program:
//   floor_gl window SECONDS     a bare SDL2 + GL window that only clears and swaps at 60 Hz
//   floor_gl layers SECONDS N [plain]
//                               the same window, each frame also drawing N full-screen textured
//                               quads blended over the clear (`plain`: the first one with blending
//                               off, as a copy of a frame surface into the window is drawn)
//   floor_gl fill N FRAMES      N full-screen blended textured quads per frame, as fast as it can;
//                               prints the median milliseconds of a frame
// Both open a 1920 × 1080 window (SDL_VIDEODRIVER=offscreen works without a display).
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int W = 1920, H = 1080;

GLuint compile(GLenum kind, const char* src) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  return s;
}

// One textured quad over the window, blended over what is there.
struct Layer {
  GLuint program = 0, vao = 0, vbo = 0, texture = 0;

  // `bgra`: the texels stored in the order software GL keeps its window in, as the game's frame
  // surface is, so that a plain copy of it can take the driver's fast path.
  void init(bool bgra = false) {
    const char* vs = "#version 330 core\nin vec2 a_pos;out vec2 v_uv;"
                     "void main(){v_uv=a_pos*0.5+0.5;gl_Position=vec4(a_pos,0.0,1.0);}";
    const char* fs = "#version 330 core\nin vec2 v_uv;uniform sampler2D u_t;out vec4 o;"
                     "void main(){o=texture(u_t,v_uv);}";
    program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vs));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fs));
    glBindAttribLocation(program, 0, "a_pos");
    glLinkProgram(program);
    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    std::vector<unsigned char> px(static_cast<size_t>(W) * H * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (bgra)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, W, H, 0, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped at the edges, as the game's surfaces are.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  void draw(bool blend = true) const {
    glUseProgram(program);
    glBindVertexArray(vao);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (!blend) {
      glDisable(GL_BLEND);
      glDrawArrays(GL_TRIANGLES, 0, 6);
      return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "window";
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  // No depth buffer, as the game's window has none: with one, software GL leaves its fast paths
  // for plain copies and simple shaders, and each full-screen layer costs several times more.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_Window* win = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, W,
                                     H, SDL_WINDOW_OPENGL);
  if (!win) return 1;
  SDL_GLContext ctx = SDL_GL_CreateContext(win);
  if (!ctx) return 1;
  if (mode == "window" || mode == "layers") {
    SDL_GL_SetSwapInterval(1);
    const double seconds = argc > 2 ? std::atof(argv[2]) : 5;
    const int layers = mode == "layers" && argc > 3 ? std::atoi(argv[3]) : 0;
    const bool plain = argc > 4 && std::strcmp(argv[4], "plain") == 0;
    Layer layer;
    if (layers > 0) layer.init(true);
    const Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    for (long frame = 0;; ++frame) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      for (int i = 0; i < layers; ++i) layer.draw(!(plain && i == 0));
      SDL_GL_SwapWindow(win);
      // The offscreen driver's swap hands nothing to the GL: the frame is finished as a real
      // window's swap would draw it (the game does the same there).
      glFinish();
      // Paced to 60 Hz like a game loop, whether or not the driver waits for the display.
      const double next = static_cast<double>(frame + 1) / 60;
      double now = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
      if (now > seconds) break;
      while (now < next) {
        SDL_Delay(1);
        now = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
      }
    }
  } else if (mode == "fill") {
    SDL_GL_SetSwapInterval(0);
    const int layers = argc > 2 ? std::atoi(argv[2]) : 1;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 60;
    Layer layer;
    layer.init();
    std::vector<double> ms;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    for (int f = 0; f < frames + 5; ++f) {
      const Uint64 t0 = SDL_GetPerformanceCounter();
      glClear(GL_COLOR_BUFFER_BIT);
      for (int i = 0; i < layers; ++i) layer.draw();
      SDL_GL_SwapWindow(win);
      glFinish();
      if (f >= 5) ms.push_back(static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000 / freq);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%.3f\n", ms[ms.size() / 2]);
  }
  SDL_GL_DeleteContext(ctx);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
