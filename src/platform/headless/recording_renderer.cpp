/*
 * Records draw calls as plain data instead of drawing them, and turns the last frame into JSON.
 * Between begin_frame and end_frame each draw method takes a slot from a reused pool through
 * add(), which stamps the current blend mode, layer and offset, and then fills in its own fields.
 * end_frame swaps the pools, so the finished frame stays readable while the next one is recorded.
 * Two tables drive the JSON: one lists the fields of each operation, the other knows how to read
 * each field.
 */
#include "platform/headless/recording_renderer.h"

#include <cmath>
#include <functional>
#include <map>

namespace gloam::platform {
namespace {

using json = nlohmann::json;

// Whole numbers as JSON integers, so dumps read 30 rather than 30.0.
json num(double n) {
  // NaN and infinities have no JSON form and become null. Below 2^53 the cast to an integer is
  // exact: 30.0 becomes 30, while 30.5 stays a double.
  if (!std::isfinite(n)) return nullptr;
  if (n == std::floor(n) && std::fabs(n) < 9007199254740992.0) return static_cast<long long>(n);
  return n;
}

using FieldOf = std::function<json(const DrawCall&)>;

// JSON name → the field it shows. Colours have role names where an operation has several.
const std::map<std::string, FieldOf>& field_table() {
  // One member can appear under several names: color2 is "edge_color" for a disc and "min_color"
  // for a bar. The table is built once, on first use, and shared by later calls.
  static const std::map<std::string, FieldOf> table = {
      {"asset",
       [](const DrawCall& c) { return c.asset.empty() ? json(-1) : json(std::string(c.asset)); }},
      {"text", [](const DrawCall& c) { return c.text; }},
      {"frame", [](const DrawCall& c) { return num(c.frame); }},
      {"x", [](const DrawCall& c) { return num(c.x); }},
      {"y", [](const DrawCall& c) { return num(c.y); }},
      {"x2", [](const DrawCall& c) { return num(c.x2); }},
      {"y2", [](const DrawCall& c) { return num(c.y2); }},
      {"x3", [](const DrawCall& c) { return num(c.x3); }},
      {"y3", [](const DrawCall& c) { return num(c.y3); }},
      {"w", [](const DrawCall& c) { return num(c.w); }},
      {"h", [](const DrawCall& c) { return num(c.h); }},
      {"left", [](const DrawCall& c) { return num(c.left); }},
      {"top", [](const DrawCall& c) { return num(c.top); }},
      {"xscale", [](const DrawCall& c) { return num(c.xscale); }},
      {"yscale", [](const DrawCall& c) { return num(c.yscale); }},
      {"angle", [](const DrawCall& c) { return num(c.angle); }},
      {"color", [](const DrawCall& c) { return c.color; }},
      {"edge_color", [](const DrawCall& c) { return c.color2; }},
      {"back_color", [](const DrawCall& c) { return c.color; }},
      {"min_color", [](const DrawCall& c) { return c.color2; }},
      {"max_color", [](const DrawCall& c) { return c.color3; }},
      {"alpha", [](const DrawCall& c) { return num(c.alpha); }},
      {"r", [](const DrawCall& c) { return num(c.r); }},
      {"width", [](const DrawCall& c) { return num(c.width); }},
      {"amount", [](const DrawCall& c) { return num(c.amount); }},
      {"outline", [](const DrawCall& c) { return c.outline; }},
      {"show_back", [](const DrawCall& c) { return c.show_back; }},
      {"show_border", [](const DrawCall& c) { return c.show_border; }},
      {"font",
       [](const DrawCall& c) { return c.font.empty() ? json(-1) : json(std::string(c.font)); }},
      {"halign", [](const DrawCall& c) { return halign_name(c.halign); }},
      {"valign", [](const DrawCall& c) { return valign_name(c.valign); }},
      {"line_sep", [](const DrawCall& c) { return num(c.line_sep); }},
      {"wrap_width", [](const DrawCall& c) { return num(c.wrap_width); }},
      {"sampler", [](const DrawCall& c) { return c.sampler; }},
      {"sampler_picture",
       [](const DrawCall& c) {
         // A missing name shows as -1, as it does for assets and fonts, so a dump separates "none"
         // from a real name.
         return c.sampler_picture.empty() ? json(-1) : json(std::string(c.sampler_picture));
       }},
      {"uniforms",
       [](const DrawCall& c) {
         json u = json::object();
         for (const auto& [k, v] : c.uniforms) u[k] = v;
         return u;
       }},
  };
  return table;
}

// Operation → the fields its JSON shows, in order.
const std::map<std::string, std::vector<const char*>, std::less<>>& op_table() {
  // Each field named here must also be a key of field_table(), because to_json looks it up with
  // at(), which throws on an unknown name. A new operation needs a row here, or its JSON shows
  // little more than its name and blend mode.
  static const std::map<std::string, std::vector<const char*>, std::less<>> table = {
      {"sprite", {"asset", "frame", "x", "y", "xscale", "yscale", "angle", "color", "alpha"}},
      {"sprite_part",
       {"asset", "frame", "left", "top", "w", "h", "x", "y", "xscale", "yscale", "color", "alpha"}},
      {"sprite_stretched", {"asset", "frame", "x", "y", "w", "h", "color", "alpha"}},
      {"picture", {"asset", "x", "y", "xscale", "yscale", "color", "alpha"}},
      {"picture_stretched", {"asset", "x", "y", "w", "h", "color", "alpha"}},
      {"picture_tiled", {"asset", "x", "y", "color", "alpha"}},
      {"text",
       {"text", "font", "x", "y", "w", "h", "halign", "valign", "line_sep", "wrap_width", "xscale",
        "yscale", "angle", "color", "alpha"}},
      {"rect", {"x", "y", "x2", "y2", "color", "alpha", "outline"}},
      {"line", {"x", "y", "x2", "y2", "width", "color", "alpha"}},
      {"disc", {"x", "y", "r", "color", "edge_color", "alpha", "outline"}},
      {"triangle", {"x", "y", "x2", "y2", "x3", "y3", "color", "alpha", "outline"}},
      {"bar",
       {"x", "y", "x2", "y2", "amount", "back_color", "min_color", "max_color", "show_back",
        "show_border"}},
      {"shader", {"asset", "uniforms", "sampler", "sampler_picture"}},
      {"grain", {"asset", "frame", "x", "y", "alpha"}},
  };
  return table;
}

}  // namespace

const char* blend_name(Blend b) {
  // Indexed by the enum's numeric value, like the two alignment tables below, so the order of
  // names must follow the enum and a new value needs a new name.
  static const char* const names[] = {"normal", "add", "max", "subtract"};
  return names[static_cast<int>(b)];
}
const char* halign_name(HAlign a) {
  static const char* const names[] = {"left", "center", "right"};
  return names[static_cast<int>(a)];
}
const char* valign_name(VAlign a) {
  static const char* const names[] = {"top", "middle", "bottom"};
  return names[static_cast<int>(a)];
}

void DrawCall::clear() {
  // The strings and the uniform list are moved out before the reset and put back afterwards, then
  // emptied. That normally keeps their allocated memory, so a slot reused frame after frame need
  // not allocate again for similar text. The other members return to their defaults.
  std::string t = std::move(text), s = std::move(sampler);
  auto u = std::move(uniforms);
  *this = DrawCall{};
  text = std::move(t), sampler = std::move(s), uniforms = std::move(u);
  text.clear(), sampler.clear(), uniforms.clear();
}

json DrawCall::to_json() const {
  json out = {{"op", std::string(op)}};
  auto row = op_table().find(op);
  // An operation without a row is not an error: it keeps its name and blend mode but shows no
  // fields.
  if (row != op_table().end())
    for (const char* f : row->second) out[f] = field_table().at(f)(*this);
  out["blend"] = blend_name(blend);
  // The layer is written just for the interface, so its absence in a dump means another layer.
  if (layer == Layer::Interface) out["layer"] = "interface";
  return out;
}

json RecordingRenderer::last_frame_json() const {
  json out = json::array();
  for (const auto& c : last_frame()) out.push_back(c.to_json());
  return out;
}

void RecordingRenderer::begin_frame() {
  // Resets the count but keeps the slots, whose old contents are cleared one by one as add() hands
  // them out again.
  used_ = 0;
  blend_ = Blend::Normal;
  layer_ = Layer::World;
  // Offsets do not carry over: a frame starts with coordinates recorded as given.
  ox_ = oy_ = 0;
}

void RecordingRenderer::end_frame() {
  // Swapping exchanges the two pools without copying any calls. Each pool may hold more slots than
  // its frame used, so last_used_ has to be stored along with it.
  std::swap(current_, last_);
  last_used_ = used_;
  used_ = 0;
  ++frames_;
}

DrawCall& RecordingRenderer::add(std::string_view op, double x, double y) {
  // The pool grows only when a frame makes more calls than this pool has held before: after a
  // frame of 100 calls, one of 80 reuses the first 80 slots.
  if (used_ == current_.size()) current_.emplace_back();
  DrawCall& c = current_[used_++];
  // Without this, a field that the new operation does not set would keep the value of the slot's
  // previous call.
  c.clear();
  c.op = op;
  c.blend = blend_;
  c.layer = layer_;
  // Positions are stored relative to the offset: x 110 under an offset of 100 is recorded as 10.
  // Further corner points are not passed in here, so callers must shift those themselves.
  c.x = x - ox_;
  c.y = y - oy_;
  return c;
}

void RecordingRenderer::sprite(int sprite, double frame, double x, double y, double xscale,
                               double yscale, double angle, int color, double alpha) {
  // With recording off, the call returns before it takes a slot, so it leaves no trace in the
  // frame. The other draw methods open with the same test.
  if (!recording_) return;
  DrawCall& c = add("sprite", x, y);
  c.asset = assets_.sprite_name(sprite);
  c.frame = frame, c.xscale = xscale, c.yscale = yscale, c.angle = angle;
  c.color = color, c.alpha = alpha;
}

void RecordingRenderer::sprite_part(int sprite, double frame, double left, double top, double w,
                                    double h, double x, double y, double xscale, double yscale,
                                    int color, double alpha) {
  if (!recording_) return;
  DrawCall& c = add("sprite_part", x, y);
  c.asset = assets_.sprite_name(sprite);
  // The region's left, top and size are stored as given; the offset applies to the position alone.
  c.frame = frame, c.left = left, c.top = top, c.w = w, c.h = h;
  c.xscale = xscale, c.yscale = yscale, c.color = color, c.alpha = alpha;
}

void RecordingRenderer::sprite_stretched(int sprite, double frame, double x, double y, double w,
                                         double h, int color, double alpha) {
  if (!recording_) return;
  DrawCall& c = add("sprite_stretched", x, y);
  c.asset = assets_.sprite_name(sprite);
  c.frame = frame, c.w = w, c.h = h, c.color = color, c.alpha = alpha;
}

void RecordingRenderer::picture(int picture, double x, double y, double xscale, double yscale,
                                double angle, int color, double alpha) {
  if (!recording_) return;
  DrawCall& c = add("picture", x, y);
  c.asset = assets_.picture_name(picture);
  c.xscale = xscale, c.yscale = yscale, c.angle = angle, c.color = color, c.alpha = alpha;
}

void RecordingRenderer::picture_stretched(int picture, double x, double y, double w, double h,
                                          int color, double alpha) {
  if (!recording_) return;
  DrawCall& c = add("picture_stretched", x, y);
  c.asset = assets_.picture_name(picture);
  c.w = w, c.h = h, c.color = color, c.alpha = alpha;
}

void RecordingRenderer::picture_tiled(int picture, double x, double y, int color, double alpha) {
  if (!recording_) return;
  DrawCall& c = add("picture_tiled", x, y);
  c.asset = assets_.picture_name(picture);
  c.color = color, c.alpha = alpha;
}

void RecordingRenderer::text(double x, double y, std::string_view text, const TextStyle& style) {
  if (!recording_) return;
  DrawCall& c = add("text", x, y);
  c.text.assign(text);
  c.font = fonts_.name(style.font);
  // Measured at record time, so the dump holds the size of the laid-out text along with the style
  // that led to it. Scaling is not applied: xscale and yscale are stored separately.
  c.w = fonts_.text_width(text, style), c.h = fonts_.text_height(text, style);
  c.halign = style.halign, c.valign = style.valign;
  c.line_sep = style.line_sep, c.wrap_width = style.wrap_width;
  c.xscale = style.xscale, c.yscale = style.yscale, c.angle = style.angle;
  c.color = style.color, c.alpha = style.alpha;
}

double RecordingRenderer::text_width(std::string_view text, const TextStyle& style) {
  // Does not depend on recording_, so layout code gets the same answers whether or not calls are
  // being kept.
  return fonts_.text_width(text, style);
}

double RecordingRenderer::text_height(std::string_view text, const TextStyle& style) {
  return fonts_.text_height(text, style);
}

void RecordingRenderer::rect(double x1, double y1, double x2, double y2, int color, double alpha,
                             bool outline) {
  if (!recording_) return;
  DrawCall& c = add("rect", x1, y1);
  // The second corner gets the same shift as the first did in add(). If one were left out, the
  // recorded rectangle would change size with the offset.
  c.x2 = x2 - ox_, c.y2 = y2 - oy_;
  c.color = color, c.alpha = alpha, c.outline = outline;
}

void RecordingRenderer::line(double x1, double y1, double x2, double y2, double width, int color,
                             double alpha) {
  if (!recording_) return;
  DrawCall& c = add("line", x1, y1);
  c.x2 = x2 - ox_, c.y2 = y2 - oy_;
  c.width = width, c.color = color, c.alpha = alpha;
}

void RecordingRenderer::disc(double x, double y, double r, int center_color, int edge_color,
                             double alpha, bool outline) {
  if (!recording_) return;
  DrawCall& c = add("disc", x, y);
  // The radius is a length, so it is not shifted. The centre colour goes in color and the edge
  // colour in color2.
  c.r = r, c.color = center_color, c.color2 = edge_color, c.alpha = alpha, c.outline = outline;
}

void RecordingRenderer::triangle(double x1, double y1, double x2, double y2, double x3, double y3,
                                 int color, double alpha, bool outline) {
  if (!recording_) return;
  DrawCall& c = add("triangle", x1, y1);
  c.x2 = x2 - ox_, c.y2 = y2 - oy_, c.x3 = x3 - ox_, c.y3 = y3 - oy_;
  c.color = color, c.alpha = alpha, c.outline = outline;
}

void RecordingRenderer::bar(double x1, double y1, double x2, double y2, double amount,
                            int back_color, int min_color, int max_color, bool show_back,
                            bool show_border) {
  if (!recording_) return;
  DrawCall& c = add("bar", x1, y1);
  c.x2 = x2 - ox_, c.y2 = y2 - oy_, c.amount = amount;
  // The three colours share the general slots, and the order matters: the field table reads them
  // back as "back_color", "min_color" and "max_color".
  c.color = back_color, c.color2 = min_color, c.color3 = max_color;
  c.show_back = show_back, c.show_border = show_border;
}

void RecordingRenderer::grain(int sprite, double frame, double x, double y, double alpha) {
  if (!recording_) return;
  DrawCall& c = add("grain", x, y);
  c.asset = assets_.sprite_name(sprite);
  c.frame = frame, c.alpha = alpha;
}

void RecordingRenderer::shader_pass(int shader,
                                    const std::vector<std::pair<std::string, float>>& uniforms,
                                    std::string_view sampler_name, int sampler_picture) {
  if (!recording_) return;
  // A pass has no position, so zeros are given. The offset still alters the stored x and y, but
  // the "shader" row does not list them and the JSON is unaffected.
  DrawCall& c = add("shader", 0, 0);
  // The index is checked before shader_at is called; an unknown shader keeps the empty asset name,
  // which the JSON shows as -1.
  if (shader >= 0 && shader < assets_.shader_count()) c.asset = assets_.shader_at(shader).name;
  // Copies the values into the slot, so the caller's list may change or go away after the call.
  c.uniforms.assign(uniforms.begin(), uniforms.end());
  c.sampler.assign(sampler_name);
  c.sampler_picture = assets_.picture_name(sampler_picture);
}

}  // namespace gloam::platform
