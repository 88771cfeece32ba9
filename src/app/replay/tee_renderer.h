// A renderer that hands every call to two others: the real one that draws (and answers text
// metrics and frame reads) and the recording one that keeps the calls for dumps.
#pragma once

#include "platform/renderer.h"

namespace gloam::replay {

// Sends each drawing and state call to both renderers with the same arguments, while questions
// that return a value go to the main one alone. A call forwarded to only one side would make the
// drawn frame and the recorded calls disagree, so a new drawing method needs both halves.
class TeeRenderer : public platform::Renderer {
 public:
  // Argument order decides the roles: the first renderer answers the queries, the second only
  // receives calls.
  TeeRenderer(platform::Renderer& main, platform::Renderer& copy) : a_(main), b_(copy) {}

  // The comma operator fixes the order here and below: the main renderer finishes its call before
  // the copy gets the same one. If the main one throws, the copy does not see that call.
  void begin_frame() override { a_.begin_frame(), b_.begin_frame(); }
  void end_frame() override { a_.end_frame(), b_.end_frame(); }
  // Blend, layer and origin are state that later draws depend on, so both sides must receive each
  // change at the same point in the sequence.
  void set_blend(platform::Blend m) override { a_.set_blend(m), b_.set_blend(m); }
  void set_layer(platform::Layer l) override { a_.set_layer(l), b_.set_layer(l); }
  void grain(int s, double f, double x, double y, double al) override {
    a_.grain(s, f, x, y, al), b_.grain(s, f, x, y, al);
  }
  // Coordinates are passed on as given, with no origin added here; applying it is left to each
  // renderer.
  void set_origin(double x, double y) override { a_.set_origin(x, y), b_.set_origin(x, y); }
  void sprite(int s, double f, double x, double y, double xs, double ys, double an, int c,
              double al) override {
    a_.sprite(s, f, x, y, xs, ys, an, c, al), b_.sprite(s, f, x, y, xs, ys, an, c, al);
  }
  void sprite_part(int s, double f, double l, double t, double w, double h, double x, double y,
                   double xs, double ys, int c, double al) override {
    a_.sprite_part(s, f, l, t, w, h, x, y, xs, ys, c, al);
    b_.sprite_part(s, f, l, t, w, h, x, y, xs, ys, c, al);
  }
  void sprite_stretched(int s, double f, double x, double y, double w, double h, int c,
                        double al) override {
    a_.sprite_stretched(s, f, x, y, w, h, c, al), b_.sprite_stretched(s, f, x, y, w, h, c, al);
  }
  void picture(int p, double x, double y, double xs, double ys, double an, int c,
               double al) override {
    a_.picture(p, x, y, xs, ys, an, c, al), b_.picture(p, x, y, xs, ys, an, c, al);
  }
  void picture_stretched(int p, double x, double y, double w, double h, int c, double al) override {
    a_.picture_stretched(p, x, y, w, h, c, al), b_.picture_stretched(p, x, y, w, h, c, al);
  }
  void picture_tiled(int p, double x, double y, int c, double al) override {
    a_.picture_tiled(p, x, y, c, al), b_.picture_tiled(p, x, y, c, al);
  }
  void text(double x, double y, std::string_view t, const platform::TextStyle& s) override {
    a_.text(x, y, t, s), b_.text(x, y, t, s);
  }
  // Measured by the main renderer alone, so the layout fits the text that is really drawn. The
  // copy is not told, and measuring leaves nothing in its record.
  double text_width(std::string_view t, const platform::TextStyle& s) override {
    return a_.text_width(t, s);
  }
  double text_height(std::string_view t, const platform::TextStyle& s) override {
    return a_.text_height(t, s);
  }
  void rect(double x1, double y1, double x2, double y2, int c, double al, bool o) override {
    a_.rect(x1, y1, x2, y2, c, al, o), b_.rect(x1, y1, x2, y2, c, al, o);
  }
  void line(double x1, double y1, double x2, double y2, double w, int c, double al) override {
    a_.line(x1, y1, x2, y2, w, c, al), b_.line(x1, y1, x2, y2, w, c, al);
  }
  void disc(double x, double y, double r, int cc, int ec, double al, bool o) override {
    a_.disc(x, y, r, cc, ec, al, o), b_.disc(x, y, r, cc, ec, al, o);
  }
  void triangle(double x1, double y1, double x2, double y2, double x3, double y3, int c, double al,
                bool o) override {
    a_.triangle(x1, y1, x2, y2, x3, y3, c, al, o), b_.triangle(x1, y1, x2, y2, x3, y3, c, al, o);
  }
  void bar(double x1, double y1, double x2, double y2, double amount, int back, int lo, int hi,
           bool show_back, bool border) override {
    a_.bar(x1, y1, x2, y2, amount, back, lo, hi, show_back, border);
    b_.bar(x1, y1, x2, y2, amount, back, lo, hi, show_back, border);
  }
  // Forwarded in sequence with the draws, so the pass keeps its place among them on both sides.
  void shader_pass(int s, const std::vector<std::pair<std::string, float>>& u,
                   std::string_view sampler, int picture) override {
    a_.shader_pass(s, u, sampler, picture), b_.shader_pass(s, u, sampler, picture);
  }
  void set_output_size(int w, int h) override {
    a_.set_output_size(w, h), b_.set_output_size(w, h);
  }
  // The pixels and the success flag both come from the main renderer; the copy is not asked even
  // when the read fails.
  bool read_frame(std::vector<unsigned char>& rgba) override { return a_.read_frame(rgba); }

 private:
  // References, not owned: both renderers must outlive the tee.
  platform::Renderer& a_;
  platform::Renderer& b_;
};

}  // namespace gloam::replay
