// The HUD and the inventory screen as boxes on the screen: every piece stays inside the view and
// no two pieces that a player must read or press lie on each other. The boxes come from the draw
// calls of `dump draws` with the game's real sprites (their frame size and origin from the asset
// manifest) and the real fonts' measures of every text.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/replay_harness.h"

namespace gloam::test {
namespace {

using json = nlohmann::json;

struct Box {
  std::string what;
  double l = 0, t = 0, r = 0, b = 0;
};

bool overlap(const Box& a, const Box& b) {
  return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
}

std::string show(const Box& b) {
  return b.what + " [" + std::to_string(int(b.l)) + "," + std::to_string(int(b.t)) + " - " +
         std::to_string(int(b.r)) + "," + std::to_string(int(b.b)) + "]";
}

const json& manifest() {
  static const json m = [] {
    std::ifstream in(std::string(GLOAM_ASSETS_DIR) + "/manifest.json");
    return json::parse(in, nullptr, false);
  }();
  return m;
}

// A sprite's visible box: its collision box in the frame, placed by the origin and scaled.
Box sprite_box(const json& d, const std::string& what) {
  const json& s = manifest()["sprites"][d["asset"].get<std::string>()];
  const double ox = s["origin"][0], oy = s["origin"][1];
  const double xs = d["xscale"], ys = d["yscale"], x = d["x"], y = d["y"];
  const double l = s["bbox"][0], t = s["bbox"][1], r = s["bbox"][2], b = s["bbox"][3];
  return {what, x + (l - ox) * xs, y + (t - oy) * ys, x + (r + 1 - ox) * xs,
          y + (b + 1 - oy) * ys};
}

Box text_box(const json& d, const std::string& what) {
  const double w = d["w"].get<double>() * d["xscale"].get<double>();
  const double h = d["h"].get<double>() * d["yscale"].get<double>();
  double l = d["x"], t = d["y"];
  if (d["halign"] == "center") l -= w / 2;
  if (d["halign"] == "right") l -= w;
  if (d["valign"] == "middle") t -= h / 2;
  if (d["valign"] == "bottom") t -= h;
  return {what, l, t, l + w, t + h};
}

std::vector<json> draws(const json& dump, const std::string& op, const std::string& asset = "") {
  std::vector<json> out;
  for (const json& d : dump["draws"])
    if (d["op"] == op && (asset.empty() || d["asset"] == asset)) out.push_back(d);
  return out;
}

const json* text_draw(const json& dump, const std::string& text) {
  for (const json& d : dump["draws"])
    if (d["op"] == "text" && d["text"] == text) return &d;
  return nullptr;
}

void expect_in_view(const std::vector<Box>& boxes) {
  for (const Box& b : boxes)
    EXPECT_TRUE(b.l >= 0 && b.t >= 0 && b.r <= 1920 && b.b <= 1080) << show(b) << " leaves the view";
}

void expect_apart(const std::vector<Box>& boxes) {
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_FALSE(overlap(boxes[i], boxes[j])) << show(boxes[i]) << " overlaps " << show(boxes[j]);
}

const std::string LONG_NAME = "Letter in a child's hand, water-stained";
const std::string LONG_LOOK =
    "Four pages folded small, the ink gone brown at the edges. The same question is written on "
    "every page in the same round letters, pressed so hard the pen tore the paper in places. On "
    "the last page the letters crowd together at the bottom, as if whoever wrote them ran out of "
    "room and could not stop. The envelope has no stamp. It came anyway, last Tuesday, under the "
    "door of a flat nobody knows you moved to. The back is signed with a drawing of a small "
    "house with a red door, and in the top window a face that has no eyes at all.";

class LayoutBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(manifest().is_discarded()) << "the asset manifest";
    auto item = [](int id, const std::string& name, const std::string& look, int icon,
                   const std::string& command) {
      return json{{"id", id},       {"name", name},       {"look", look},
                  {"image.index", icon}, {"command", command}, {"bound", "true"}};
    };
    const json db = {{"items",
                      {item(11, "Revolver", "Six chambers.", 11, ""),
                       item(12, "Bullets", "A box of rounds.", 12, ""),
                       item(50, LONG_NAME, LONG_LOOK, 13, ""),
                       item(1001, "Flashlight", "A torch.", 1, "flashlight=1")}},
                     {"characters", json::array()},
                     {"nodes", json::array()}};
    ASSERT_TRUE(data.content("db.json", db.dump(1)));
    const json hall = {{"type", "ROOM"}, {"name", "Hall"}, {"objs", json::array()}};
    ASSERT_TRUE(data.content("rooms/hall.json", hall.dump(1)));
  }
  json play(const std::string& body) {
    ReplayResult r = run_replay(
        "run room=hall\nuntil controller.ROOM_LOADED==1 600\nuntil controller.FX==\"\" 400\n" +
            body + "dump draws\n",
        {.data = data.path()});
    EXPECT_EQ(r.exit_code, 0) << r.describe();
    return r.dumps.empty() ? json::object() : r.last();
  }
  FixtureData data;
};

// The revolver with its 200 rounds, a countdown and the flashlight: the rounds, their count, the
// reload bar (full, just after drawing the gun), the gun and the menu button stand apart in the
// bottom-left corner; the countdown stands beside the flashlight button, not on it.
TEST_F(LayoutBoxes, RevolverRowAndCountdownStandApart) {
  const json d = play(
      "run item=global.add,1001\nrun item=add,11\nstep 130\nrun item=add,12\nstep 130\n"
      "wheel up\nstep\nmouse 900 500\nclick right\nrun timer=90,fase@1+1\nstep 3\n");
  ASSERT_EQ(d["globals"]["item_hold"], 0) << "the revolver in hand";
  std::vector<Box> row;
  for (const json& b : draws(d, "sprite", "spr_bullet")) row.push_back(sprite_box(b, "round"));
  EXPECT_EQ(row.size(), 6u) << "one load of six";
  const json* count = text_draw(d, "200");
  ASSERT_NE(count, nullptr) << "the count of rounds";
  row.push_back(text_box(*count, "count"));
  const auto bars = draws(d, "bar");
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_GT(bars[0]["amount"].get<double>(), 0) << "the bar shows while the gun gets ready";
  row.push_back({"reload bar", bars[0]["x"], bars[0]["y"], bars[0]["x2"], bars[0]["y2"]});
  std::vector<Box> top;
  for (const json& s : draws(d, "sprite", "spr_IconSet")) {
    if (s["frame"] == 11 && s["y"] > 540) row.push_back(sprite_box(s, "gun"));  // not the wheel's
    if (s["frame"] == 0) row.push_back(sprite_box(s, "menu button"));
    if (s["frame"] == 1) top.push_back(sprite_box(s, "flashlight button"));
  }
  ASSERT_EQ(row.size(), 10u) << "rounds, count, bar, gun and menu button";
  ASSERT_EQ(top.size(), 1u) << "the flashlight button";
  const json* timer = text_draw(d, "1:30");
  ASSERT_NE(timer, nullptr);
  top.push_back(text_box(*timer, "countdown"));
  top.push_back({"flashlight square", 0, 0, 120, 120});
  expect_in_view(row);
  expect_in_view(top);
  expect_apart(row);
  expect_apart({top[1], top[0]});
  expect_apart({top[1], top[2]});
}

// A long name and a long look text: the text buttons cover neither, the left column stays in the
// view, and the text keeps inside its panel.
TEST_F(LayoutBoxes, DetailPanelButtonsClearOfTheNameAndText) {
  const json d = play(
      "run item=add,50\nstep 130\nrun menu=close\nmouse 444 694\nclick\nmouse 960 1000\nstep 2\n");
  ASSERT_EQ(d["controller"]["item"], 0) << "the long item selected";
  std::vector<Box> buttons;
  for (const json& b : draws(d, "sprite", "spr_button")) buttons.push_back(sprite_box(b, "button"));
  ASSERT_EQ(buttons.size(), 9u);
  expect_in_view(buttons);
  const json* name = text_draw(d, LONG_NAME);
  const json* look = text_draw(d, LONG_LOOK);
  ASSERT_NE(name, nullptr);
  ASSERT_NE(look, nullptr);
  const Box name_box = text_box(*name, "name"), look_box = text_box(*look, "look text");
  for (const Box& b : buttons) {
    EXPECT_FALSE(overlap(b, name_box)) << show(b) << " covers " << show(name_box);
    EXPECT_FALSE(overlap(b, look_box)) << show(b) << " covers " << show(look_box);
  }
  const Box panel{"description panel", 790, 210, 1300, 540};
  EXPECT_TRUE(look_box.l >= panel.l && look_box.t >= panel.t && look_box.r <= panel.r &&
              look_box.b <= panel.b)
      << show(look_box) << " leaves " << show(panel);
  EXPECT_TRUE(name_box.l >= panel.l && name_box.r <= panel.r) << show(name_box);
}

}  // namespace
}  // namespace gloam::test
