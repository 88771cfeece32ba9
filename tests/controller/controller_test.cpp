/*
 * These tests run the controller inside a test world, from its creation in the intro room through
 * steps, input, alarms and an F5 restart. A test registers its hooks first, then calls start(),
 * changes the fake input, window or controller fields, and calls step() to see the effect. Hooks
 * are plain functions without captures, so they report through file-level variables that a test
 * resets before it counts. The fixture gives each test its own working directory and clears the
 * hooks on both sides of it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "content/scramble.h"
#include "content/fixture.h"
#include "world_fixture.h"

namespace gloam {
namespace {

using Names = std::vector<std::string>;

Names g_calls;  // what the hooks of a test saw, in order

// The template argument gives every phase a distinct function, since a hook carries no data of its
// own. The position of a name in the table is the number of its phase, so a new or moved phase
// needs the same change here.
template <int N>
void note() {
  static const char* const names[] = {"effects", "radar",   "inventory", "restart",  "cursor",
                                      "dialog",  "flash",   "noise",     "d.noise",  "d.dark",
                                      "d.inv",   "d.hud",   "e.dialog",  "e.hud", "e.splash",
                                      "e.fx",    "e.timer", "shaders"};
  g_calls.push_back(names[N]);
}

// Expands to one add_hook call for each number in the sequence, pairing phase N with note<N>.
template <int... N>
void add_all(std::integer_sequence<int, N...>) {
  (add_hook(static_cast<Phase>(N), note<N>), ...);
}

// Does not start the game in SetUp, because tests need to write a database or add hooks before
// start().
class Controller : public test::GameFixture {
 protected:
  test::Folder data;
  std::unique_ptr<test::WorkingDir> cwd;

  void SetUp() override {
    GameFixture::SetUp();
    cwd = std::make_unique<test::WorkingDir>(data.path());
    // Hooks outlive a single test, so they are emptied before the controller's own are installed
    // again; otherwise they would pile up from test to test.
    clear_hooks();
    install_controller();
    g_calls.clear();
  }
  void TearDown() override {
    // The game is taken down first, while the test's hooks and folder are still there. The hooks
    // then go back to the controller's own set, and the working directory is restored last, before
    // the folder member is destroyed.
    GameFixture::TearDown();
    clear_hooks();
    install_controller();
    cwd.reset();
  }
  // Enciphers the whole text as one line, so the JSON passed in is kept on a single line.
  void write_db(const std::string& plain) {
    data.write("db.r", encrypt(plain, CONTENT_KEY) + "\n");
  }
  bool logged(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

// Most empty slots hold -1, but the sixth column of ITEMS starts at 0. FASE has 101 entries so
// that index 100 can be used.
TEST_F(Controller, StartsWithEveryTableAndFieldAtItsStartValue) {
  start();
  ControllerState* c = controller();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->kind_name(), "SYSTEM");
  EXPECT_TRUE(c->persistent);
  const Globals& g = G();
  EXPECT_EQ(g.VOLUME, 1);
  EXPECT_EQ(g.SCALE, 1);
  EXPECT_EQ(g.KILLS, 0);
  EXPECT_EQ(g.FASE.size(), 101u);
  EXPECT_EQ(g.FASE[100], 0);
  EXPECT_EQ(g.VARIABLE[100], 0);
  EXPECT_EQ(g.item_hold, -1);
  for (const auto& row : g.ITEMS) {
    for (int col = 0; col < 5; ++col) EXPECT_EQ(row[col], Value(-1));
    EXPECT_EQ(row[5], Value(0));
  }
  for (const auto& row : g.KEY)
    for (const Value& v : row) EXPECT_EQ(v, Value(-1));
  EXPECT_EQ(c->HINTS.get(0, 0), Value(0));
  EXPECT_EQ(c->HINTS.get(1, 1), Value(-1));
  EXPECT_EQ(c->FX_SPEED, 30);
  EXPECT_EQ(c->weapon_delay, 30);
  EXPECT_EQ(c->col, 10);
  EXPECT_EQ(c->image_alpha, 0.9);
  EXPECT_EQ(c->image_speed, 0);
  EXPECT_EQ(c->screen[6][0], 854);
  EXPECT_EQ(c->screen[6][1], 480);
  EXPECT_EQ(c->single_tap, 1);
  EXPECT_TRUE(c->ROOM_DIALOG.is_number());
}

// One step leaves the intro, and further steps neither move on from the title nor create a second
// controller.
TEST_F(Controller, IntroPassesOnToTheTitleRoom) {
  start();
  EXPECT_EQ(world->room(), "room_intro");
  step();
  EXPECT_EQ(world->room(), "room_title");
  step(5);
  EXPECT_EQ(world->room(), "room_title");
  EXPECT_EQ(world->instances("SYSTEM").size(), 1u);
}

void advert_start() {
  platform::log_line("adverts started");
}
void config_load() {
  platform::log_line("config loaded");
  controller()->noise = 0.5;  // a setting read from the file
  controller()->single_tap = 0;
}

// No database is written, so the "file not found" line marks the moment the database is read,
// between the adverts and the settings.
TEST_F(Controller, StartUpRunsInTheGamesOrder) {
  start([] {
    set_advert_start(advert_start);
    set_config_load(config_load);
  });
  const Names lines = log();
  // Gives the number of lines when the text is missing, so the last comparison proves "config
  // loaded" was logged, and the two before it prove the rest.
  auto at = [&](const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) - lines.begin();
  };
  EXPECT_LT(at("adverts started"), at("ERROR 8: file not found"));
  EXPECT_LT(at("ERROR 8: file not found"), at("config loaded"));
  EXPECT_LT(at("config loaded"), static_cast<long>(lines.size()));
  EXPECT_EQ(controller()->noise, 0.5);     // config_load runs after the fields are set
  // config_load sets this to 0, and start-up puts it back to 1 afterwards.
  EXPECT_EQ(controller()->single_tap, 1);  // and single_tap after config_load
}

TEST_F(Controller, MissingDatabaseLeavesMinusOneAndTheGameGoesOn) {
  start();
  EXPECT_FALSE(G().DATABASE_loaded);
  EXPECT_TRUE(G().DATABASE.is_number());
  EXPECT_TRUE(logged(log(), "ERROR 8: file not found"));
  step(3);
  EXPECT_EQ(world->room(), "room_title");
}

TEST_F(Controller, DatabaseIsReadFromTheWorkingDirectory) {
  write_db(R"({"items": [{"id": 11}], "characters": [], "nodes": []})");
  start();
  EXPECT_TRUE(G().DATABASE_loaded);
  EXPECT_EQ(G().DATABASE["items"][0]["id"], 11);
}

TEST_F(Controller, StepRunsThePhasesInOrder) {
  add_all(std::make_integer_sequence<int, static_cast<int>(Phase::Count)>{});
  start();
  // Drops whatever start() recorded, so that the list holds exactly one step.
  g_calls.clear();
  step();
  EXPECT_EQ(g_calls, (Names{"effects", "radar", "inventory", "restart", "cursor", "dialog", "flash",
                            "noise", "d.noise", "d.dark", "d.inv", "d.hud", "e.dialog", "e.hud",
                            "e.splash", "e.fx", "e.timer", "shaders"}));
}

void flash_ends_step() {
  g_calls.push_back("flash");
  skip_rest_of_step();
}

// The first flashlight hook ends the step, so the second one on the same phase and the noise hook
// are skipped, but drawing still happens. The skip lasts for one step only: the second step runs
// the dialog hook again.
TEST_F(Controller, AHookCanEndTheStepBeforeTheLaterKeys) {
  add_hook(Phase::KeyDialog, note<5>);
  add_hook(Phase::KeyFlashlight, flash_ends_step);
  add_hook(Phase::KeyFlashlight, note<6>);
  add_hook(Phase::KeyNoise, note<7>);
  add_hook(Phase::DrawHud, note<11>);
  start();
  g_calls.clear();
  step(2);
  EXPECT_EQ(g_calls, (Names{"dialog", "flash", "d.hud", "dialog", "flash", "d.hud"}));
}

int g_fired[rt::ALARM_COUNT];
template <int Slot>
void fired() {
  ++g_fired[Slot];
}

TEST_F(Controller, AlarmSlotsRunTheirHandlersOnce) {
  std::fill(std::begin(g_fired), std::end(g_fired), 0);
  start();  // installs the game's own handlers; the test's replace them
  set_alarm_handler(1, fired<1>);
  set_alarm_handler(6, fired<6>);
  // Counts down within the ten steps, fires once and rests at -1, which means not set; it does not
  // start over.
  controller()->alarm[1] = 3;
  controller()->alarm[4] = 2;  // no handler: nothing happens
  step(10);
  EXPECT_EQ(g_fired[1], 1);
  EXPECT_EQ(g_fired[6], 0);
  EXPECT_EQ(controller()->alarm[1], -1);
}

// 59.6 is rounded to 60 in the caption. The controller's position is in room coordinates: pointer
// 100 plus view 1920 gives 2020.
TEST_F(Controller, BookkeepingSetsTheCaptionAndFollowsThePointer) {
  start();
  window.measured = 59.6;
  input.next.pointer_x = 100;
  input.next.pointer_y = 200;
  step();
  world->view_x = 1920;
  step();
  EXPECT_EQ(window.caption_text, "60 / 60fps");
  EXPECT_EQ(controller()->x, 2020);
  EXPECT_EQ(controller()->y, 200);
}

int g_presses = 0, g_wheel = 0, g_answer = -1;
// A right press adds 10 and another button 1, so a total of 10 means one right press and nothing
// else.
void on_press(rt::Button b) {
  g_presses += b == rt::Button::Right ? 10 : 1;
}
void on_wheel(int n) {
  g_wheel += n;
}
void on_answer(int, int status) {
  g_answer = status;
}

TEST_F(Controller, GlobalInputAndAnswersReachTheHooks) {
  g_presses = g_wheel = 0;
  // Starts at -1 so that an answer that never arrives differs from both yes and no.
  g_answer = -1;
  add_press_hook(on_press);
  add_wheel_hook(on_wheel);
  add_question_hook(on_answer);
  start();
  step();
  input.next.pressed[1] = true;
  input.next.wheel = -1;
  step();
  world->questions().ask("Start a new game?");
  world->questions().answer(true);
  step(2);
  EXPECT_EQ(g_presses, 10);
  EXPECT_EQ(g_wheel, -1);
  EXPECT_EQ(g_answer, 1);
}

int g_creates = 0, g_destroys = 0;
void count_create() {
  ++g_creates;
}
void count_destroy() {
  ++g_destroys;
}

// The database is deleted between start and F5, so DATABASE_loaded turning false shows that the
// restart reads the file again instead of keeping the old tree. A new instance id shows the
// controller was replaced, not reset, which is why creation counts 2 and destruction 1.
TEST_F(Controller, F5DiscardsEverythingAndStartsAgain) {
  write_db(R"({"items": [], "characters": [], "nodes": []})");
  std::fill(std::begin(g_fired), std::end(g_fired), 0);
  g_creates = g_destroys = 0;
  set_alarm_handler(1, fired<1>);
  add_create_hook(count_create);
  add_destroy_hook(count_destroy);
  start();
  step(2);
  const rt::InstanceId first = controller()->id;
  G().FASE[5] = 1;
  controller()->COMMAND_delay = "FASE=6,1";
  controller()->WAIT = 1;
  controller()->alarm[1] = 30;
  std::filesystem::remove(data.path() / "db.r");  // read again: now it is gone
  log();
  input.tap(platform::Key::F5);
  step();
  EXPECT_TRUE(logged(log(), "DESTROY.SYSTEM"));
  ASSERT_NE(controller(), nullptr);
  EXPECT_NE(controller()->id, first);
  EXPECT_EQ(controller()->COMMAND_delay, "");
  EXPECT_EQ(controller()->WAIT, 0);
  EXPECT_EQ(G().FASE[5], 0);
  EXPECT_FALSE(G().DATABASE_loaded);
  step(60);
  EXPECT_EQ(g_fired[1], 0);  // the wait's rest never runs
  EXPECT_EQ(world->room(), "room_title");
  EXPECT_EQ(world->instances("SYSTEM").size(), 1u);
  EXPECT_EQ(g_creates, 2);
  EXPECT_EQ(g_destroys, 1);
}

}  // namespace
}  // namespace gloam
