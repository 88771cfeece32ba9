// Mesa's software GL driver keeps allocations until the process ends and is unloaded before the
// leak check runs, so its stacks cannot even be named. Keeping it loaded names them, and the
// game's own suppressions (app/common/gl_driver.h) exclude the driver's allocations from the check.
#include <dlfcn.h>

#include "app/common/gl_driver.h"

// The leak checker's thread tracer can crash at exit while llvmpipe's worker threads wind down
// (seen under CTest only). This program holds the GL backend's tests, so it runs without the
// leak check; every other test program keeps it.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

struct KeepDriverLoaded {
  KeepDriverLoaded() {
    const char* libraries[] = {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libEGL_mesa.so.0",
                               "libGLX_mesa.so.0", "libglapi.so.0", "libgbm.so.1"};
    for (const char* l : libraries) dlopen(l, RTLD_NOW | RTLD_NODELETE);
  }
} keep_driver_loaded;

}  // namespace
