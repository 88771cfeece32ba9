#include "platform/headless/recording_window.h"

namespace gloam::platform {

// A size below one pixel is what a real window refuses too; the last good size stays.
void RecordingWindow::set_size(int w, int h) {
  if (w < 1 || h < 1) return;
  w_ = w;
  h_ = h;
}

}  // namespace gloam::platform
