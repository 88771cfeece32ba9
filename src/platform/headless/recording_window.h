// The headless window: keeps what the game set (size, full screen, caption) so dumps can show
// it. Starts like the real window, 1280 × 720 in a window; the frame rate reads a steady 60.
#pragma once

#include <string>

#include "platform/window.h"

namespace gloam::platform {

class RecordingWindow : public Window {
 public:
  void set_size(int w, int h) override;
  void set_fullscreen(bool on) override { fullscreen_ = on; }
  void set_caption(const std::string& caption) override { caption_ = caption; }
  int width() const override { return w_; }
  int height() const override { return h_; }
  bool fullscreen() const override { return fullscreen_; }
  std::string caption() const override { return caption_; }
  double fps() const override { return 60; }
  void frame_done() override { ++frames_; }
  long long frames() const { return frames_; }

 private:
  int w_ = 1280, h_ = 720;
  bool fullscreen_ = false;
  std::string caption_;
  long long frames_ = 0;
};

}  // namespace gloam::platform
