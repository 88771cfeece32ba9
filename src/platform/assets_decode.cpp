#include "platform/assets_decode.h"

#include <SDL_image.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <utility>

#ifdef GLOAM_LIBJPEG
#include <jpeglib.h>
#endif

namespace gloam::platform {

DecodedImage::~DecodedImage() {
  reset();
}

DecodedImage::DecodedImage(DecodedImage&& other) noexcept {
  *this = std::move(other);
}

DecodedImage& DecodedImage::operator=(DecodedImage&& other) noexcept {
  if (this == &other) return *this;
  reset();
  w_ = other.w_, h_ = other.h_, pitch_ = other.pitch_, pixels_ = other.pixels_;
  own_ = std::move(other.own_);
  surface_ = other.surface_;
  column_alpha_ = std::move(other.column_alpha_);
  error_ = std::move(other.error_);
  other.surface_ = nullptr;
  other.pixels_ = nullptr;
  other.w_ = other.h_ = other.pitch_ = 0;
  return *this;
}

void DecodedImage::reset() noexcept {
  if (surface_ != nullptr) SDL_FreeSurface(surface_);
  surface_ = nullptr;
  own_.reset();
  pixels_ = nullptr;
}

void DecodedImage::release() {
  reset();
  column_alpha_.clear();
  column_alpha_.shrink_to_fit();
}

void premultiply(unsigned char* rgba, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i, rgba += 4) {
    unsigned a = rgba[3];
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c) rgba[c] = static_cast<unsigned char>((rgba[c] * a + 127) / 255);
  }
}

namespace {

#ifdef GLOAM_LIBJPEG
// libjpeg reports errors by calling back; this one jumps back to the decode, which then leaves
// the file to SDL_image (a CMYK or broken JPEG gets the message it has always had).
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf back;
};

void jpeg_fail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->back, 1);
}
void jpeg_quiet(j_common_ptr, int) {}

bool starts_as_jpeg(std::FILE* f) {
  unsigned char head[3] = {};
  const bool jpeg =
      std::fread(head, 1, 3, f) == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
  std::rewind(f);
  return jpeg;
}

// Decodes a JPEG straight into RGBA rows of `buffer` (allocated here once the size is known).
// Only plain code runs between setjmp and the decode's end: nothing there needs a destructor.
bool decode_jpeg_rows(std::FILE* f, std::unique_ptr<unsigned char[]>& buffer, int& w, int& h) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_fail;
  err.mgr.emit_message = jpeg_quiet;
  if (setjmp(err.back)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, f);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
  if (w <= 0 || h <= 0 || info.output_components != 4) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  buffer.reset(new unsigned char[static_cast<size_t>(w) * h * 4]);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = buffer.get() + static_cast<size_t>(info.output_scanline) * w * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool load_jpeg(const std::string& path, std::unique_ptr<unsigned char[]>& buffer, int& w, int& h) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  bool ok = starts_as_jpeg(f) && decode_jpeg_rows(f, buffer, w, h);
  std::fclose(f);
  if (!ok) buffer.reset();
  return ok;
}
#endif

}  // namespace

namespace {

unsigned be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }
unsigned long be32(const unsigned char* p) {
  return (static_cast<unsigned long>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// The frame header of a JPEG: markers are walked segment by segment up to the first SOFn.
bool jpeg_size(std::FILE* f, int& w, int& h) {
  unsigned char m[2];
  for (int segments = 0; segments < 256; ++segments) {
    if (std::fread(m, 1, 2, f) != 2 || m[0] != 0xFF) return false;
    while (m[1] == 0xFF)  // fill bytes before a marker
      if (std::fread(m + 1, 1, 1, f) != 1) return false;
    const unsigned marker = m[1];
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
    unsigned char len[2];
    if (std::fread(len, 1, 2, f) != 2 || be16(len) < 2) return false;
    const bool sof =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      unsigned char frame[5];
      if (std::fread(frame, 1, 5, f) != 5) return false;
      h = static_cast<int>(be16(frame + 1)), w = static_cast<int>(be16(frame + 3));
      return w > 0 && h > 0;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // the image data before any frame
    if (std::fseek(f, static_cast<long>(be16(len)) - 2, SEEK_CUR) != 0) return false;
  }
  return false;
}

}  // namespace

bool image_file_size(const std::string& path, int& w, int& h) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  unsigned char head[24] = {};
  const size_t n = std::fread(head, 1, sizeof head, f);
  bool ok = false;
  static const unsigned char PNG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n == sizeof head && std::equal(PNG, PNG + 8, head) &&
      std::equal(head + 12, head + 16, "IHDR")) {
    const unsigned long pw = be32(head + 16), ph = be32(head + 20);
    ok = pw > 0 && ph > 0 && pw <= 1u << 16 && ph <= 1u << 16;
    if (ok) w = static_cast<int>(pw), h = static_cast<int>(ph);
  } else if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
    ok = std::fseek(f, 2, SEEK_SET) == 0 && jpeg_size(f, w, h);
  }
  std::fclose(f);
  return ok;
}

bool image_file_opaque(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  unsigned char head[3] = {};
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return n == sizeof head && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

DecodedImage DecodedImage::failed(std::string why) {
  DecodedImage out;
  out.error_ = std::move(why);
  return out;
}

DecodedImage DecodedImage::load(const std::string& path) {
  DecodedImage out;
#ifdef GLOAM_LIBJPEG
  int w = 0, h = 0;
  if (load_jpeg(path, out.own_, w, h)) {
    out.w_ = w, out.h_ = h, out.pitch_ = w * 4;
    out.pixels_ = out.own_.get();
    out.column_alpha_.assign(static_cast<size_t>(w), 255);
    return out;
  }
#endif
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (raw == nullptr) {
    out.error_ = "could not be loaded from " + path + ": " + IMG_GetError();
    return out;
  }
  SDL_Surface* rgba = raw->format->format == SDL_PIXELFORMAT_RGBA32
                          ? raw
                          : SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba != raw) SDL_FreeSurface(raw);
  if (rgba == nullptr) {
    out.error_ = std::string("could not be converted: ") + SDL_GetError();
    return out;
  }
  out.surface_ = rgba;
  out.w_ = rgba->w, out.h_ = rgba->h, out.pitch_ = rgba->pitch;
  out.pixels_ = static_cast<unsigned char*>(rgba->pixels);
  out.column_alpha_.assign(static_cast<size_t>(rgba->w), 0);
  for (int y = 0; y < rgba->h; ++y) {
    unsigned char* row = out.pixels_ + static_cast<size_t>(y) * rgba->pitch;
    premultiply(row, static_cast<size_t>(rgba->w));
    for (int x = 0; x < rgba->w; ++x)
      out.column_alpha_[static_cast<size_t>(x)] =
          std::max(out.column_alpha_[static_cast<size_t>(x)], row[x * 4 + 3]);
  }
  return out;
}

}  // namespace gloam::platform
