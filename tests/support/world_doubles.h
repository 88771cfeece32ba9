// Platform doubles for tests and benchmarks that build a World by hand: a renderer that draws
// nothing and the recorders built on it, a window, input the test sets step by step, and audio
// that records what was played. The real headless backends (platform/headless) serve the tests
// that run the whole game; these stay small so a failing test shows only what it looks at.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/discarding_renderer.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/window.h"
#include "runtime/instance.h"
#include "runtime/world.h"

namespace gloam::test {

// ---------------------------------------------------------------- renderers

// Draws nothing. Text measures 10 units per byte and 20 high, so layouts come out the same on
// every machine. The recorders below override the calls they keep.
class NullRenderer : public platform::DrawNothingRenderer {
 public:
  double text_width(std::string_view t, const platform::TextStyle&) override {
    return 10.0 * t.size();
  }
  double text_height(std::string_view, const platform::TextStyle&) override { return 20; }
};

// Keeps each call the runtime's step looks at as a short text ("sprite 0 1.5 10 20",
// "origin 0 0", "text Yes"), in order; numbers without trailing zeros.
class CallTextRenderer : public NullRenderer {
 public:
  std::vector<std::string> calls;

  void begin_frame() override { calls.push_back("begin"); }
  void end_frame() override { calls.push_back("end"); }
  void set_origin(double x, double y) override { add("origin", {x, y}); }
  void sprite(int s, double f, double x, double y, double xs, double ys, double a, int c,
              double al) override {
    add("sprite", {double(s), f, x, y, xs, ys, a, double(c), al});
  }
  void sprite_part(int, double, double, double, double, double, double, double, double, double, int,
                   double) override {
    calls.push_back("sprite_part");
  }
  void sprite_stretched(int, double, double, double, double, double, int, double) override {
    calls.push_back("sprite_stretched");
  }
  void text(double, double, std::string_view t, const platform::TextStyle&) override {
    calls.push_back("text " + std::string(t));
  }
  void rect(double x1, double y1, double x2, double y2, int, double, bool) override {
    add("rect", {x1, y1, x2, y2});
  }

 private:
  void add(const std::string& op, std::initializer_list<double> args) {
    std::string s = op;
    for (double a : args) {
      std::string n = std::to_string(a);
      n.erase(n.find_last_not_of('0') + 1);
      if (n.back() == '.') n.pop_back();
      s += " " + n;
    }
    calls.push_back(s);
  }
};

// Keeps every text drawn, across frames, until the test clears it.
class TextRecorder : public NullRenderer {
 public:
  std::vector<std::string> texts;
  void text(double, double, std::string_view t, const platform::TextStyle&) override {
    texts.emplace_back(t);
  }
};

// A text, rectangle or line of the last frame with its numbers.
struct DrawCall {
  std::string op;  // "rect", "line", "text"
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0;
  int color = 0;
  double alpha = 0;
  std::string text;
  int font = -1;
  platform::HAlign halign = platform::HAlign::Left;
};

// Keeps the texts, rectangles and lines of the last frame; the other calls draw nothing.
class RecordingRenderer : public NullRenderer {
 public:
  std::vector<DrawCall> calls;

  void begin_frame() override { calls.clear(); }
  void text(double x, double y, std::string_view t, const platform::TextStyle& s) override {
    DrawCall c = call("text", x, y, 0, 0);
    c.color = s.color;
    c.alpha = s.alpha;
    c.text = std::string(t);
    c.font = s.font;
    c.halign = s.halign;
    calls.push_back(c);
  }
  void rect(double x1, double y1, double x2, double y2, int color, double alpha, bool) override {
    DrawCall c = call("rect", x1, y1, x2, y2);
    c.color = color;
    c.alpha = alpha;
    calls.push_back(c);
  }
  void line(double x1, double y1, double x2, double y2, double w, int color,
            double alpha) override {
    DrawCall c = call("line", x1, y1, x2, y2);
    c.width = w;
    c.color = color;
    c.alpha = alpha;
    calls.push_back(c);
  }

  static DrawCall call(const char* op, double x1, double y1, double x2, double y2) {
    DrawCall c;
    c.op = op;
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    return c;
  }

  // The kept calls of one operation, in drawing order.
  std::vector<DrawCall> of(const std::string& op) const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls) {
      if (c.op == op) out.push_back(c);
    }
    return out;
  }
};

// ---------------------------------------------------------------- window, input, audio

// A window of the view's size whose measured frame rate the test sets; keeps its caption.
class StubWindow : public platform::Window {
 public:
  double measured = rt::R;
  std::string caption_text;
  void set_size(int, int) override {}
  void set_fullscreen(bool) override {}
  void set_caption(const std::string& c) override { caption_text = c; }
  int width() const override { return platform::VIEW_W; }
  int height() const override { return platform::VIEW_H; }
  bool fullscreen() const override { return false; }
  std::string caption() const override { return caption_text; }
  double fps() const override { return measured; }
  void frame_done() override {}
};

// Input for the next step: levels (pointer, buttons held) stay until changed, edges (presses,
// releases, the wheel, key taps) last for one poll. Untouched, it is a player doing nothing.
class StepInput : public platform::InputSource {
 public:
  platform::InputState next;

  void poll(platform::InputState& s) override {
    s = next;
    next.pressed = next.released = {};
    next.key_pressed = next.key_released = {};
    next.wheel = 0;
  }
  void point(double x, double y) {
    next.pointer_x = x;
    next.pointer_y = y;
  }
  void press(rt::Button b = rt::Button::Left) {
    next.down[static_cast<int>(b)] = true;
    next.pressed[static_cast<int>(b)] = true;
  }
  void release(rt::Button b = rt::Button::Left) {
    next.down[static_cast<int>(b)] = false;
    next.released[static_cast<int>(b)] = true;
  }
  void tap(platform::Key k) { next.key_pressed[static_cast<int>(k)] = true; }
};

// One call to the audio.
struct SoundEvent {
  std::string op;  // "play", "stop", "stop_all"
  int sound = -1;
  int priority = 0;
  bool loop = false;
};

// Records every call; a sound plays from its start until it is stopped.
class RecordingAudio : public platform::Audio {
 public:
  std::vector<SoundEvent> events;
  std::map<int, int> copies;  // sound -> copies playing

  int play(int sound, int priority, bool loop) override {
    events.push_back({"play", sound, priority, loop});
    ++copies[sound];
    return sound;
  }
  void stop(int sound) override {
    events.push_back({"stop", sound});
    copies.erase(sound);
  }
  void stop_all() override {
    events.push_back({"stop_all"});
    copies.clear();
  }
  bool is_playing(int sound) override { return copies.count(sound) > 0; }
  void set_master_gain(double g) override { gain_ = g; }
  double master_gain() const override { return gain_; }

 private:
  double gain_ = 1;
};

}  // namespace gloam::test
