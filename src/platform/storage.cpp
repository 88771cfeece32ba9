#include "platform/storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace gloam::platform {

void storage_changed() {
#ifdef __EMSCRIPTEN__
  // web/pre.js: copies the player's files of the data folder into IndexedDB.
  EM_ASM({ if (Module.gloamStorageChanged) Module.gloamStorageChanged(); });
#endif
}

}  // namespace gloam::platform
