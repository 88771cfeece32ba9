// Loaded into a program with LD_PRELOAD by the benchmark table: prints one line to standard
// error when the program first shows a frame (its first buffer swap), so that the time from exec
// to the first frame can be measured from outside without changing the program.
#include <dlfcn.h>
#include <cstdio>

extern "C" {

struct SDL_Window;
using swap_fn = void (*)(SDL_Window*);

void SDL_GL_SwapWindow(SDL_Window* window) {
  static swap_fn next = nullptr;
  static int shown = 0;
  if (!next) next = reinterpret_cast<swap_fn>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  if (next) next(window);
  if (!shown) {
    shown = 1;
    fputs("@@first-frame\n", stderr);
    fflush(stderr);
  }
}

}  // extern "C"
