// Image files decoded on the CPU: what a texture is made of (RGBA, colour multiplied by alpha,
// the highest alpha of each column), whichever way the file is read.
#include "platform/assets_decode.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace gloam::platform {
namespace {

using gloam::test::TempDir;

// An RGBA32 surface with the pixel colours of `f(x, y)`.
template <class F>
SDL_Surface* surface(int w, int h, F f) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::vector<unsigned char> c = f(x, y);
      std::copy(c.begin(), c.end(), static_cast<unsigned char*>(s->pixels) + y * s->pitch + x * 4);
    }
  return s;
}

const unsigned char* at(const DecodedImage& img, int x, int y) {
  return img.pixels() + static_cast<size_t>(y) * img.pitch() + static_cast<size_t>(x) * 4;
}

class DecodeTest : public ::testing::Test {
 protected:
  void SetUp() override { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }
  TempDir dir_;
};

// Half-transparent red in the left column, a clear column, opaque green on the right.
TEST_F(DecodeTest, PngColourIsMultipliedByAlphaAndColumnsKeepTheirHighestAlpha) {
  const std::string path = dir_ / "strip.png";
  SDL_Surface* s = surface(3, 2, [](int x, int y) -> std::vector<unsigned char> {
    if (x == 0) return {255, 0, 0, static_cast<unsigned char>(y == 0 ? 128 : 64)};
    if (x == 1) return {10, 20, 30, 0};
    return {0, 255, 0, 255};
  });
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
  const DecodedImage img = DecodedImage::load(path);
  ASSERT_TRUE(img.ok()) << img.error();
  EXPECT_EQ(img.width(), 3);
  EXPECT_EQ(img.height(), 2);
  EXPECT_EQ(std::vector<unsigned char>(at(img, 0, 0), at(img, 0, 0) + 4),
            (std::vector<unsigned char>{128, 0, 0, 128}));
  EXPECT_EQ(std::vector<unsigned char>(at(img, 1, 1), at(img, 1, 1) + 4),
            (std::vector<unsigned char>{0, 0, 0, 0}))
      << "no colour where nothing shows";
  EXPECT_EQ(std::vector<unsigned char>(at(img, 2, 1), at(img, 2, 1) + 4),
            (std::vector<unsigned char>{0, 255, 0, 255}));
  EXPECT_EQ(img.column_alpha(), (std::vector<unsigned char>{128, 0, 255}));
}

// The JPEG path decodes straight into RGBA: the same colours SDL_image gives, fully opaque.
TEST_F(DecodeTest, JpegGivesTheColoursSdlImageGivesWithFullAlpha) {
  const std::string path = dir_ / "room.jpg";
  SDL_Surface* s = surface(40, 24, [](int x, int y) -> std::vector<unsigned char> {
    return {static_cast<unsigned char>(x * 6), static_cast<unsigned char>(y * 10), 90, 255};
  });
  ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 90), 0);
  SDL_FreeSurface(s);
  const DecodedImage img = DecodedImage::load(path);
  ASSERT_TRUE(img.ok()) << img.error();
  SDL_Surface* raw = IMG_Load(path.c_str());
  ASSERT_NE(raw, nullptr);
  SDL_Surface* want = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_EQ(img.width(), want->w);
  ASSERT_EQ(img.height(), want->h);
  int worst = 0;
  for (int y = 0; y < want->h; ++y)
    for (int x = 0; x < want->w; ++x) {
      const auto* w = static_cast<const unsigned char*>(want->pixels) + y * want->pitch + x * 4;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(at(img, x, y)[c] - w[c]));
      EXPECT_EQ(at(img, x, y)[3], 255);
    }
  SDL_FreeSurface(want);
  EXPECT_LE(worst, 1);
  EXPECT_EQ(img.column_alpha(), std::vector<unsigned char>(40, 255));
}

// A file that cannot be read says so the way the log always has, whichever reader gave up.
TEST_F(DecodeTest, UnreadableFilesFailWithTheirReason) {
  const std::string missing = dir_ / "missing.png";
  const std::string broken =
      dir_.write("broken.jpg", std::string("\xFF\xD8\xFF\xE0") + "not a picture");
  const std::string text = dir_.write("notes.png", "just words");
  for (const std::string& path : {missing, broken, text}) {
    const DecodedImage img = DecodedImage::load(path);
    EXPECT_FALSE(img.ok()) << path;
    EXPECT_EQ(img.error().rfind("could not be loaded from " + path + ": ", 0), 0u) << img.error();
  }
}

// The size from the header is the size the decode gives; anything else is no image to reserve.
TEST_F(DecodeTest, HeaderSizeOfPngAndJpegWithoutDecoding) {
  SDL_Surface* s = surface(37, 21, [](int x, int y) -> std::vector<unsigned char> {
    return {static_cast<unsigned char>(x), static_cast<unsigned char>(y), 0, 255};
  });
  const std::string png = dir_ / "a.png", jpg = dir_ / "a.jpg";
  ASSERT_EQ(IMG_SavePNG(s, png.c_str()), 0);
  ASSERT_EQ(IMG_SaveJPG(s, jpg.c_str(), 80), 0);
  SDL_FreeSurface(s);
  for (const std::string& path : {png, jpg}) {
    int w = 0, h = 0;
    ASSERT_TRUE(image_file_size(path, w, h)) << path;
    EXPECT_EQ(w, 37) << path;
    EXPECT_EQ(h, 21) << path;
  }
  std::ifstream in(jpg, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string cut[] = {
      dir_.write("cut.jpg", bytes.substr(0, 20)),  // ends before the frame header
      dir_.write("cut.png", "\x89PNG\r\n\x1A\n"),
      dir_.write("words.png", "just words, no picture at all"),
      dir_ / "missing.jpg",
  };
  for (const std::string& path : cut) {
    int w = -1, h = -1;
    EXPECT_FALSE(image_file_size(path, w, h)) << path;
  }
}

// What SDL_image makes of a file, brought to the decoder's form: RGBA rows, colour multiplied by
// alpha. Empty when SDL_image cannot read it.
std::vector<unsigned char> sdl_image_rows(const std::string& path, int& w, int& h) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (raw == nullptr) return {};
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (s == nullptr) return {};
  w = s->w, h = s->h;
  std::vector<unsigned char> rows(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    std::copy_n(static_cast<const unsigned char*>(s->pixels) + y * s->pitch, w * 4,
                rows.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
  SDL_FreeSurface(s);
  premultiply(rows.data(), static_cast<size_t>(w) * h);
  return rows;
}

// Every picture the game ships decodes to what SDL_image gave it: the same bytes for a PNG
// (palette, RGB and RGBA alike), within one step of colour for a JPEG (libjpeg-turbo's smooth
// upsampling against SDL_image's fast one), and the same highest alpha in each column.
TEST_F(DecodeTest, ShippedPicturesDecodeAsSdlImageDecodesThem) {
  int pngs = 0, jpegs = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(GLOAM_ASSETS_DIR)) {
    const std::string ext = entry.path().extension().string();
    const bool png = ext == ".png", jpeg = ext == ".jpg" || ext == ".jpeg";
    if (!png && !jpeg) continue;
    const std::string path = entry.path().string();
    int w = 0, h = 0;
    const std::vector<unsigned char> want = sdl_image_rows(path, w, h);
    ASSERT_FALSE(want.empty()) << path << ": " << IMG_GetError();
    const DecodedImage img = DecodedImage::load(path);
    ASSERT_TRUE(img.ok()) << img.error();
    ASSERT_EQ(img.width(), w) << path;
    ASSERT_EQ(img.height(), h) << path;
    int worst = 0;
    std::vector<unsigned char> columns(static_cast<size_t>(w), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned char* got = at(img, x, y);
        const unsigned char* exp = want.data() + (static_cast<size_t>(y) * w + x) * 4;
        for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(got[c] - exp[c]));
        columns[static_cast<size_t>(x)] = std::max(columns[static_cast<size_t>(x)], exp[3]);
      }
    EXPECT_LE(worst, png ? 0 : 1) << path;
    EXPECT_EQ(img.column_alpha(), columns) << path;
    (png ? pngs : jpegs)++;
  }
  EXPECT_GT(pngs, 0) << "no PNG found under " << GLOAM_ASSETS_DIR;
  EXPECT_GT(jpegs, 0) << "no JPEG found under " << GLOAM_ASSETS_DIR;
}

// A PNG of the given kind written sample by sample: `sample(x, y, c)` is channel c's value, in
// the file's bit depth. A palette picture gets a ramp of colours, the first `clear` of them
// given alpha from a ramp too (tRNS).
struct PngKind {
  const char* name;
  int color_type, bit_depth;
  bool interlaced;
  int clear = 0;  // palette entries with alpha, or for grey/RGB a transparent colour (any > 0)
};

bool write_png(const std::string& path, const PngKind& k, int w, int h) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, k.bit_depth, k.color_type,
               k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  const int top = (1 << k.bit_depth) - 1;
  png_color palette[256];
  png_byte alpha[256];
  png_color_16 key{};
  if (k.color_type == PNG_COLOR_TYPE_PALETTE) {
    for (int i = 0; i <= top; ++i) {
      palette[i] = {static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11),
                    static_cast<png_byte>(i * 5)};
      alpha[i] = static_cast<png_byte>(i * 255 / std::max(1, k.clear));
    }
    png_set_PLTE(png, info, palette, top + 1);
    if (k.clear > 0) png_set_tRNS(png, info, alpha, k.clear, nullptr);
  } else if (k.clear > 0) {
    key.red = key.green = key.blue = key.gray = static_cast<png_uint_16>(k.clear);
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  const int channels = png_get_channels(png, info);
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  for (int pass = 0, passes = png_set_interlace_handling(png); pass < passes; ++pass)
    for (int y = 0; y < h; ++y) {
      std::fill(row.begin(), row.end(), 0);
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < channels; ++c) {
          const int v = (x * 7 + y * 13 + c * 29 + x * y) % (top + 1);
          const int bit = (x * channels + c) * k.bit_depth;
          if (k.bit_depth == 16) {
            row[bit / 8] = static_cast<png_byte>(v >> 8), row[bit / 8 + 1] = static_cast<png_byte>(v);
          } else {
            row[bit / 8] |= static_cast<png_byte>(v << (8 - k.bit_depth - bit % 8));
          }
        }
      png_write_row(png, row.data());
    }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

// Every kind of PNG a tool may save comes out as SDL_image read it: grey, grey with alpha, fewer
// than 8 bits, 16 bits, a palette with and without transparent entries, a transparent colour,
// interlaced or not.
TEST_F(DecodeTest, EveryKindOfPngDecodesAsSdlImageDecodesIt) {
  const PngKind kinds[] = {
      {"grey 2 interlaced", PNG_COLOR_TYPE_GRAY, 2, true},
      {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false},
      {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
      {"rgb 8 with a clear colour", PNG_COLOR_TYPE_RGB, 8, false, 40},
      {"rgb 16 interlaced", PNG_COLOR_TYPE_RGB, 16, true},
      {"rgba 8 interlaced", PNG_COLOR_TYPE_RGBA, 8, true},
      {"rgba 16", PNG_COLOR_TYPE_RGBA, 16, false},
      {"palette 8 with alpha", PNG_COLOR_TYPE_PALETTE, 8, false, 200},
      {"palette 4 opaque interlaced", PNG_COLOR_TYPE_PALETTE, 4, true},
      {"palette 1 one clear entry", PNG_COLOR_TYPE_PALETTE, 1, false, 1},
  };
  for (const PngKind& k : kinds) {
    const std::string path = dir_ / "kind.png";
    ASSERT_TRUE(write_png(path, k, 19, 11)) << k.name;
    int w = 0, h = 0;
    const std::vector<unsigned char> want = sdl_image_rows(path, w, h);
    ASSERT_FALSE(want.empty()) << k.name << ": " << IMG_GetError();
    const DecodedImage img = DecodedImage::load(path);
    ASSERT_TRUE(img.ok()) << k.name << ": " << img.error();
    ASSERT_EQ(img.width(), w) << k.name;
    ASSERT_EQ(img.height(), h) << k.name;
    std::vector<unsigned char> got(want.size());
    for (int y = 0; y < h; ++y)
      std::copy_n(at(img, 0, y), w * 4, got.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
    EXPECT_EQ(got, want) << k.name;
  }
}

// A grey picture with one grey marked transparent (SDL_image gave it colours that were not in
// the file): every other grey stays itself, opaque, and the marked one shows nothing.
TEST_F(DecodeTest, GreyPngWithATransparentGreyKeepsItsGreys) {
  const std::string path = dir_ / "grey.png";
  const int clear = 30;
  ASSERT_TRUE(write_png(path, {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false, clear}, 40, 9));
  const DecodedImage img = DecodedImage::load(path);
  ASSERT_TRUE(img.ok()) << img.error();
  int cleared = 0;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 40; ++x) {
      const auto v = static_cast<unsigned char>((x * 7 + y * 13 + x * y) % 256);
      const std::vector<unsigned char> want =
          v == clear ? std::vector<unsigned char>{0, 0, 0, 0}
                     : std::vector<unsigned char>{v, v, v, 255};
      EXPECT_EQ(std::vector<unsigned char>(at(img, x, y), at(img, x, y) + 4), want)
          << x << "," << y;
      cleared += v == clear;
    }
  EXPECT_GT(cleared, 0) << "the fixture has no pixel of the transparent grey";
}

// A picture cut short anywhere fails with the reason, never a crash or a half-grey picture: the
// cuts fall in the header, in the middle of the pixel data and just before the file's end.
TEST_F(DecodeTest, PicturesCutShortFailWithTheirReason) {
  SDL_Surface* s = surface(64, 48, [](int x, int y) -> std::vector<unsigned char> {
    return {static_cast<unsigned char>(x * 4), static_cast<unsigned char>(y * 5),
            static_cast<unsigned char>((x * y) & 0xFF), static_cast<unsigned char>(x * 3 + 40)};
  });
  const std::string png = dir_ / "whole.png", jpg = dir_ / "whole.jpg";
  ASSERT_EQ(IMG_SavePNG(s, png.c_str()), 0);
  ASSERT_EQ(IMG_SaveJPG(s, jpg.c_str(), 90), 0);
  SDL_FreeSurface(s);
  for (const std::string& whole : {png, jpg}) {
    ASSERT_TRUE(DecodedImage::load(whole).ok()) << whole;
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const size_t keep : {size_t{12}, bytes.size() / 2, bytes.size() - 4}) {
      const std::string cut = dir_.write("cut_" + std::to_string(keep) +
                                             std::filesystem::path(whole).extension().string(),
                                         bytes.substr(0, keep));
      const DecodedImage img = DecodedImage::load(cut);
      EXPECT_FALSE(img.ok()) << cut << " kept " << keep << " of " << bytes.size() << " bytes";
      EXPECT_EQ(img.error().rfind("could not be loaded from " + cut + ": ", 0), 0u) << img.error();
      EXPECT_GT(img.error().size(), ("could not be loaded from " + cut + ": ").size())
          << "no reason given";
    }
  }
}

// A PNG claiming w x h RGBA pixels, cut short in its first piece of pixel data: its header is
// whole, so the size is all a reader knows before it must make room for the pixels.
std::string png_cut_in_its_pixels(const std::string& path, unsigned w, unsigned h) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_destroy_write_struct(&png, &info);
  const char idat[] = "\0\0\0\x40IDATx\x9c\x01\x02";
  std::fwrite(idat, 1, sizeof idat - 1, f);
  std::fclose(f);
  return path;
}

// A whole small JPEG with the size in its frame header changed to w x h.
std::string jpeg_claiming(const TempDir& dir, const std::string& name, unsigned w, unsigned h) {
  const std::string small = dir / "small.jpg";
  SDL_Surface* s = surface(16, 8, [](int x, int y) -> std::vector<unsigned char> {
    return {static_cast<unsigned char>(x * 9), static_cast<unsigned char>(y * 20), 50, 255};
  });
  IMG_SaveJPG(s, small.c_str(), 90);
  SDL_FreeSurface(s);
  std::ifstream in(small, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t i = 2; i + 9 < bytes.size(); ++i) {
    const auto m = static_cast<unsigned char>(bytes[i + 1]);
    if (static_cast<unsigned char>(bytes[i]) != 0xFF || m < 0xC0 || m > 0xC2) continue;
    bytes[i + 5] = static_cast<char>(h >> 8), bytes[i + 6] = static_cast<char>(h & 0xFF);
    bytes[i + 7] = static_cast<char>(w >> 8), bytes[i + 8] = static_cast<char>(w & 0xFF);
    break;
  }
  return dir.write(name, bytes);
}

// A file may claim any size in its header: one no texture holds, or more pixels than the game
// lets one picture have (64 million), is refused before any pixel is made, and its header gives
// no size to plan a texture with. A size within the bounds still reads from the header.
TEST_F(DecodeTest, PicturesClaimingAHugeSizeAreRefusedFromTheirHeader) {
  const struct {
    std::string path;
    bool refused;
  } cases[] = {
      {png_cut_in_its_pixels(dir_ / "wide.png", 60000, 60000), true},
      {png_cut_in_its_pixels(dir_ / "square.png", 16384, 16384), true},
      {png_cut_in_its_pixels(dir_ / "strip.png", 16384, 64), false},
      {jpeg_claiming(dir_, "wide.jpg", 65000, 65000), true},
      {jpeg_claiming(dir_, "square.jpg", 9000, 9000), true},
      {jpeg_claiming(dir_, "room.jpg", 3840, 2160), false},
  };
  for (const auto& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(image_file_size(c.path, w, h), !c.refused) << c.path;
    const DecodedImage img = DecodedImage::load(c.path);
    if (c.refused) {
      EXPECT_FALSE(img.ok()) << c.path;
    }
    const bool said_too_large =
        img.error().ends_with(": the picture is too large to be read");
    EXPECT_EQ(said_too_large, c.refused) << c.path << ": " << img.error();
  }
}

}  // namespace
}  // namespace gloam::platform
