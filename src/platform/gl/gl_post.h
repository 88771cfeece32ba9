// The frame surface and the one final pass that turns it into what the player sees: film grain,
// the post-process passes of the frame, and the letter-boxed copy into the window, all in one
// fragment shader; then the interface is drawn over the result.
//
// A post-process shader asset is a piece of GLSL (no "#version" line) that defines
//   vec3 pass_color(vec3 c, vec2 uv)
// the new colour of the pixel whose colour so far is c, at uv in the frame ((0, 0) its top-left,
// (1, 1) its bottom-right). It declares the float uniforms the game gives it and its named
// sampler (`uniform sampler2D <name>;`, sampled with uv, top-down) itself. The passes of a frame
// are chained in one program: each pass's uniforms and its pass_color are renamed for it, so two
// passes may use the same uniform names; other names a pass declares at the top level (helper
// functions, constants) must differ from those of the other passes. On GLES `GLOAM_ES` is
// defined and floats default to high precision.
//
// A pass that only darkens or tints the frame by its place (a vignette) also defines
//   vec3 pass_factor(vec2 uv)
// with pass_color(c, uv) == c * pass_factor(uv), each channel of the factor in 0..1. When every
// pass of a frame does, the factors are worked out once into a texture (again only when a pass,
// a uniform or a sampler changes) and the final pass multiplies by it: plain draws, with the
// grain laid as tiles, instead of the shader that computes every pixel. The factor is smooth
// across the frame, so that texture holds it at half the view's size each way and
// filtering stretches it over the frame; it is freed while no such pass is on.
#pragma once

#include "platform/gl/gl_api.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gl/gl_texture.h"

namespace gloam::platform {

struct PassRequest {
  int shader = -1;  // the asset, which keys the chained programs
  std::string name;
  std::string source;  // the asset's GLSL
  std::vector<std::pair<std::string, float>> uniforms;
  std::string sampler_name;
  GLuint sampler_texture = 0;  // 0: no sampler
};

// The film grain of a frame: the array texture (0 until the frame ends: the shared pages), the
// layer and the frame's place in it, the tile origin in frame pixels and the strength (0: none).
struct GrainRequest {
  GLuint texture = 0;
  int layer = 0;
  int left = 0, top = 0, w = 0, h = 0;  // the frame's rectangle in its layer
  double x = 0, y = 0;
  double alpha = 0;
  unsigned generation = 0;  // the pages' generation: the same rectangle may hold another image
  bool covered = true;      // something the frame surface shows was drawn over the grain
  // When covered: boxes of frame pixels (left, top, right, bottom) that hold everything drawn
  // over the grain; outside them the grain shows in full. Empty when not known.
  std::vector<std::array<int, 4>> covers = {};
};

class FramePost {
 public:
  bool init(bool gles);
  void release();
  // Builds the final pass without post-process passes, as a 1920 × 1080 target draws it (a
  // read-back frame, a window of that size), ahead of the frame that first needs it: called once
  // the first frame is on the screen, so that building it does not hold that frame back. The
  // frame surface is made by the first frame that draws into it.
  void prepare();

  // Binds the frame surface and clears it to black (alpha 1: the grain shows everywhere); given
  // a part of the frame (x, y, w, h, top-down), only that part is cleared and drawn until
  // end_world.
  bool begin(int x = 0, int y = 0, int w = -1, int h = -1);
  // Binds the frame surface as it stands, for a world drawn again only in some boxes (which the
  // batch clears one by one).
  bool bind_frame();
  void end_world();
  // The final pass from the frame surface into the window's letter box (cleared around it when
  // it does not fill the window); the interface is then drawn into the same viewport.
  // Both return the GL draw calls the final pass took.
  int to_window(const std::vector<PassRequest>& passes, const GrainRequest& grain, int out_w,
                int out_h);
  // The final pass into the kept surface, a 1920 × 1080 copy of what the window shows, for
  // frames that are read back; the interface is then drawn into it, and show_kept copies it
  // into the window.
  int to_kept(const std::vector<PassRequest>& passes, const GrainRequest& grain);
  void show_kept(int out_w, int out_h);
  // No final pass: the interface covers the whole frame with something opaque, and is drawn
  // straight into the window's letter box (cleared around it) or into the kept surface.
  // `clear`: black first (the cover failed, and nothing else was drawn). True when the target
  // takes the frame one texel to a pixel (a 1920 × 1080 box).
  bool to_window_covered(int out_w, int out_h, bool clear);
  bool to_kept_covered(bool clear);
  bool read(std::vector<unsigned char>& rgba);
  bool has_frame() const { return kept_ok_; }
  // Texels of the surface that holds the passes' factor (0 while none is held).
  int factor_texels() const { return factor_.fbo != 0 ? factor_.tex.w * factor_.tex.h : 0; }
  // A pass whose source does not compile on its own (logged once) is left out of every frame.
  bool usable(const PassRequest& pass);

 private:
  struct Surface {
    Texture tex;
    GLuint fbo = 0;
  };
  bool ensure(Surface& s);  // the size of the view
  bool ensure(Surface& s, int w, int h);
  void free_surface(Surface& s);
  GLuint chain_program(const std::vector<const PassRequest*>& passes, bool exact);
  // The product of the passes' factors, worked out into the factor surface when the passes, their
  // uniforms or their samplers differ from the last frame's; 0 when a pass has no factor or the
  // program that works it out does not build. Called before the target is bound.
  GLuint factor_texture(const std::vector<PassRequest>& passes);
  void free_factor();
  // `boxes`: only there (frame pixels), not the whole target.
  void final_pass(const std::vector<PassRequest>& passes, const GrainRequest& grain, float v_low,
                  float v_high, bool exact,
                  const std::vector<std::array<double, 4>>* boxes = nullptr);
  // Screen-aligned rectangles of frame pixels (left, top, right, bottom) as quads whose texture
  // coordinates are their place in the frame.
  void draw_rects(const std::vector<std::array<double, 4>>& rects, bool up);
  void draw_quad(float v_low, float v_high);  // texture v at clip-space y = -1 and y = 1
  // The final pass as plain draws for a frame whose post-process passes are all factors (or
  // none) and whose grain nothing covers, one frame texel to a target pixel: the frame copied as
  // it is, the grain's tiles laid over it as quads of one texture each, then (`factor`, 0 for
  // none) the passes' factor multiplied in. Software GL runs such draws on its fast fixed-point
  // path, where the one shader that hashes every pixel costs several times as much.
  // `up`: clip-space y = 1 is the frame's top (the window).
  // Returns the draw calls it took, 0 when it does not apply.
  int plain_final_pass(const std::vector<PassRequest>& passes, const GrainRequest& grain, bool up,
                       GLuint factor);
  // The grain's tiles over what is drawn; false when none falls in the frame.
  // Nothing is laid inside `holes`.
  bool lay_grain_tiles(const GrainRequest& grain, GLuint tile, bool up,
                       const std::vector<std::array<double, 4>>& holes);
  // The grain strip's frame at the grain's strength as a texture of its own, copied out of the
  // pages once.
  GLuint grain_tile(const GrainRequest& grain);
  // True when the box is 1920 × 1080: one frame texel to a window pixel.
  bool bind_window_box(int out_w, int out_h);

  bool gles_ = false;
  Surface frame_, kept_, factor_;
  std::vector<float> factor_key_;  // the passes, uniforms and samplers the factor was made of
  bool kept_ok_ = false;
  GLuint copy_ = 0, vao_ = 0, vbo_ = 0;
  // The plain copy, which also lays the grain's tiles, built on first use (not on GLES, which
  // has no use for it).
  void plain_programs();
  bool plain_tried_ = false;
  GLuint plain_ = 0;
  struct GrainTile {
    // The texture, layer, rectangle and generation it was copied from, and the strength.
    std::vector<unsigned> key;
    Texture tex;
  };
  std::vector<GrainTile> grain_tiles_;  // one per frame of the strip
  GLuint read_fbo_ = 0;
  std::vector<float> tile_quads_;
  std::vector<unsigned char> tile_texels_;       // a grain tile on its way from the pages
  std::map<std::vector<int>, GLuint> programs_;  // chained programs by their passes' shaders
  std::map<int, bool> usable_;
};

}  // namespace gloam::platform
