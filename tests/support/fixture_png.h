// Small PNG fixtures written on the fly (no GPU): a strip of frames with chosen opaque pixels.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace gloam::test {

struct Pixel {
  int x, y;
  unsigned char alpha = 255;
};

// Writes a w × h RGBA PNG, transparent except for the given pixels (white at their alpha);
// folders are created as needed.
inline bool write_png(const std::string& path, int w, int h, const std::vector<Pixel>& opaque) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  SDL_memset(s->pixels, 0, static_cast<size_t>(s->pitch) * h);
  for (const Pixel& p : opaque) {
    auto* px = static_cast<unsigned char*>(s->pixels) + p.y * s->pitch + p.x * 4;
    px[0] = px[1] = px[2] = 255;
    px[3] = p.alpha;
  }
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace gloam::test
