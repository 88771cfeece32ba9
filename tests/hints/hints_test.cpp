// Hints bought for adverts, and the advert services' start-up per platform.
#include <regex>
#include <string>

#include "frontend/fe_fixture.h"
#include "hints/advert_settings.h"

namespace gloam::fetest {
namespace {

json hint(const std::string& ads, const std::string& command) {
  return {{"ads", ads}, {"command", command}};
}

json five_hints() {
  json h = json::array();
  for (int k = 1; k <= 6; ++k)
    h.push_back(hint("reelnet", "fase=" + std::to_string(10 + k) + ",1"));
  return h;
}

constexpr const char* ENTER = "run room=ward\nuntil controller.ROOM_LOADED==1 10\nstep 2\n";

class Hints : public Game {
 protected:
  void ward(const json& hints) { content("ward", room("Ward", json::array(), {{"hints", hints}})); }
  static double counter(const json& d) { return d["controller"]["HINTS"]["0"]["0"].get<double>(); }
  static int shows(const json& d, const std::string& provider) {
    int n = 0;
    for (const auto& e : d["ads"]) n += e["op"] == "show" && e["provider"] == provider;
    return n;
  }
};

// Index of the first log line of a dump that starts with `text`, or -1.
int log_index(const json& d, const std::string& text) {
  for (size_t i = 0; i < d["log"].size(); ++i)
    if (d["log"][i].get<std::string>().rfind(text, 0) == 0) return static_cast<int>(i);
  return -1;
}

// Each yes spends a hint and shows it after its advert, from the controller's alarm 5; after five,
// the question is no longer asked (a sixth hint in the file is never reached).
TEST_F(Hints, FiveYesesUseUpTheRoomsHints) {
  ward(five_hints());
  std::string script = ENTER;
  for (int k = 1; k <= 5; ++k) script += "run menu=hints\nstep\ndump\nanswer yes\nstep 2\ndump\n";
  script += "run menu=hints\nstep\ndump\n";
  test::ReplayResult r = play(script);
  ASSERT_EQ(r.dumps.size(), 11u) << r.describe();
  for (int k = 1; k <= 5; ++k) {
    const json &asked = r.dumps[2 * (k - 1)], &shown = r.dumps[2 * (k - 1) + 1];
    EXPECT_EQ(asked["question"]["text"], "To see a hint you need to see an ads") << k;
    EXPECT_EQ(asked["controller"]["DIALOG_ADS"], asked["question"]["id"]) << k;
    EXPECT_EQ(counter(shown), k);
    EXPECT_EQ(shows(shown, "reelnet"), 1) << k;
    EXPECT_EQ(shown["globals"]["FASE"][10 + k], 1) << k;
    const int advert = log_index(shown, "command = ads=reelnet,5");
    const int hint = log_index(shown, "command = fase=" + std::to_string(10 + k) + ",1");
    ASSERT_GE(advert, 0) << shown["log"];
    EXPECT_GT(hint, advert) << shown["log"];
  }
  EXPECT_TRUE(r.last()["question"].is_null());
  EXPECT_EQ(r.last()["globals"]["FASE"][16], 0);
}

// The question comes from the open inventory; a yes closes it before the advert and the hint.
// The advert is shown in the step that takes the answer; the hint itself runs one step later,
// from alarm 5.
TEST_F(Hints, TheHintRunsTheStepAfterItsAdvert) {
  ward(five_hints());
  test::ReplayResult r =
      play(std::string(ENTER) + "run menu=hints\nstep\nanswer yes\nstep\ndump\nstep\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u) << r.describe();
  EXPECT_EQ(shows(r.dumps[0], "reelnet"), 1);
  EXPECT_EQ(r.dumps[0]["globals"]["FASE"][11], 0) << "not in the answer's own step";
  EXPECT_EQ(r.dumps[1]["globals"]["FASE"][11], 1);
}

// A yes toggles the inventory before the advert: the open inventory that asked closes, so the
// advert and the hint show over the room; content asking from the room (the inventory closed)
// opens it.
TEST_F(Hints, AYesTogglesTheInventory) {
  ward(five_hints());
  const struct {
    const char* name;
    const char* before;
    int open_before, open_after;
  } cases[] = {{"asked_from_the_inventory", "run menu=close\nstep\n", 1, 0},
               {"asked_from_the_room", "", 0, 1}};
  for (const auto& c : cases) {
    test::ReplayResult r = play(std::string(ENTER) + c.before +
                                "dump\nrun menu=hints\nstep\nanswer yes\nstep 2\ndump\n");
    ASSERT_EQ(r.dumps.size(), 2u) << c.name << r.describe();
    EXPECT_EQ(r.dumps[0]["controller"]["inventory"], c.open_before) << c.name;
    EXPECT_EQ(r.dumps[1]["controller"]["inventory"], c.open_after) << c.name;
    EXPECT_EQ(r.dumps[1]["globals"]["FASE"][11], 1) << c.name;
  }
}

TEST_F(Hints, NoChangesNothing) {
  ward(five_hints());
  test::ReplayResult r =
      play(std::string(ENTER) + "run menu=hints\nstep\nanswer no\nstep 3\ndump\n");
  EXPECT_EQ(counter(r.last()), 0);
  EXPECT_EQ(shows(r.last(), "reelnet"), 0);
  EXPECT_EQ(r.last()["globals"]["FASE"][11], 0);
}

// A provider that is none of the three shows nothing and its hint never runs; a yes beyond the
// room's hints spends a hint and does nothing else.
TEST_F(Hints, UnknownProvidersAndMissingHints) {
  ward(json::array({hint("nopenet", "fase=9,1"), hint("flipnet", "fase=8,1")}));
  std::string script = ENTER;
  for (int k = 1; k <= 3; ++k) script += "run menu=hints\nstep\nanswer yes\nstep 3\ndump\n";
  test::ReplayResult r = play(script);
  ASSERT_EQ(r.dumps.size(), 3u) << r.describe();
  EXPECT_EQ(counter(r.dumps[0]), 1);
  EXPECT_TRUE(r.dumps[0]["ads"].empty());
  EXPECT_EQ(r.dumps[0]["globals"]["FASE"][9], 0);
  EXPECT_EQ(r.dumps[0]["controller"]["alarms"][5], -1);
  EXPECT_EQ(shows(r.dumps[1], "flipnet"), 1);
  EXPECT_EQ(r.dumps[1]["globals"]["FASE"][8], 1);
  EXPECT_EQ(counter(r.dumps[2]), 3);
  EXPECT_TRUE(r.dumps[2]["ads"].empty());
}

TEST_F(Hints, EnteringARoomStartsItsHintsAgain) {
  ward(five_hints());
  test::ReplayResult r =
      play(std::string(ENTER) + "run menu=hints\nstep\nanswer yes\nstep 3\n" + ENTER + "dump\n");
  EXPECT_EQ(counter(r.last()), 0);
}

// The ads statement sets the running instance's alarm whatever the advert does, and nothing at
// all for an unknown provider.
TEST_F(Hints, AdsStatementSetsTheAlarmOfKnownProvidersOnly) {
  test::ReplayResult r = play("step 2\nrun ads=gatenet,7\ndump\nstep\nrun ads=elsewhere,8\ndump\n");
  ASSERT_EQ(r.dumps.size(), 2u) << r.describe();
  EXPECT_EQ(r.dumps[0]["controller"]["alarms"][7], 1);
  EXPECT_EQ(r.dumps[1]["controller"]["alarms"][8], -1);
  EXPECT_TRUE(r.dumps[1]["ads"].empty());
}

std::vector<std::string> calls(const json& d) {
  std::vector<std::string> out;
  for (const auto& e : d["ads"])
    out.push_back(e["op"].get<std::string>() + " " + e["role"].get<std::string>() + " " +
                  e["provider"].get<std::string>());
  return out;
}

// The services each platform sets up, and the video of every start on the platforms that have
// the video service (Android and iOS), shown when the settings are read.
TEST_F(Hints, StartUpPerPlatform) {
  const std::vector<std::string> flipnet = {"start preload_interstitial flipnet",
                                            "preload preload_interstitial flipnet",
                                            "preload preload_interstitial flipnet.more_apps",
                                            "preload preload_interstitial flipnet.rewarded_video"};
  std::vector<std::string> android = {"start video reelnet", "start interstitial gatenet",
                                      "preload interstitial gatenet"};
  android.insert(android.end(), flipnet.begin(), flipnet.end());
  android.push_back("show video reelnet");
  std::vector<std::string> ios = flipnet;
  ios.push_back("show video reelnet");
  const struct {
    const char* platform;
    std::vector<std::string> calls;
  } cases[] = {{"android", android}, {"ios", ios}, {"desktop", {}}, {"", {}}};
  for (const auto& c : cases)
    EXPECT_EQ(calls(play("dump\n", {.platform = c.platform}).last()), c.calls) << c.platform;
}

TEST_F(Hints, AndroidShowsAReadyInterstitial) {
  ward(json::array({hint("gatenet", "fase=7,1")}));
  test::ReplayResult r =
      play(std::string(ENTER) + "run menu=hints\nstep\nanswer yes\nstep 2\ndump\n",
           {.platform = "android"});
  EXPECT_EQ(shows(r.last(), "gatenet"), 1);
  EXPECT_EQ(r.last()["globals"]["FASE"][7], 1);
}

TEST(AdvertSettings, PlaceholdersHaveTheFormsTheServicesExpect) {
  namespace s = advert_settings;
  EXPECT_TRUE(std::regex_match(s::REELNET_APP_ID, std::regex("[a-z]{3}[0-9a-f]{18}")));
  EXPECT_TRUE(std::regex_match(s::REELNET_ZONE_ID, std::regex("[a-z]{2}[0-9a-f]{18}")));
  EXPECT_TRUE(std::regex_match(s::GATENET_UNIT_ID, std::regex(".{11}[0-9]{16}/[0-9]{10}")));
  EXPECT_TRUE(std::regex_match(s::FLIPNET_APP_ID, std::regex("[0-9a-f]{24}")));
  EXPECT_TRUE(std::regex_match(s::FLIPNET_APP_SIGNATURE, std::regex("[0-9a-f]{40}")));
}

}  // namespace
}  // namespace gloam::fetest
