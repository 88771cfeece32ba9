// Mesa's software GL driver keeps allocations until the process ends and is unloaded before the
// leak check runs, so its stacks cannot even be named. Keeping it loaded names them, and the
// suppressions below exclude the driver's own allocations (and nothing of ours) from the check.
#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa\n"
         "leak:libGLX_mesa\n";
}

namespace {

struct KeepDriverLoaded {
  KeepDriverLoaded() {
    const char* paths[] = {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"};
    for (const char* p : paths)
      if (dlopen(p, RTLD_NOW | RTLD_NODELETE) != nullptr) break;
  }
} keep_driver_loaded;

}  // namespace
