// The closing screen of an ending, over everything, until a press goes back to the title.
#pragma once

#include <string>

#include "platform/renderer.h"
#include "runtime/instance.h"
#include "runtime/world.h"

namespace gloam {

class oEnding : public rt::Instance {
 public:
  std::string title;  // the ending's name, drawn large
  std::string lines;  // what is read below it
  double shown = 0;   // steps since it came up

  void on_create() override;
  void on_begin_step() override;
  void on_draw() override {}
  void on_draw_end() override;
  void dump_fields(nlohmann::json& out) const override;

 private:
  void draw_cursor(platform::Renderer& r, const rt::World& w) const;
};

namespace frontend {
// Brings up the closing screen with the database text `text_id` (replacing one already up).
void show_ending(double text_id);
void register_ending_kind();
}  // namespace frontend

}  // namespace gloam
