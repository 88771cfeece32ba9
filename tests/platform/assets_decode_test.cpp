// Image files decoded on the CPU: what a texture is made of (RGBA, colour multiplied by alpha,
// the highest alpha of each column), whichever way the file is read.
#include "platform/assets_decode.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

}  // namespace
}  // namespace gloam::platform
