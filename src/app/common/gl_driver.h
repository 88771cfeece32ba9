// Sanitized builds and Mesa's software GL driver: the driver keeps allocations until the
// process ends and is unloaded before the leak check runs, which would fail every sanitized run
// that drew with GL on memory that is not ours. Keeping the driver loaded lets the check name
// its stacks, and the suppressions (read only by sanitized builds) leave exactly the driver's
// own allocations out. Include from one file per program: it defines the suppressions.
#pragma once

#include <dlfcn.h>

#include <initializer_list>

namespace gloam::app {

#if defined(__SANITIZE_ADDRESS__)
#define GLOAM_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLOAM_LEAK_CHECKED 1
#endif
#endif

// Only in a leak-checked build: elsewhere the driver is the one the context chooses, loaded when
// the window is made, and a machine with a hardware driver never loads the software one.
inline void keep_gl_driver_loaded() {
#ifdef GLOAM_LEAK_CHECKED
  // RTLD_NODELETE: the driver stays mapped after the GL context is gone.
  for (const char* p : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"})
    if (dlopen(p, RTLD_NOW | RTLD_NODELETE)) return;
#endif
}

}  // namespace gloam::app

extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa\n"
         "leak:libGLX_mesa\n"
         "leak:libglapi\n"
         "leak:libgbm\n";
}
