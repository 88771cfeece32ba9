// The OpenGL renderer: draws the 1920 × 1080 view into a frame surface, runs the frame's
// post-process passes and shows the result letter-boxed in the window.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/assets_pool.h"
#include "platform/gl/gl_batch.h"
#include "platform/gl/gl_font.h"
#include "platform/gl/gl_pages.h"
#include "platform/gl/gl_post.h"
#include "platform/gl/gl_texture.h"
#include "platform/renderer.h"

namespace gloam::platform {

class GlRenderer : public Renderer {
 public:
  // Needs a current GL context (SdlWindow); ok() tells whether the GL side could start.
  // `program_cache`: a file that keeps the program the first frame draws with between starts,
  // so that a later start need not compile it (empty: compiled every time).
  explicit GlRenderer(const Assets& assets, const std::string& program_cache = {});
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool ok() const { return ok_; }
  int draw_calls() const { return batch_.draws(); }  // GL draws of the batch since start
  // GL draw calls the last frame took to reach the window: the world's and the interface's runs
  // and the final pass (a read-back frame's extra copy into the window is not counted).
  int frame_draw_calls() const { return frame_draws_; }
  // Pixels of the frame surface the last frame drew the world into again (0: the world stood
  // still, 1920 × 1080: all of it).
  int frame_repainted_pixels() const { return frame_repainted_; }
  // Sprites and pictures held now, and the layers of the texture pages.
  int textures_held() const;
  // The player has gone on to another room: at the end of the next frame every sprite and
  // picture that frame did not draw is given back, so what the last room left behind never adds
  // to what the next one needs.
  void forget_previous_scene() { forget_scene_ = true; }
  int page_layers() const { return pages_.capacity(); }
  int page_layers_made() const { return pages_.allocated(); }  // held by the GL now
  // Texels held for the factor of passes that only darken or tint (a vignette); 0 without one.
  int factor_texels() const { return post_.factor_texels(); }
  // Pictures and sprite strips are decoded by `pool`'s threads (nullptr: at once, on this thread,
  // as gloam-replay and the tests draw, so that every frame is the same on every run). Each takes
  // its place in the pages when it is first drawn and is drawn from the frame its pixels have
  // come; the first frame waits for what it draws, so the game never opens on a half-drawn
  // screen. The pool must outlive the renderer.
  void decode_in_background(DecodePool* pool) { pool_ = pool; }
  // The next frame is known to end under `picture` laid over the whole view (the title's splash
  // on the game's first frame): until that picture is drawn the frame's drawing is left out, so
  // nothing is laid out or loaded for what the player would not see. A frame that turns out not
  // to end under a cover is not shown, and the next one is drawn whole.
  void expect_cover(int picture) {
    expected_cover_ = picture;
    awaiting_cover_ = picture >= 0;
  }
  // Images asked for whose pixels have not come yet.
  int images_decoding() const { return static_cast<int>(decoding_.size()); }

  void begin_frame() override;
  void end_frame() override;
  void set_blend(Blend b) override;
  void set_layer(Layer layer) override;
  void set_origin(double x, double y) override;

  void sprite(int sprite, double frame, double x, double y, double xscale, double yscale,
              double angle, int color, double alpha) override;
  void sprite_part(int sprite, double frame, double left, double top, double w, double h, double x,
                   double y, double xscale, double yscale, int color, double alpha) override;
  void sprite_stretched(int sprite, double frame, double x, double y, double w, double h, int color,
                        double alpha) override;
  void picture(int picture, double x, double y, double xscale, double yscale, double angle,
               int color, double alpha) override;
  void picture_stretched(int picture, double x, double y, double w, double h, int color,
                         double alpha) override;
  void picture_tiled(int picture, double x, double y, int color, double alpha) override;

  void text(double x, double y, std::string_view text, const TextStyle& style) override;
  double text_width(std::string_view text, const TextStyle& style) override;
  double text_height(std::string_view text, const TextStyle& style) override;

  void rect(double x1, double y1, double x2, double y2, int color, double alpha,
            bool outline) override;
  void line(double x1, double y1, double x2, double y2, double width, int color,
            double alpha) override;
  void disc(double x, double y, double r, int center_color, int edge_color, double alpha,
            bool outline) override;
  void triangle(double x1, double y1, double x2, double y2, double x3, double y3, int color,
                double alpha, bool outline) override;
  void bar(double x1, double y1, double x2, double y2, double amount, int back_color, int min_color,
           int max_color, bool show_back, bool show_border) override;

  void grain(int sprite, double frame, double x, double y, double alpha) override;
  void shader_pass(int shader, const std::vector<std::pair<std::string, float>>& uniforms,
                   std::string_view sampler_name, int sampler_picture) override;
  void set_output_size(int w, int h) override;
  bool read_frame(std::vector<unsigned char>& rgba) override;
  // Frames are read back (screenshots, tests): each one is also kept as a 1920 × 1080 surface
  // before it is copied into the window.
  void keep_frames(bool on) { keep_frames_ = on; }

 private:
  struct Frame {  // one sprite frame's place in the texture pages
    GLuint texture = 0;  // 0: the shared pages
    int layer = 0;
    double left = 0, top = 0;  // the frame's top-left texel
    double w = 0, h = 0;       // frame size, in drawn pixels
    double texel_x = 1, texel_y = 1;  // stored texels per drawn pixel (a strip kept smaller)
    double tex_w = 1, tex_h = 1;
    bool clear = false;  // no visible pixel: drawing it changes nothing
    int strip = -1;      // the sprite whose frame it is
    // Where it differs from the strip's first frame, as fractions of the frame (left, top,
    // right, bottom; empty: nowhere).
    std::array<float, 4> differs = {0, 0, 1, 1};
  };
  struct Lines;  // laid-out text

  // A sprite's frames in the pages, each with whether it has a visible pixel.
  struct SpriteImages {
    std::vector<Region> frames;
    std::vector<char> clear;
    std::vector<std::array<float, 4>> differs;  // see Frame; the whole frame until known
    int fw = 0, fh = 0;    // a frame as drawn
    int sfw = 0, sfh = 0;  // a frame as stored in the strip
    bool filling = false;  // places reserved, pixels still being decoded
  };
  // A picture in the pages (or, tiled, in a texture of its own that repeats).
  struct PictureImage {
    Region region;
    bool clear = false;
    bool filling = false;
    bool opaque = false;  // its file keeps no transparency (a JPEG)
    bool interface = false;  // first asked for in the interface
  };
  // An image being decoded for a reserved place: a sprite, a picture or a tiled picture.
  enum class Kind { Sprite, Picture, Tiled };
  struct Decoding {
    Kind kind;
    int index;
    int ticket;        // 0: not handed to the pool yet (see start_decoding)
    std::string path;  // the file, until it is handed over
  };
  // Queues an image's file for the decoding threads. Until the first frame is shown they get the
  // frame's cover as soon as it is drawn, what is drawn over it at once, and the rest only once
  // the frame is drawn into the batch (hand_over_first_frame) and only if it shows: what lies
  // under the title's splash costs the first frame no decoding beside it. Later files are handed
  // over only at the frame's end, once the pages have been resized for the frame's places
  // (submit_decodes), so that the old and the new array are never held beside the pixels of the
  // images that made them grow.
  void start_decoding(Kind kind, int index, const std::string& path);
  void shown_first();
  void hand_over(Decoding& d);
  void hand_over_cover();
  void hand_over_first_frame();
  void submit_decodes();
  // Loads a sprite on first use: each frame of its strip into the texture pages.
  void load_sprite(int sprite);
  void fill_sprite(int sprite, const DecodedImage& image);
  static void frame_sizes(const SpriteAsset& a, int sw, int sh, SpriteImages& images);
  void load_picture(int picture, bool tiled);
  void fill_picture(int picture, bool tiled, const DecodedImage& image);
  // The place of a picture of `w` × `h`: a view-sized picture first asked for in the interface (a
  // splash, a menu's backdrop) takes a texture of its own, so the world's picture keeps the first
  // layer's place for it and the texture's memory goes the moment the picture does.
  Region reserve_picture(const PictureImage& image, bool tiled, int w, int h);
  // After a room change, an image that would make the pages grow first gives back what the last
  // room left that this frame has not drawn: the new room takes the layers the last one held.
  void make_room(int w, int h);
  // Writes the decoded images that have come (all of them when `wait`) into their places.
  void finish_decoding(bool wait);
  // Writes one image's decoded pixels, waiting for them (nothing when it is not being decoded).
  void finish_decoding(Kind kind, int index);
  void forget_decoding(Kind kind, int index);
  // Clears a place no image will fill and gives it back when the next frame begins.
  void retire(Region& r);
  std::vector<Region> retired_;
  bool sprite_images(int sprite);
  const PictureImage* picture_image(int picture, bool tiled);
  // A post-process pass's sampler picture, as a plain texture.
  GLuint sampler_texture(int picture);
  bool sprite_frame(int sprite, double frame, Frame& out);
  // Queues the part (sx, sy, sw, sh) of a frame onto the corners p.
  void frame_quad(const Frame& f, const Point (&p)[4], double sx, double sy, double sw, double sh,
                  Rgba c);
  // Queues a whole picture onto the corners p.
  void picture_quad(const Region& r, const Point (&p)[4], Rgba c);
  // Notes a picture about to be queued that hides the whole frame: opaque, at full strength, in
  // the interface, over every pixel of the view.
  void note_cover(int picture, const Point (&p)[4], Rgba c);
  // The frame's last such picture, once its pixels are in place: where its quad begins in the
  // interface's vertices, or -1.
  int cover_vertex() const;
  int cover_picture_ = -1, cover_from_ = -1;
  bool cover_exact_ = false;  // the cover's quad is the view, one texel to a pixel
  // True while this frame's drawing lies under the cover it is expected to end with (a draw of
  // that picture ends the wait).
  bool under_expected_cover(int picture = -1) {
    if (!awaiting_cover_) return false;
    if (picture == expected_cover_) awaiting_cover_ = false;
    return awaiting_cover_;
  }
  int expected_cover_ = -1;
  bool awaiting_cover_ = false;
  void drop_under_cover();
  // Until the first frame is shown: the images it asked for first, and those it drew over the
  // cover.
  std::vector<std::pair<Kind, int>> first_asked_, over_cover_;
  bool dropped_under_cover_ = false;
  // The GLSL of a pass asset, read once; nullptr (logged once) when a file cannot be read.
  const std::string* shader_source(int shader);
  Lines layout(std::string_view text, const TextStyle& style);
  void glyph_quads(const Lines& lines, double x, double y, const TextStyle& style);
  void fill(double x1, double y1, double x2, double y2, Rgba c);  // untextured rectangle
  void thick_line(double x1, double y1, double x2, double y2, double width, Rgba c);
  Point at(double x, double y) const { return {x - origin_x_, y - origin_y_}; }

  const Assets& assets_;
  bool ok_ = false;
  bool gles_ = false;
  TexturePages pages_;  // declared before the fonts, whose glyphs live in it
  Batch batch_;
  bool trim_heap_ = false;  // memory was given back by a room change: trim the heap next frame
  FramePost post_;
  FontCache fonts_;
  std::vector<SpriteImages> sprites_;
  std::vector<PictureImage> pictures_, tiled_;
  std::vector<Texture> samplers_;
  std::vector<char> sprite_tried_, picture_tried_, tiled_tried_, sampler_tried_;
  // The frame each image was last drawn in.
  std::vector<long> sprite_used_, picture_used_, tiled_used_, sampler_used_;
  long frame_no_ = 0;
  // Frees the textures no frame has drawn for a while: what the room left behind.
  void release_unused();
  // Gives back what no frame has drawn for more than `frames` frames (0: all the current frame
  // did not draw).
  void release_older_than(long frames);
  bool forget_scene_ = false;
  DecodePool* pool_ = nullptr;
  std::vector<Decoding> decoding_;
  bool shown_once_ = false;
  std::vector<std::string> shaders_;
  std::vector<char> shader_tried_, shader_read_;
  std::vector<PassRequest> passes_;
  GrainRequest grain_;
  bool keep_frames_ = false;
  bool finish_unshown_ = false;  // the window's swap shows nothing: each frame is finished
  int frame_draws_ = 0, frame_repainted_ = 0;
  std::vector<Batch::Area> change_boxes_;  // scratch: where the world changed this frame
  double origin_x_ = 0, origin_y_ = 0;
  int out_w_ = 0, out_h_ = 0;
  bool in_frame_ = false;
};

}  // namespace gloam::platform
