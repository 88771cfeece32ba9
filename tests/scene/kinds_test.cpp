// The hotspot kinds: navigation arrows, the door light, effect sprites, background pictures, the
// player marker, and the text button.
#include <gtest/gtest.h>

#include <string>

#include "scene/scene_fixture.h"
#include "scene/scene_kinds.h"
#include "scene/scene_services.h"

namespace gloam::testing {
namespace {

using Kinds = SceneTest;

// The fixed keys are merged over the extras, so a type, id, x or y passed in extra is overwritten.
json nav(const std::string& id, double x, double y, json extra = json::object()) {
  extra.update({{"type", "oNav"}, {"id", id}, {"x", x}, {"y", y}});
  return extra;
}

TEST_F(Kinds, ArrowsLeftAtScaleOneStretchAlongTheirEdge) {
  play(json::array({nav("left", 0, 0), nav("top", 0, 0, {{"image.angle", 90}}),
                    nav("scaled", 0, 0, {{"scale", 2}})}));
  // 1.875 is 60 / 32, so a left arrow becomes a strip 60 wide and, at 1080 / 32, as tall as the
  // screen. The top arrow stretches to 1920 / 32 along its own edge instead.
  EXPECT_EQ(game.hotspot("left")->image_xscale, 1.875);
  EXPECT_EQ(game.hotspot("left")->image_yscale, 1080.0 / 32);
  EXPECT_EQ(game.hotspot("top")->image_yscale, 1920.0 / 32);
  // A scale other than one is taken as given in both directions, with no stretching.
  EXPECT_EQ(game.hotspot("scaled")->image_xscale, 2);
  EXPECT_EQ(game.hotspot("scaled")->image_yscale, 2);
}

TEST_F(Kinds, ArrowCursorsFollowTheEdgeAndTurnRed) {
  play(json::array({nav("left", 0, 0, {{"command", "fase=4,1"}}),
                    nav("right", 1860, 0, {{"command", "fase=5,1"}}),
                    nav("top", 600, 0, {{"image.angle", 90}})}));
  // The left arrow's stretched strip covers x from 0 to 60, so this point is on it although
  // nothing but the stretching reaches down to y 500.
  game.point(30, 500);
  game.step();
  EXPECT_EQ(game.c().image_index, 2);
  EXPECT_EQ(game.c().image_blend, scene::RED);
  game.point(1890, 500);
  game.step();
  EXPECT_EQ(game.c().image_index, 3);
  // The handler is called directly while the pointer still rests on the right arrow, so frame 1
  // can come only from the top arrow's own hover.
  game.hotspot("top")->on_hover();
  EXPECT_EQ(game.c().image_index, 1);
  // No hotspot lies here. Leaving the arrow has to put back both the frame and the blend colour.
  game.point(960, 500);
  game.step();
  EXPECT_EQ(game.c().image_index, 0);
  EXPECT_EQ(game.c().image_blend, scene::WHITE);
}

TEST_F(Kinds, ArrowsSwitchedOffIgnoreHoverAndPressButStillLeave) {
  play(json::array({nav("left", 0, 0, {{"command", "fase=4,1"}})}));
  game.run("nav=0");
  // Frame 0 is set by hand so that a hover that still worked would show up as frame 2.
  game.c().image_index = 0;
  click_at(30, 500);
  EXPECT_EQ(game.c().image_index, 0);
  EXPECT_EQ(G().FASE[4], 0);
  // With navigation off no hover sets the cursor, so the hovered look is planted here. Moving away
  // must still clear it, or a cursor would stay red if navigation went off during a hover.
  game.c().image_index = 3;
  game.c().image_blend = scene::RED;
  game.point(960, 500);
  game.step();
  EXPECT_EQ(game.c().image_index, 0);
  EXPECT_EQ(game.c().image_blend, scene::WHITE);
  game.run("nav=1");
  click_at(30, 500);
  EXPECT_EQ(G().FASE[4], 1);
}

TEST_F(Kinds, TheDoorLightCyclesHuesUntilItsVarTurnsPositive) {
  play(json::array(
      {json{{"type", "oDoorLight"}, {"id", "lamp"}, {"x", 10}, {"y", 10}, {"var", 3}}}));
  auto* lamp = dynamic_cast<oDoorLight*>(game.hotspot("lamp"));
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->image_blend, scene::DARK_GREEN);
  // At 3 the variable held the light at dark green; at 0 the hue runs. Starting from 255 makes the
  // very next step wrap.
  lamp->VAR = 0;
  lamp->H = 255;
  game.step();
  EXPECT_EQ(lamp->H, 0) << "the step after 255 gives 0";
  // Red sits in the lowest byte of a colour, so 255 is 0x0000FF, pure red.
  EXPECT_EQ(lamp->image_blend, 255) << "hue 0 is red";
  // The hue moves one unit a step, so 85 steps from 0 end at 85, a third of 255.
  game.step(85);
  EXPECT_EQ(lamp->image_blend, hsv_color(85, 255, 255));
  EXPECT_EQ(hsv_color(85, 255, 255) & 0xFF00, 0xFF00) << "a third of the wheel is green";
  bool additive = false;
  for (const auto& d : game.renderer().last_frame())
    if (d.op == "sprite" && d.asset == "spr_doorlight") additive = d.blend == platform::Blend::Add;
  EXPECT_TRUE(additive);
}

TEST_F(Kinds, AnEffectSpriteRunsItsCommandAtItsLastFrameAndGoes) {
  play(json::array(
      {json{{"type", "oFX"},
            {"id", "spark"},
            {"x", 10},
            {"y", 10},
            {"sprite", "fx"},
            {"command", "fase=13,1"}},
       json{{"type", "oFX"}, {"id", "quiet"}, {"x", 10}, {"y", 10}, {"sprite", "fx"}}}));
  OBJECT* spark = game.hotspot("spark");
  EXPECT_EQ(spark->image_speed, 0.1);
  game.step();
  int drawn_sparks = 0;
  // Each matching call adds 1. Two effects drawn once give 2; drawing them in the ordinary pass as
  // well would give 4.
  for (const auto& d : game.renderer().last_frame()) drawn_sparks += d.asset == "spr_fx";
  EXPECT_EQ(drawn_sparks, 2) << "each drawn once, in the draw-end pass";
  // At 0.1 frames a step, 40 steps advance about four frames, which carries both effects past
  // their last one. The one without a command must go too.
  game.step(40);
  EXPECT_EQ(G().FASE[13], 1);
  EXPECT_EQ(game.hotspot("spark"), nullptr);
  EXPECT_EQ(game.hotspot("quiet"), nullptr);
}

TEST_F(Kinds, BackgroundsDrawPlainFillsTenfoldAndOthersInTheirBlendMode) {
  play(json::array({json{{"type", "oBackground"}, {"id", "fill"}, {"x", 0}, {"y", 0}},
                    json{{"type", "oBackground"},
                         {"id", "room"},
                         {"x", 0},
                         {"y", 0},
                         {"background", "hall"},
                         {"command", "add"},
                         {"scale", 0.5},
                         {"image.angle", 30}},
                    json{{"type", "oBackground"},
                         {"id", "odd"},
                         {"x", 0},
                         {"y", 0},
                         {"background", "nosuch"},
                         {"command", "max"}}}));
  game.step();
  std::vector<platform::DrawCall> pictures = drawn("picture");
  ASSERT_EQ(pictures.size(), 3u);
  int tenfold = 0, halved_add = 0;
  for (const auto& p : pictures) {
    // Both "fill", which names no background, and "odd", whose background is unknown, count here.
    tenfold += p.asset == "bg_white" && p.xscale == 10 && p.yscale == 10;
    halved_add += p.asset == "bg_hall" && p.xscale == 0.5 && p.blend == platform::Blend::Add;
    // The room's picture is drawn at its angle while it turns back toward 0, a degree a step.
    if (p.asset == "bg_hall") {
      // The angle starts at 30 and has had only a couple of steps to fall, so it is still well
      // above 20.
      EXPECT_GT(p.angle, 20);
      EXPECT_EQ(p.angle, game.hotspot("room")->image_angle);
    } else {
      EXPECT_EQ(p.angle, 0) << p.asset;
    }
  }
  EXPECT_EQ(tenfold, 2) << "an unknown picture leaves the plain fill";
  EXPECT_EQ(halved_add, 1);
}

TEST_F(Kinds, ThePlayerMarkerIsNoHotspotAndFollowsPlayerStatements) {
  play(json::array());
  ASSERT_EQ(game.of_kind("oPlayer").size(), 1u);
  rt::Instance* p = game.of_kind("oPlayer")[0];
  EXPECT_EQ(p->image_speed, 0.01);
  // Not being an OBJECT, the marker is out of reach of code that handles hotspots.
  EXPECT_EQ(dynamic_cast<OBJECT*>(p), nullptr);
  game.run("player=move,300,400");
  EXPECT_EQ(p->x, 300);
  EXPECT_EQ(p->y, 400);
  game.run("player=sprite,box");
  EXPECT_EQ(game.assets().sprite_name(p->sprite_index), "spr_box");
  // An unknown sprite name clears the sprite to -1 instead of keeping the box.
  game.run("player=sprite,nosuch");
  EXPECT_EQ(p->sprite_index, -1);
  game.run("player=reset");
  EXPECT_EQ(game.assets().sprite_name(p->sprite_index), "spr_Quira_portrait");
  EXPECT_EQ(p->x, -100000);
  EXPECT_EQ(p->y, -100000);
}

// "player=sprite,name" asks the marker: it fails where there is none, and a sub-action the
// condition does not know tests nothing.
TEST_F(Kinds, PlayerSpriteConditionAsksTheMarker) {
  play(json::array());
  ASSERT_EQ(game.of_kind("oPlayer").size(), 1u);
  rt::Instance* p = game.of_kind("oPlayer")[0];
  auto holds = [](rt::Instance* self, const char* condition) {
    return TRIGGER(self, std::string(condition));
  };
  game.run("player=sprite,box");
  EXPECT_EQ(holds(p, "player=sprite,box"), 1);
  EXPECT_EQ(holds(p, "player=sprite,other"), 0);
  // The marker never moved to 1; the condition holds because "move" is not something it tests.
  EXPECT_EQ(holds(p, "player=move,1"), 1);
  // p dangles after this, so the last condition is asked as the controller.
  game.world().destroy(p);
  EXPECT_EQ(holds(controller(), "player=sprite,box"), 0) << "no player marker in the room";
}

class Buttons : public SceneTest {
 protected:
  void SetUp() override {
    // The room has to be entered first, since the button is created straight in the running world
    // and not listed among the room's objects.
    play(json::array());
    button = game.world().create_as<oMenuButton>("oMenuButton", 500, 500);
    button->sprite_index = game.assets().sprite("spr_button");
    button->label = "Go#on";
    button->command = "fase=14,1";
  }
  oMenuButton* button = nullptr;
};

TEST_F(Buttons, HoverColoursAndFrame) {
  game.point(550, 520);
  game.step();
  EXPECT_EQ(button->_color, scene::WHITE);
  EXPECT_EQ(button->image_index, 1);
  // With box at 0 the hover colour is pink instead of white.
  button->box = 0;
  game.step();
  EXPECT_EQ(button->_color, scene::PINK);
  game.point(100, 100);
  // color is the button's resting colour, while _color is the one worked out each step; off the
  // button the two agree.
  button->color = 0x123456;
  game.step();
  EXPECT_EQ(button->_color, 0x123456);
  EXPECT_EQ(button->image_index, 0);
}

TEST_F(Buttons, APressRunsTheCommandAsTheButton) {
  click_at(550, 520);
  EXPECT_EQ(G().FASE[14], 1);
  const platform::DrawCall* label = drawn_text("Go\non");
  ASSERT_NE(label, nullptr) << "# starts a new line";
  EXPECT_EQ(label->alpha, 1);
  EXPECT_EQ(label->halign, platform::HAlign::Center);
}

TEST_F(Buttons, ADisabledButtonFadesTurnsRedAndSoundsAnError) {
  button->enabled = 0;
  // Sounds gathered before the click are dropped, so an error found below belongs to the click.
  game.audio().take_events();
  click_at(550, 520);
  EXPECT_EQ(G().FASE[14], 0);
  EXPECT_EQ(button->_color, scene::ERROR_RED);
  bool error_played = false;
  // The defaults given to value() let events without one of these keys simply fail to match.
  for (const auto& e : game.audio().take_events())
    error_played |= e.value("op", "") == "play" && e.value("sound", "") == "sound_error" &&
                    e.value("priority", 0) == 1;
  EXPECT_TRUE(error_played);
  const platform::DrawCall* label = drawn_text("Go\non");
  ASSERT_NE(label, nullptr);
  EXPECT_DOUBLE_EQ(label->alpha, 0.4);
}

TEST_F(Buttons, DumpShowsLabelAndEnabled) {
  json out = json::object();
  button->dump_fields(out);
  // The dump keeps the raw "#"; only the drawn text has the line break.
  EXPECT_EQ(out["fields"]["label"], "Go#on");
  EXPECT_EQ(out["fields"]["enabled"], 1);
}

}  // namespace
}  // namespace gloam::testing
