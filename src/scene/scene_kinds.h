// The hotspot kinds built on OBJECT and the player marker. Room files and obj.create make them by
// name; code outside the scene reaches them through the kind registry.
#pragma once

#include <string>

#include "scene/scene.h"

namespace gloam {

// A background picture placed in the room; not clickable. `command` names its blend mode.
class oBackground : public OBJECT {
 public:
  void on_create() override;
  void on_hover() override {}
  void on_left_press() override {}
  void on_draw() override;
  double default_depth() const override { return 1000; }
  std::string identity_image() const override;
};

// A navigation arrow along an edge of the view.
class oNav : public OBJECT {
 public:
  void on_create() override;
  void on_alarm(int slot) override;
  void on_step() override {}
  void on_hover() override;
  void on_leave() override;
  void on_left_press() override;
  int default_sprite() const override;
  double default_depth() const override { return -10; }
};

// A one-shot effect sprite: plays its animation once over everything, may run a command at the
// end, then goes.
class oFX : public OBJECT {
 public:
  void on_create() override;
  void on_hover() override {}
  void on_left_press() override {}
  void on_draw() override {}
  void on_draw_end() override;
  void on_animation_end() override;
  double default_depth() const override { return -50; }
};

// A lamp that cycles through every hue until its VAR becomes positive, then shows green.
class oDoorLight : public OBJECT {
 public:
  double H = 255, S = 255, V = 255;

  void on_create() override;
  void on_step() override;
  void on_draw() override { draw_additive(); }
  int default_sprite() const override;

 protected:
  void dump_kind_fields(nlohmann::json& fields) const override;
};

// The player marker: a sprite that commands move and conditions test; not a hotspot.
class oPlayer : public rt::Instance {
 public:
  void on_create() override;
};

// Colour of hue, saturation and value on 0..255 scales (red in the low byte).
int hsv_color(double h, double s, double v);

}  // namespace gloam
