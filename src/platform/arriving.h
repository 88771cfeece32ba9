// Asset files that are not here yet but are on their way: the browser build downloads each
// room's pictures and sounds when the room is entered, so a loader may find a file missing that
// will be there in a moment. Such a file is neither an error nor "missing for good": the loader
// draws or plays nothing this time and asks again the next time it is used. On the desktop every
// file is there from the start and nothing is ever arriving.
#pragma once

#include <string>

namespace gloam::platform {

#ifdef __EMSCRIPTEN__
// Installed by the browser's package loader (app/web): true while `path` (a full asset path) is
// in a package that has not come in; `fetch` also asks for that package.
inline bool (*arriving_check)(const std::string& path, bool fetch) = nullptr;

inline bool file_arriving(const std::string& path, bool fetch = true) {
  return arriving_check != nullptr && arriving_check(path, fetch);
}
#else
inline bool file_arriving(const std::string&, bool = true) { return false; }
#endif

}  // namespace gloam::platform
