// Loaded into a program with LD_PRELOAD by the benchmark table: prints one line to standard
// error when the program first shows a frame (its first buffer swap), so that the time from exec
// to the first frame can be measured from outside without changing the program. When
// GLOAM_SWAP_COUNT names a file, the number of frames shown so far is kept in it (rewritten every
// tenth frame), so that the CPU a program spends per frame shown can be told even on a machine
// too busy for it to keep 60 frames a second.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

struct SDL_Window;
using swap_fn = void (*)(SDL_Window*);

void SDL_GL_SwapWindow(SDL_Window* window) {
  static swap_fn next = nullptr;
  static long shown = 0;
  static int count_fd = -2;
  if (!next) next = reinterpret_cast<swap_fn>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  if (next) next(window);
  if (shown++ == 0) {
    fputs("@@first-frame\n", stderr);
    fflush(stderr);
  }
  if (count_fd == -2) {
    const char* path = getenv("GLOAM_SWAP_COUNT");
    count_fd = path != nullptr ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
  }
  if (count_fd >= 0 && shown % 10 == 0) {
    char line[32];
    const int n = snprintf(line, sizeof line, "%20ld\n", shown);
    if (pwrite(count_fd, line, static_cast<size_t>(n), 0) < 0) count_fd = -1;
  }
}

}  // extern "C"
