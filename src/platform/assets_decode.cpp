#include "platform/assets_decode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <utility>

// The desktop reads its pictures with libpng and libjpeg-turbo directly; the browser build reads
// them through SDL_image, which it carries anyway.
#ifdef GLOAM_NATIVE_DECODERS
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#else
#include <SDL_image.h>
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

// The largest picture read: a side no texture holds, or more pixels than a phone can spare for
// one picture (256 MB of RGBA), is refused from the file's header before any pixel is made. A
// broken or hostile file may claim any size up to 4 billion pixels a side.
constexpr unsigned long MAX_SIDE = 16384;
constexpr unsigned long long MAX_PIXELS = 1ull << 26;

bool size_readable(unsigned long w, unsigned long h) {
  return w > 0 && h > 0 && w <= MAX_SIDE && h <= MAX_SIDE &&
         static_cast<unsigned long long>(w) * h <= MAX_PIXELS;
}

#ifdef GLOAM_NATIVE_DECODERS
constexpr const char* TOO_LARGE = "the picture is too large to be read";

// The RGBA rows of a w x h picture, or null when the memory is not there.
unsigned char* new_rows(int w, int h) {
  return new (std::nothrow) unsigned char[static_cast<size_t>(w) * h * 4];
}

// Both libraries report errors by calling back; these jump back to the decode, which frees what
// it made and says why. Only plain code runs between setjmp and the decode's end: the buffer the
// pixels go to belongs to the caller, so no destructor is skipped.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf back;
  char why[JMSG_LENGTH_MAX];
  bool cut_short;
};

void jpeg_fail(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  err->mgr.format_message(info, err->why);
  std::longjmp(err->back, 1);
}
// Warnings are not shown; one says the file ended before the picture did, which libjpeg would
// otherwise fill with grey and call a success.
void jpeg_note(j_common_ptr info, int level) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  if (level < 0 && err->mgr.msg_code == JWRN_JPEG_EOF) err->cut_short = true;
}

// Decodes a JPEG straight into RGBA rows of `buffer` (allocated here once the size is known).
// A grey picture comes out grey in all three colours; alpha is 255 throughout.
bool decode_jpeg_rows(std::FILE* f, std::unique_ptr<unsigned char[]>& buffer, int& w, int& h,
                      std::string& why) {
  jpeg_decompress_struct info;
  JpegError err;
  err.why[0] = '\0';
  err.cut_short = false;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_fail;
  err.mgr.emit_message = jpeg_note;
  if (setjmp(err.back)) {
    jpeg_destroy_decompress(&info);
    why = err.why[0] != '\0' ? err.why : "the JPEG data is broken";
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, f);
  jpeg_read_header(&info, TRUE);
  if (!size_readable(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    why = TOO_LARGE;
    return false;
  }
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    jpeg_destroy_decompress(&info);
    why = "CMYK JPEG pictures are not read; save it as RGB";
    return false;
  }
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
  if (w <= 0 || h <= 0 || info.output_components != 4) {
    jpeg_destroy_decompress(&info);
    why = "the JPEG has no picture in it";
    return false;
  }
  buffer.reset(new_rows(w, h));
  if (!buffer) {
    jpeg_destroy_decompress(&info);
    why = "out of memory";
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = buffer.get() + static_cast<size_t>(info.output_scanline) * w * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  if (err.cut_short) {
    why = "the JPEG file ends before its picture does";
    return false;
  }
  return true;
}

struct PngError {
  std::jmp_buf back;
  char why[200];
};

void png_fail(png_structp png, png_const_charp message) {
  auto* err = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(err->why, sizeof err->why, "%s", message != nullptr ? message : "");
  std::longjmp(err->back, 1);
}
void png_quiet(png_structp, png_const_charp) {}

// Decodes a PNG of any kind into 8-bit RGBA rows of `buffer`: a palette, grey or fewer bits per
// sample are widened, 16 bits are cut to their high byte, a transparent colour or palette entry
// becomes alpha, and a picture without alpha gets 255. No gamma is applied: the stored values are
// what the artist saw.
bool decode_png_rows(std::FILE* f, std::unique_ptr<unsigned char[]>& buffer, int& w, int& h,
                     std::string& why) {
  PngError err;
  err.why[0] = '\0';
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, png_fail, png_quiet);
  if (png == nullptr) {
    why = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(err.back)) {
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    why = err.why[0] != '\0' ? err.why : "the PNG data is broken";
    return false;
  }
  png_init_io(png, f);
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);  // the size is judged below
  png_read_info(png, info);
  if (!size_readable(png_get_image_width(png, info), png_get_image_height(png, info))) {
    png_destroy_read_struct(&png, &info, nullptr);
    why = TOO_LARGE;
    return false;
  }
  const int type = png_get_color_type(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  w = static_cast<int>(png_get_image_width(png, info));
  h = static_cast<int>(png_get_image_height(png, info));
  if (w <= 0 || h <= 0 || png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
    png_destroy_read_struct(&png, &info, nullptr);
    why = "the PNG's pixels are of a kind that is not read";
    return false;
  }
  buffer.reset(new_rows(w, h));
  if (!buffer) {
    png_destroy_read_struct(&png, &info, nullptr);
    why = "out of memory";
    return false;
  }
  // Row by row, each pass of an interlaced picture over the rows the last one left.
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < h; ++y)
      png_read_row(png, buffer.get() + static_cast<size_t>(y) * w * 4, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

enum class FileKind { Png, Jpeg, Other };

FileKind sniff(std::FILE* f) {
  unsigned char head[8] = {};
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::rewind(f);
  static const unsigned char PNG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n == 8 && std::equal(PNG, PNG + 8, head)) return FileKind::Png;
  if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return FileKind::Jpeg;
  return FileKind::Other;
}

// The picture at `path` into RGBA rows; false with the reason when it cannot be read.
bool decode_file(const std::string& path, std::unique_ptr<unsigned char[]>& buffer, int& w,
                 int& h, bool& has_alpha, std::string& why) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    why = "the file cannot be opened";
    return false;
  }
  bool ok = false;
  switch (sniff(f)) {
    case FileKind::Png:
      ok = decode_png_rows(f, buffer, w, h, why);
      has_alpha = true;
      break;
    case FileKind::Jpeg:
      ok = decode_jpeg_rows(f, buffer, w, h, why);
      has_alpha = false;
      break;
    case FileKind::Other:
      why = "not a PNG or JPEG picture";
      break;
  }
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
      return size_readable(static_cast<unsigned long>(w), static_cast<unsigned long>(h));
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
    ok = size_readable(pw, ph);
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

// Rows are multiplied by alpha and each column's highest alpha noted as they are gone through.
void DecodedImage::finish_rows(bool has_alpha) {
  if (!has_alpha) {
    column_alpha_.assign(static_cast<size_t>(w_), 255);
    return;
  }
  column_alpha_.assign(static_cast<size_t>(w_), 0);
  for (int y = 0; y < h_; ++y) {
    unsigned char* row = pixels_ + static_cast<size_t>(y) * pitch_;
    premultiply(row, static_cast<size_t>(w_));
    for (int x = 0; x < w_; ++x)
      column_alpha_[static_cast<size_t>(x)] =
          std::max(column_alpha_[static_cast<size_t>(x)], row[x * 4 + 3]);
  }
}

DecodedImage DecodedImage::load(const std::string& path) {
  DecodedImage out;
#ifdef GLOAM_NATIVE_DECODERS
  int w = 0, h = 0;
  bool has_alpha = true;
  std::string why;
  if (!decode_file(path, out.own_, w, h, has_alpha, why)) {
    out.error_ = "could not be loaded from " + path + ": " + why;
    return out;
  }
  out.w_ = w, out.h_ = h, out.pitch_ = w * 4;
  out.pixels_ = out.own_.get();
  out.finish_rows(has_alpha);
  return out;
#else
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
  out.finish_rows(true);
  return out;
#endif
}

}  // namespace gloam::platform
