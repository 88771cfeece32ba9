/*
 * Fills a table of SDL_mixer function pointers, through dlopen and dlsym or, under Emscripten,
 * from the linked-in functions. Both routes expand the header's macro list, so an entry added
 * there is picked up here. mixer_library keeps the one table that its callers share.
 */
#include "platform/sdl/mixer_library.h"

#include <type_traits>

#include "platform/log.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace gloam::platform {
namespace {

#ifndef __EMSCRIPTEN__
constexpr const char* MIXER_FILE = "libSDL2_mixer-2.0.so.0";

// Each function by its name in the library, or false with the first one missing.
bool take_functions(void* lib, MixerLibrary& m, std::string& error) {
  bool ok = true;
  auto take = [&](auto& fn, const char* name) {
    // After a miss the remaining lookups do nothing, so error keeps the first missing name.
    if (!ok) return;
    void* p = dlsym(lib, name);
    if (p == nullptr) {
      ok = false;
      error = std::string("the sound library has no ") + name;
      return;
    }
    // decltype(fn) is a reference to the field; stripping it leaves the pointer type to cast to.
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(p);
  };
#define GLOAM_TAKE(field, function) take(m.field, #function);
  GLOAM_MIXER_FUNCTIONS(GLOAM_TAKE)
#undef GLOAM_TAKE
  return ok;
}
#endif

}  // namespace

bool load_mixer_library(const char* file, MixerLibrary& out, std::string& error) {
#ifdef __EMSCRIPTEN__
  (void)file;
  (void)error;
#define GLOAM_LINKED(field, function) out.field = &function;
  GLOAM_MIXER_FUNCTIONS(GLOAM_LINKED)
#undef GLOAM_LINKED
  return true;
#else
  void* lib = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : std::string("cannot open ") + file;
    return false;
  }
  // Filled aside, so a failure leaves out untouched, with no pointers into the closed library.
  MixerLibrary m;
  if (!take_functions(lib, m, error)) {
    dlclose(lib);
    return false;
  }
  // Never closed: the chunks and the audio thread live in it until the game ends.
  out = m;
  return true;
#endif
}

const MixerLibrary* mixer_library() {
  static MixerLibrary mixer;
  // The initializer runs once, so a failed load is remembered and not retried.
  static const bool loaded = [] {
    std::string error;
#ifdef __EMSCRIPTEN__
    const bool ok = load_mixer_library(nullptr, mixer, error);
#else
    const bool ok = load_mixer_library(MIXER_FILE, mixer, error);
#endif
    if (!ok) log_warning("no sound library, playing silent: " + error);
    return ok;
  }();
  return loaded ? &mixer : nullptr;
}

}  // namespace gloam::platform
