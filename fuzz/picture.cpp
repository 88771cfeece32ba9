// Fuzzes the picture decoding the game's sprites and pictures go through (libpng and
// libjpeg-turbo behind DecodedImage): any file in the asset folder, cut short, broken or claiming
// a huge size, must decode or fail with a reason, within the memory a phone has, never crash.
// The header reading the texture pages plan with is run on the same bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets_decode.h"

namespace {

const std::string& picture_path() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("gloam_fuzz_picture." + std::to_string(getpid())))
          .string();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = picture_path();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<long>(size));

  int w = 0, h = 0;
  if (gloam::platform::image_file_size(path, w, h) && (w <= 0 || h <= 0)) std::abort();
  (void)gloam::platform::image_file_opaque(path);
  gloam::platform::DecodedImage image = gloam::platform::DecodedImage::load(path);
  if (image.ok()) {
    if (image.width() <= 0 || image.height() <= 0 || image.pitch() < image.width() * 4 ||
        image.column_alpha().size() != static_cast<size_t>(image.width()))
      std::abort();
    // Every pixel is read, as the upload to a texture does.
    unsigned sum = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width() * 4; ++x)
        sum += image.pixels()[static_cast<size_t>(y) * image.pitch() + x];
    __asm__ volatile("" : : "r"(sum));  // the reads stay in
  } else if (image.error().empty()) {
    std::abort();
  }
  return 0;
}
