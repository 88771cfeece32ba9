// How the C library hands memory back. Pictures come and go by the room (8 MB for one 1920 × 1080
// picture, decoded, then held by the GL driver), and glibc's allocator would by default raise its
// threshold for mapping such blocks to the size of the last one given back, after which they are
// cut from the heap and stay resident after they are freed: the game's memory would grow with
// every room visited. A fixed threshold keeps every large block mapped on its own, returned to
// the system the moment it is freed. Header-only, like launch.h.
#pragma once

#if !defined(__EMSCRIPTEN__) && __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace gloam::app {

inline void return_large_blocks_at_once() {
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD)
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);  // a fixed value: no more raising it
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

}  // namespace gloam::app
