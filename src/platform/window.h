// The game window: size, full screen, caption, measured frame rate, and the letter-box that
// shows the 1920 × 1080 view in any window size.
#pragma once

#include <string>

namespace gloam::platform {

constexpr int VIEW_W = 1920;
constexpr int VIEW_H = 1080;

// Where the view lands inside a window of w × h pixels: scaled to fit, centred, bars around.
struct Letterbox {
  double x = 0, y = 0, w = VIEW_W, h = VIEW_H;  // the view's rectangle in window pixels

  static Letterbox fit(int window_w, int window_h);
  // Window pixel to view coordinate and back.
  void to_view(double wx, double wy, double& vx, double& vy) const;
  void to_window(double vx, double vy, double& wx, double& wy) const;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual void set_size(int w, int h) = 0;
  virtual void set_fullscreen(bool on) = 0;
  virtual void set_caption(const std::string& caption) = 0;
  virtual int width() const = 0;  // drawable size in pixels
  virtual int height() const = 0;
  virtual bool fullscreen() const = 0;
  virtual std::string caption() const = 0;
  virtual double fps() const = 0;  // measured frames per second
  virtual void frame_done() = 0;  // count one frame for the fps measure
};

}  // namespace gloam::platform
