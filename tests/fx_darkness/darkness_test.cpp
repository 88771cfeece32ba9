// Film noise, darkness with the flashlight and the shader passes, as the recording renderer sees
// them through gloam-replay.
#include <cmath>
#include <string>

#include "frontend/fe_fixture.h"

namespace gloam::fetest {
namespace {

// Enters the cellar and waits until the room is loaded and the entry effect is over. Without the
// second wait, the draws of that effect could mix with those the tests count. The scripts continue
// directly after the last step.
constexpr const char* ENTER =
    "run room=cellar\nuntil controller.ROOM_LOADED==1 10\n"
    "until controller.FX==\"\" 400\nstep\n";

json backdrop() {
  return {{"type", "oBackground"}, {"x", 0}, {"y", 0}, {"background", "room"}, {"scale", 1.0001}};
}

// The cellar has a backdrop, so there is a room picture to find among the draws, and a dialog file
// under the room's own name. Its single node offers one choice, whose label the answer test looks
// for.
class Atmosphere : public Game {
 protected:
  void SetUp() override {
    Game::SetUp();
    content("cellar", room("Cellar", json::array({backdrop()})));
    ASSERT_TRUE(data.content("dialogs/cellar.json",
                             json{{"nodes", json::array({{{"id", 1},
                                                          {"text", "Who is there?"},
                                                          {"choice.1.name", "Only me"},
                                                          {"choice.1", 0}}})}}
                                 .dump()));
  }
};

// True only for an opaque black rectangle with exactly the edges of the 1920 × 1080 view; a
// partial or translucent one does not count as darkness.
bool covers_view(const json& rect) {
  return rect["x"] == 0 && rect["y"] == 0 && rect["x2"] == 1920 && rect["y2"] == 1080 &&
         rect["color"] == 0 && rect["alpha"] == 1;
}

// Index of the first draw call that matches, or -1.
int index_of(const json& dump, const std::function<bool(const json&)>& match, int from = 0) {
  for (int i = from; i < static_cast<int>(dump["draws"].size()); ++i)
    if (match(dump["draws"][i])) return i;
  return -1;
}

TEST_F(Atmosphere, DarknessCoversTheViewAndTheBeamLeavesASquare) {
  // The pointer is placed before the first dump because the beam is centred on it. The same
  // flashlight command is sent twice: the first switches the beam on, the second off again.
  test::ReplayResult r = play(std::string(ENTER) +
                              "run light=0\nmouse 900 500\nstep\ndump draws\n"
                              "run flashlight=1\nstep\ndump draws\nrun flashlight=1\nstep\ndump\n");
  ASSERT_EQ(r.dumps.size(), 3u) << r.describe();
  const auto dark = draws_of(r.dumps[0], "rect");
  ASSERT_EQ(dark.size(), 1u);
  EXPECT_TRUE(covers_view(dark[0])) << dark[0];

  const json& beam = r.dumps[1];
  EXPECT_EQ(beam["controller"]["FOCO"], 1);
  const int first = index_of(beam, [](const json& d) { return d["op"] == "rect"; });
  ASSERT_GE(first, 0);
  // The beam is a square of 848 around the pointer at (900, 500): 900 ± 424 gives 476 and 1324,
  // 500 ± 424 gives 76 and 924. The top and bottom rectangles take the full width and the side
  // ones only the height between them, so the four meet the picture without gap or overlap.
  const json expected[] = {
      {{"op", "rect"}, {"x", 0}, {"y", 0}, {"x2", 1920}, {"y2", 76}},
      {{"op", "rect"}, {"x", 0}, {"y", 76}, {"x2", 476}, {"y2", 924}},
      {{"op", "picture"}, {"asset", "bg_flashlight"}, {"x", 476}, {"y", 76}},
      {{"op", "rect"}, {"x", 0}, {"y", 924}, {"x2", 1920}, {"y2", 1080}},
      {{"op", "rect"}, {"x", 1324}, {"y", 76}, {"x2", 1920}, {"y2", 924}},
  };
  // The five calls must follow each other without another in between. Only the keys listed above
  // are compared, so the calls may carry more.
  for (int i = 0; i < 5; ++i)
    for (const auto& [key, value] : expected[i].items())
      EXPECT_EQ(beam["draws"][first + i][key], value) << "call " << i << " " << key;
  EXPECT_EQ(r.dumps[2]["controller"]["FOCO"], 0);
}

TEST_F(Atmosphere, FlashlightInTheLightShowsTextOneForASecond) {
  test::ReplayResult r =
      play(std::string(ENTER) + "run flashlight=1\nstep\ndump\nstep 600\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u) << r.describe();
  ASSERT_FALSE(r.dumps[0]["dialog"].is_null());
  EXPECT_EQ(r.dumps[0]["dialog"]["type"], 1);
  EXPECT_EQ(r.dumps[0]["dialog"]["TEXT_f"], "There is enough light here.");
  // The command is refused while the room is lit: the text appears and the beam stays off.
  EXPECT_EQ(r.dumps[0]["controller"]["FOCO"], 0);
  EXPECT_TRUE(r.dumps[1]["dialog"].is_null());
}

// The answers of a conversation are drawn again over the dark.
TEST_F(Atmosphere, AnswerButtonsStayVisibleInTheDark) {
  test::ReplayResult r =
      play(std::string(ENTER) + "run light=0\nrun dialog=show,1\nstep 30\ndump draws\n");
  const json& d = r.last();
  const int dark = index_of(d, [](const json& c) { return c["op"] == "rect" && covers_view(c); });
  ASSERT_GE(dark, 0);
  // The search starts at the darkness, because the same label may be drawn earlier, under it. If
  // there is no later draw the result is -1, and the comparison below fails.
  const int answer = index_of(
      d, [](const json& c) { return c.value("text", "") == "Only me"; }, dark);
  EXPECT_GT(answer, dark) << d["draws"];
}

// The grain is one call laid over the world from a tile origin that jumps every frame, drawn at
// the controller's depth: the room picture is under it, the HUD and the cursor over it.
TEST_F(Atmosphere, GrainCoversTheViewAtItsAlphaAndMovesEveryFrame) {
  // The dumps are one step apart, so they show two neighbouring frames.
  test::ReplayResult r = play(std::string(ENTER) + "dump draws\nstep\ndump draws\n");
  ASSERT_EQ(r.dumps.size(), 2u) << r.describe();
  auto grains = [](const json& d) { return draws_of(d, "grain", "spr_noise"); };
  const auto a = grains(r.dumps[0]), b = grains(r.dumps[1]);
  ASSERT_EQ(a.size(), 1u) << r.dumps[0]["draws"];
  ASSERT_EQ(b.size(), 1u);
  EXPECT_DOUBLE_EQ(a[0]["alpha"].get<double>(), 0.35);
  for (const char* axis : {"x", "y"}) {
    EXPECT_GE(a[0][axis].get<double>(), 0) << axis;
    EXPECT_LT(a[0][axis].get<double>(), 200) << axis;
  }
  EXPECT_NE(a[0]["x"], b[0]["x"]);
  EXPECT_FALSE(a[0].contains("layer")) << "the grain belongs to the world";
}

// No bounds: eight Downs take the alpha below 0 (nothing drawn), Ups beyond 1 (drawn opaque).
TEST_F(Atmosphere, NoiseKeysHaveNoBounds) {
  // The alpha starts at 0.35 and each key changes it by 0.05: eight Downs give 0.35 - 0.40 =
  // -0.05, and 22 Ups then give -0.05 + 1.10 = 1.05.
  test::ReplayResult r = play(std::string(ENTER) + test::repeat("key tap Down\nstep\n", 8) +
                              "dump draws\n" + test::repeat("key tap Up\nstep\n", 22) +
                              "dump draws\n");
  ASSERT_EQ(r.dumps.size(), 2u) << r.describe();
  EXPECT_NEAR(r.dumps[0]["controller"]["noise"].get<double>(), -0.05, 1e-9);
  EXPECT_TRUE(draws_of(r.dumps[0], "grain", "spr_noise").empty());
  EXPECT_NEAR(r.dumps[1]["controller"]["noise"].get<double>(), 1.05, 1e-9);
  const auto grains = draws_of(r.dumps[1], "grain", "spr_noise");
  ASSERT_EQ(grains.size(), 1u);
  // The stored value goes beyond 1, and only the alpha handed to the draw call is limited.
  EXPECT_EQ(grains[0]["alpha"], 1);
}

// A uniform that was not set reads as -99, far from the values compared here, so its absence fails
// the check and does not pass for a zero.
double uniform(const json& call, const std::string& name) {
  return call["uniforms"].value(name, -99.0);
}

TEST_F(Atmosphere, BothShadersRunHighContrastFirst) {
  test::ReplayResult r = play(std::string(ENTER) +
                              "run shader=vignette,1;shader=hiContrast,1\nstep\ndump draws\n"
                              "run shader=hiContrast,0\nstep\ndump draws\n");
  ASSERT_EQ(r.dumps.size(), 2u) << r.describe();
  const auto both = draws_of(r.dumps[0], "shader");
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0]["asset"], "hiContrast");
  EXPECT_EQ(both[1]["asset"], "vignette");
  EXPECT_FLOAT_EQ(uniform(both[0], "u_vRatio"), 1);
  // The frame of step n is drawn when n - 1 steps have been completed.
  const double ms = (r.dumps[0]["step"].get<double>() - 1) * 1000 / 60;
  // The threshold follows the game's step count, not the wall clock, so it can be computed here:
  // each completed step adds 1000 / 60 ms.
  EXPECT_NEAR(uniform(both[0], "u_threshold"), std::fabs(std::sin(ms * 0.0025)), 1e-5);
  EXPECT_EQ(both[1]["sampler"], "sampler0");
  EXPECT_EQ(both[1]["sampler_picture"], "bg_vignette");
  const auto one = draws_of(r.dumps[1], "shader");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0]["asset"], "vignette");
  // The pass closes the recorded list, after everything else in the frame.
  EXPECT_EQ(r.dumps[1]["draws"].back()["op"], "shader");
}

// The HUD goes over the frame's final pass, so the vignette and the grain never dim it; the room
// and its darkness stay under them.
TEST_F(Atmosphere, TheHudIsTheInterfaceTheRoomIsNot) {
  test::ReplayResult r = play(std::string(ENTER) + "run shader=vignette,1\nstep\ndump draws\n");
  const json& d = r.last();
  const auto wheel = draws_of(d, "disc");
  ASSERT_EQ(wheel.size(), 1u) << d["draws"];
  // Calls that belong to the HUD carry this layer mark, while calls of the world have no layer key
  // at all, as the room picture below shows.
  EXPECT_EQ(wheel[0].value("layer", ""), "interface");
  const auto room = draws_of(d, "picture", "bg_room");
  ASSERT_FALSE(room.empty());
  EXPECT_FALSE(room[0].contains("layer"));
  const int grain = index_of(d, [](const json& c) { return c["op"] == "grain"; });
  const int disc = index_of(d, [](const json& c) { return c["op"] == "disc"; });
  EXPECT_LT(grain, disc) << "the grain is drawn in the controller's draw, before its HUD";
}

TEST_F(Atmosphere, AndroidPassesTheScreensShape) {
  test::ReplayResult r = play(std::string(ENTER) + "run shader=vignette,1\nstep\ndump draws\n",
                              {.platform = "android"});
  const auto pass = draws_of(r.last(), "shader");
  ASSERT_EQ(pass.size(), 1u);
  // On Android the uniform is width divided by height, about 1.78; the high-contrast pass in the
  // test without a platform option reads 1.
  EXPECT_NEAR(uniform(pass[0], "u_vRatio"), 1920.0 / 1080.0, 1e-5);
}

}  // namespace
}  // namespace gloam::fetest
