// Texture pages: every picture, sprite frame and glyph the renderer draws lives in one array
// texture of 2112 × 1344 layers, so a frame's triangles differ only in their layer and a whole
// layer of the frame (world or interface) draws in one call per blend mode. Images too large for a
// layer, pictures that tile, and those asked to stand alone get an array texture of their own.
//
// Each layer is cut into free rectangles (a guillotine packer). Glyphs and the white block that
// untextured shapes sample stay for good, in the first layer (small images that come and go,
// such as the cursor or the grain, may use what they leave free; once it is full, glyphs go
// beside a room's small images); what a room brings (its picture, its characters' frames) goes
// into the other layers, and a layer whose last image is given back is free again as a whole.
// The first layer keeps its bottom-right 1922 × 1082 for one picture the size of the view: the
// room's picture shares that layer with the glyphs, the cursor and the grain, which fill the
// strips above and beside it, and a room costs one layer less.
//
// An image's place can be reserved before its pixels are there (`reserve`, then `fill`): a
// picture still being decoded has its place from the moment it is asked for. The array itself is
// made, grown and shrunk only when texels are written or drawn (`sync`), at the number of layers
// the places need then, so a frame that asks for several new pictures resizes it once; a layer
// costs its full size in memory whether it is written or not, and while the array is resized the
// old one and the new one are held together.
#pragma once

#include "platform/gl/gl_api.h"

#include <vector>

namespace gloam::platform {

// An image's place: the array texture (0 for the shared pages), its layer and its rectangle in
// texels (without the border around it).
struct Region {
  GLuint texture = 0;
  int layer = -1;  // -1: not placed
  int x = 0, y = 0, w = 0, h = 0;
  int tex_w = 1, tex_h = 1;  // the layer's size, to turn texels into texture coordinates
  bool ok() const { return layer >= 0; }
  bool own() const { return texture != 0; }
};

class TexturePages {
 public:
  // A layer holds a room's picture, or three frames of a character side by side (700 × 1300
  // each, with their borders), and the small images around them; narrower where GL allows less.
  // Above the first layer's view-sized place there is room for a row of the grain's 256 × 256
  // tiles.
  static constexpr int LAYER_W = 2112, LAYER_H = 1344;
  // The first layer's place for a picture the size of the view, with its border.
  static constexpr int VIEW_PLACE_W = 1922, VIEW_PLACE_H = 1082;
  // How an image's edge is continued around it, for filtering: by its own edge texels (pictures
  // and sprite frames, which then draw at their edges as they would from a texture of their own)
  // or by transparent texels (glyphs).
  enum class Edge { Extend, Clear };

  TexturePages() = default;
  ~TexturePages();
  TexturePages(const TexturePages&) = delete;
  TexturePages& operator=(const TexturePages&) = delete;

  // Places the white block; false when GL refuses (logged).
  bool init();
  void release();
  // The shared array texture; its name changes when it is resized. Call sync() first.
  GLuint texture() const { return texture_; }
  // Makes the array hold the layers the places need now (copying what it held) and writes the
  // small images that waited for it; false when GL refuses (logged).
  bool sync();

  // Places `w` × `h` premultiplied RGBA texels (rows `pitch` bytes apart). A permanent image
  // (a glyph) is never given back; the others are given back with `give_back`. An image larger
  // than a layer, one that must `repeat` and one that is to stand `alone` get a texture of their
  // own, of their exact size, whose memory goes the moment they are given back.
  Region place(const unsigned char* rgba, int w, int h, int pitch, Edge edge, bool permanent,
               bool repeat = false, bool alone = false);
  // Takes a place for an image of `w` × `h` whose texels come later; until `fill` writes them
  // the place must not be drawn.
  Region reserve(int w, int h, bool permanent, bool repeat = false, bool alone = false);
  // True when a passing image of `w` × `h` finds a place in the layers there are now, without
  // the array growing.
  bool has_room(int w, int h) const;
  void fill(const Region& r, const unsigned char* rgba, int pitch, Edge edge);
  void give_back(Region& r);
  // Takes the last layers away while they hold nothing (the array follows at the next sync). Not
  // done as each image is given back: the next room's picture takes the layer the last room's
  // left, without the array being resized in between.
  void trim() { shrink(); }

  // Counts a layer's reuse and every texture of its own that is freed: an image placed later
  // may then sit where an earlier one was, so a frame drawn from the same coordinates before and
  // after is not the same picture.
  unsigned generation() const { return generation_; }
  int layers_in_use() const;
  int capacity() const { return capacity_; }  // layers the places need now
  int allocated() const { return allocated_; }  // layers the array holds (0: not made yet)
  // Images placed in a layer and not given back.
  int live(int layer) const {
    return layer >= 0 && layer < capacity_ ? layers_[static_cast<size_t>(layer)].live : 0;
  }

 private:
  struct Rect {
    int x, y, w, h;
  };
  static void join_free(std::vector<Rect>& free);
  struct Layer {
    std::vector<Rect> free;
    int live = 0;           // images placed and not given back
    bool permanent = false;  // taken for permanent images: small passing ones only join it
    int kept = 0;            // permanent images in it: the layer is never emptied as a whole
    bool used = false;      // holds or held an image since it was last emptied
    int extent_w = 0, extent_h = 0;  // the part ever placed, copied when the array is resized
    bool tall = false;  // holds images taller than half a layer (a character's frames), only those
    Rect view_place{0, 0, 0, 0};  // the first layer's place for a view-sized picture (w 0: none)
    bool view_place_taken = false;
  };
  static constexpr int SMALL = 512;  // a passing image this small may use a permanent layer
  bool fits(const Layer& l, int w, int h, int& best) const;
  // The view-sized picture's place of a layer is free and takes an image of `bw` × `bh` (with
  // its border): one larger than half a layer both ways, which no other image could share a
  // layer with.
  bool view_place_for(const Layer& l, int bw, int bh) const;
  // The layer a passing image of `bw` × `bh` (with its border) goes to among those there are, and
  // its free rectangle there (-1 for the view-sized place); -1 when it needs a new layer.
  int passing_layer(int bw, int bh, bool small, int& slot) const;
  bool grow();
  // Takes the last layers away while they hold nothing: what a room left behind is given back.
  void shrink();
  bool resize(int capacity);
  int take_layer(bool permanent);
  static void upload(GLuint texture, int layer, int x, int y, const unsigned char* rgba, int w,
                     int h, int pitch, Edge edge);

  GLuint texture_ = 0;
  int layer_w_ = LAYER_W, layer_h_ = LAYER_H;
  int max_layers_ = 256;
  int capacity_ = 0;   // layers the places need
  int allocated_ = 0;  // layers the array has
  Region white_;
  struct Waiting {  // a small image's texels kept until the array has its layer
    Region region;
    Edge edge;
    std::vector<unsigned char> texels;
  };
  std::vector<Waiting> waiting_;
  std::vector<Layer> layers_;
  unsigned generation_ = 0;
};

// Alpha of every texel of a premultiplied image is zero: drawing it changes nothing.
bool all_clear(const unsigned char* rgba, int w, int h, int pitch);

}  // namespace gloam::platform
