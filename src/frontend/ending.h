// The closing screen of an ending, over everything, until a press goes back to the title: the
// ending's words over black, or over a picture of how the night ended.
#pragma once

#include <string>
#include <string_view>

#include "platform/renderer.h"
#include "runtime/instance.h"
#include "runtime/world.h"

namespace gloam {

class oEnding : public rt::Instance {
 public:
  std::string title;  // the ending's name, drawn large
  std::string lines;  // what is read below it
  double shown = 0;   // steps since it came up
  std::string picture_name;  // the picture asked for without "bg_" ("" for black)
  int picture = -1;          // the background picture drawn under the words, -1 for black

  void on_create() override;
  void on_begin_step() override;
  void on_draw() override {}
  void on_draw_end() override;
  void dump_fields(nlohmann::json& out) const override;

 private:
  void draw_cursor(platform::Renderer& r, const rt::World& w) const;
};

namespace frontend {
// Brings up the closing screen with the database text `text_id` (replacing one already up), over
// the picture "bg_<picture>"; "" (or "null", "0") and a name of no picture keep it black.
void show_ending(double text_id, std::string_view picture = "");
void register_ending_kind();
}  // namespace frontend

}  // namespace gloam
