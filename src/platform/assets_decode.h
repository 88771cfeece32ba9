// Image files decoded on the CPU into what a texture is made of: RGBA rows, top-down, colour
// multiplied by alpha, with the highest alpha of each column. Needs no window and no GL, and is
// safe to run on any thread.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace gloam::platform {

class DecodedImage {
 public:
  DecodedImage() = default;
  ~DecodedImage();
  DecodedImage(DecodedImage&& other) noexcept;
  DecodedImage& operator=(DecodedImage&& other) noexcept;
  DecodedImage(const DecodedImage&) = delete;
  DecodedImage& operator=(const DecodedImage&) = delete;

  bool ok() const { return pixels_ != nullptr; }
  int width() const { return w_; }
  int height() const { return h_; }
  int pitch() const { return pitch_; }  // bytes from one row to the next, a multiple of 4
  const unsigned char* pixels() const { return pixels_; }
  // The highest alpha in each column (all 255 for an image without an alpha channel).
  const std::vector<unsigned char>& column_alpha() const { return column_alpha_; }
  // Why decoding failed, worded as the log has always said it: "could not be loaded from
  // <path>: <reason>" or "could not be converted: <reason>".
  const std::string& error() const { return error_; }
  // Gives the pixels back at once (after their upload) rather than when the image goes.
  void release();

  // Decodes the PNG or JPEG file at `path`. A JPEG has no alpha to multiply; a PNG's colour is
  // multiplied by its alpha. A file cut short or broken fails with the reason, never a crash.
  static DecodedImage load(const std::string& path);
  static DecodedImage failed(std::string why);

 private:
  void reset() noexcept;
  void finish_rows(bool has_alpha);

  int w_ = 0, h_ = 0, pitch_ = 0;
  unsigned char* pixels_ = nullptr;  // into own_ or surface_
  std::unique_ptr<unsigned char[]> own_;
  SDL_Surface* surface_ = nullptr;
  std::vector<unsigned char> column_alpha_;
  std::string error_;
};

// The size of a PNG or JPEG file's image from its header alone, without decoding it; false for
// any other file, or one whose header is cut short or makes no sense.
bool image_file_size(const std::string& path, int& w, int& h);
// True for a file whose image has no transparent pixel whatever it holds: a JPEG, which keeps no
// alpha.
bool image_file_opaque(const std::string& path);

// Multiplies colour by alpha in place, so additive and maximum blending see no colour where a
// pixel is transparent.
void premultiply(unsigned char* rgba, std::size_t pixels);

}  // namespace gloam::platform
