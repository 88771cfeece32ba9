// Decoding on background threads: every file comes back as the image it holds, whichever thread
// took it and in whatever order they finish, and a file that cannot be read fails the way a
// decode on the game's own thread does.
#include "platform/assets_pool.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace gloam::platform {
namespace {

using gloam::test::TempDir;

// A w × h PNG whose every pixel is (shade, 0, 0, 255).
std::string write_png(TempDir& dir, const std::string& name, int w, int h, unsigned char shade) {
  const std::string path = dir / name;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = static_cast<unsigned char*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = shade, p[1] = 0, p[2] = 0, p[3] = 255;
    }
  EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
  return path;
}

class DecodePoolTest : public ::testing::TestWithParam<int> {
 protected:
  TempDir dir_;
};

// With threads and without: each ticket gives its own file's image, collected in another order
// than submitted; a missing file fails with its reason; nothing is left pending.
TEST_P(DecodePoolTest, EachTicketGivesItsOwnFile) {
  DecodePool pool(GetParam());
  std::vector<int> tickets;
  for (int i = 0; i < 6; ++i)
    tickets.push_back(
        pool.submit(write_png(dir_, "p" + std::to_string(i) + ".png", 10 + i, 5, i * 40)));
  const std::string missing = dir_ / "missing.png";
  const int lost = pool.submit(missing);
  for (int i = 5; i >= 0; --i) {
    const DecodedImage img = pool.collect(tickets[static_cast<size_t>(i)]);
    ASSERT_TRUE(img.ok()) << img.error();
    EXPECT_EQ(img.width(), 10 + i);
    EXPECT_EQ(img.pixels()[0], i * 40);
  }
  const DecodedImage none = pool.collect(lost);
  EXPECT_FALSE(none.ok());
  EXPECT_EQ(none.error().rfind("could not be loaded from " + missing + ": ", 0), 0u)
      << none.error();
  EXPECT_FALSE(pool.collect(lost).ok()) << "a ticket is collected once";
  EXPECT_EQ(pool.pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, DecodePoolTest, ::testing::Values(0, 3));

// A held pool decodes nothing by itself: its files are not ready, and a dropped one is never
// given; let go, the others come.
TEST(DecodePoolHold, HeldFilesWaitAndDroppedOnesAreForgotten) {
  TempDir dir;
  DecodePool pool(2);
  pool.hold(true);
  const int a = pool.submit(write_png(dir, "a.png", 4, 4, 10));
  const int b = pool.submit(write_png(dir, "b.png", 6, 4, 20));
  EXPECT_FALSE(pool.ready(a));
  pool.drop(b);
  EXPECT_EQ(pool.pending(), 1);
  pool.hold(false);
  const DecodedImage img = pool.collect(a);
  ASSERT_TRUE(img.ok());
  EXPECT_EQ(img.width(), 4);
  EXPECT_TRUE(pool.ready(a)) << "collected: nothing to wait for";
  EXPECT_EQ(pool.pending(), 0);
}

// A file decoded ahead (the splash, while the window opens) is the one the first submit of its
// path collects; a later submit of the same path decodes it again; what no submit took is
// dropped when the pool is told to forget it. With threads and without.
TEST_P(DecodePoolTest, APrefetchedFileIsTakenOverByItsFirstSubmit) {
  DecodePool pool(GetParam());
  const std::string splash = write_png(dir_, "splash.png", 12, 3, 90);
  const std::string unused = write_png(dir_, "unused.png", 7, 2, 30);
  pool.prefetch(splash);
  pool.prefetch(splash);  // asked twice: decoded once
  pool.prefetch(unused);
  EXPECT_EQ(pool.pending(), 2);
  const int first = pool.submit(splash);
  EXPECT_EQ(pool.pending(), 2) << "the submit took the prefetched decode over";
  const int again = pool.submit(splash);
  EXPECT_NE(again, first);
  for (const int ticket : {first, again}) {
    const DecodedImage img = pool.collect(ticket);
    ASSERT_TRUE(img.ok()) << img.error();
    EXPECT_EQ(img.width(), 12);
    EXPECT_EQ(img.pixels()[0], 90);
  }
  pool.forget_prefetched();
  EXPECT_EQ(pool.pending(), 0) << "the decode no one took is not held";
  const DecodedImage later = pool.collect(pool.submit(unused));
  ASSERT_TRUE(later.ok()) << "forgotten ahead, the file is still decoded when asked for";
  EXPECT_EQ(later.width(), 7);
}

}  // namespace
}  // namespace gloam::platform
