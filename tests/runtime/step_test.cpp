// The step loop: phase order, alarms, destruction during the step, rooms and restart, kinds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "support.h"

namespace gloam::rt::test {
namespace {

using ::testing::ElementsAre;

// The setup makes each phase report exactly once in a single step. Alarm 0 is due at once, frame 3
// plus 1 runs past the last of four frames, and the path ends immediately. The pointer (110, 110)
// plus the view (5, 7) gives (115, 117) in the room, inside the box at (100, 100).
TEST_F(WorldTest, OneStepRunsEveryPhaseInOrder) {
  Logger* a = make("a", 100, 100, box);
  a->alarm[0] = 1;
  a->image_index = 3;
  a->image_speed = 1;
  auto still = std::make_shared<Path>();
  // A path of one point has no length, so it ends in the first step, and as it lies where the
  // instance stands, nothing moves.
  still->points = {{100, 100, 100}};
  w.path_start(*a, still, 5, PathEnd::Stop, true);
  w.view_x = 5;
  w.view_y = 7;
  input.point(110, 110);
  input.press();
  events().clear();

  w.step();

  EXPECT_THAT(events(), ElementsAre("a:begin_step", "a:alarm0", "a:left_press", "a:global_press0",
                                    "a:step", "a:path_end", "a:animation_end", "a:draw",
                                    "a:draw_end", "a:draw_screen"));
  // The first origin is the view's offset for the room, the second puts the screen layer back at
  // 0, 0 whatever the view.
  EXPECT_THAT(renderer.calls, ElementsAre("begin", "origin 5 7", "origin 0 0", "end"));
  EXPECT_EQ(w.steps(), 1);
}

// With drawing off the draw handlers are skipped and the frame is not even begun, while the step
// handlers run as usual.
TEST_F(WorldTest, DrawingCanBeSwitchedOff) {
  make("a");
  w.draw_enabled = false;
  events().clear();
  w.step();
  EXPECT_THAT(events(), ElementsAre("a:begin_step", "a:step"));
  EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(WorldTest, DefaultDrawShowsTheOwnSprite) {
  // The kind is made from Instance itself, not from Logger, whose own draw handler would replace
  // the default drawing.
  auto* i = w.create(register_kind_of<Instance>("test_Plain", ""), 10, 20);
  i->sprite_index = box;
  i->image_index = 2;
  // Animation advances before the draw, so the speed must be 0 for frame 2 to be the one drawn.
  i->image_speed = 0;
  i->image_xscale = -1;
  i->image_angle = 90;
  i->image_blend = 0x00FF00;
  i->image_alpha = 0.5;
  w.create("test_Plain", 0, 0);  // no sprite: draws nothing
  w.step();
  // The sprite call carries the sprite, frame, position, both scales, angle, blend and alpha; the
  // blend 0x00FF00 appears as its decimal value 65280.
  EXPECT_THAT(renderer.calls,
              ElementsAre("begin", "origin 0 0", "sprite 0 2 10 20 -1 1 90 65280 0.5", "origin 0 0",
                          "end"));
}

TEST_F(WorldTest, DrawOrderIsByDepthThenCreation) {
  make("back")->depth = 10;
  make("front")->depth = -5;
  make("mid1");
  make("mid2");
  make("hidden")->visible = false;
  events().clear();
  w.step();
  // Greater depths are drawn first, so lower ones end up on top: 10, then the two of equal depth
  // in creation order, then -5.
  EXPECT_THAT(only({"draw"}), ElementsAre("back:draw", "mid1:draw", "mid2:draw", "front:draw"));
  // Each draw pass goes through all visible instances before the next pass begins, and each uses
  // the same order. The hidden instance is left out of all three.
  EXPECT_THAT(
      only({"draw_end", "draw_screen"}),
      ElementsAre("back:draw_end", "mid1:draw_end", "mid2:draw_end", "front:draw_end",
                  "back:draw_screen", "mid1:draw_screen", "mid2:draw_screen", "front:draw_screen"));
}

// The order is kept between frames: depths changed since the last frame, instances that came
// and went, and a hidden one shown again all count.
TEST_F(WorldTest, DrawOrderFollowsChangesBetweenFrames) {
  Logger* a = make("a");
  Logger* b = make("b");
  Logger* c = make("c");
  a->depth = 3, b->depth = 5, c->depth = 4;
  auto frame = [&] {
    events().clear();
    w.step();
    return only({"draw"});
  };
  // The depths are 5, 4 and 3 for b, c and a, which is neither creation order nor its reverse.
  EXPECT_THAT(frame(), ElementsAre("b:draw", "c:draw", "a:draw"));
  b->depth = 3;  // equal depths draw in creation order, whatever the order of the last frame
  EXPECT_THAT(frame(), ElementsAre("c:draw", "a:draw", "b:draw"));
  c->visible = false;
  a->depth = -1;
  EXPECT_THAT(frame(), ElementsAre("b:draw", "a:draw"));
  w.destroy(b);
  c->visible = true;
  make("d")->depth = 4;
  // `c` and `d` now share depth 4, and `c` goes first because it is older; having been hidden does
  // not cost it its place.
  EXPECT_THAT(frame(), ElementsAre("c:draw", "d:draw", "a:draw"));
}

// --- alarms ---

// Steps (1-based) in which slot 0 fires within 10 steps, for each value it is set to.
std::vector<int> firing_steps(World& w, Logger* l, int value) {
  l->alarm[0] = value;
  std::vector<int> fired;
  for (int s = 1; s <= 10; ++s) {
    // Emptying the log before each step ties an event to the step it happened in; the full text
    // with the tag is compared, so other instances and other slots don't count.
    events().clear();
    w.step();
    for (const std::string& e : events()) {
      if (e == l->tag + ":alarm0") fired.push_back(s);
    }
  }
  return fired;
}

// An alarm of n fires in the nth step from now: 1 in the very next one, 7 in the seventh. Zero and
// negative values mean stopped and never fire within the ten steps.
TEST_F(WorldTest, AlarmFiresAfterExactlyItsSteps) {
  struct Case {
    int value;
    std::vector<int> fires_in;
  };
  const Case cases[] = {{1, {1}}, {2, {2}}, {7, {7}}, {0, {}}, {-1, {}}};
  for (const Case& c : cases) {
    Logger* l = make("t" + std::to_string(c.value));
    EXPECT_EQ(firing_steps(w, l, c.value), c.fires_in) << "alarm = " << c.value;
    EXPECT_LE(l->alarm[0], 0) << "a spent alarm stays stopped";
    w.destroy(l);
  }
}

// Re-arming in the handler gives a steady period; slots fire in slot order.
class Ticker : public Logger {
 public:
  void on_alarm(int s) override {
    Logger::on_alarm(s);
    if (s == 3) alarm[3] = 3;
  }
};

// All three slots are due in step 3 and fire as 1, 3, 11, whatever order they were set in. Only
// slot 3 sets itself to 3 again; that value is not counted down in the step it is set, so it fires
// in steps 6 and 9 and not one step early.
TEST_F(WorldTest, AlarmRearmedInItsHandlerKeepsItsPeriod) {
  next_tag() = "k";
  Instance* k = w.create(register_kind_of<Ticker>("test_Ticker", ""), 0, 0);
  k->alarm[3] = 3;
  k->alarm[11] = 3;
  k->alarm[1] = 3;
  std::vector<std::string> seen;
  for (int s = 1; s <= 9; ++s) {
    events().clear();
    w.step();
    for (const std::string& e : only({"alarm1", "alarm3", "alarm11"})) {
      seen.push_back(std::to_string(s) + e);
    }
  }
  EXPECT_THAT(seen, ElementsAre("3k:alarm1", "3k:alarm3", "3k:alarm11", "6k:alarm3", "9k:alarm3"));
}

// An alarm handler that arms another instance's alarm for 1 step: it fires in the next step,
// whether that instance comes before or after in the instance order.
class Arming : public Logger {
 public:
  InstanceId target = NO_INSTANCE;
  void on_alarm(int s) override {
    Logger::on_alarm(s);
    if (Instance* t = world().get(target)) t->alarm[0] = 1;
  }
};

TEST_F(WorldTest, AlarmArmedDuringTheAlarmPhaseWaitsForTheNextStep) {
  const Kind* arming = register_kind_of<Arming>("test_Arming", "");
  Logger* before = make("before");
  next_tag() = "armer";
  auto* armer = static_cast<Arming*>(w.create(arming, 0, 0));
  Logger* after = make("after");
  armer->target = after->id;
  armer->alarm[0] = 1;
  w.step();
  // `after` comes later in the instance order, yet its new alarm is still 1: it was neither
  // counted down nor fired in the phase that set it.
  EXPECT_EQ(after->alarm[0], 1);
  armer->target = before->id;
  armer->alarm[0] = 1;
  events().clear();
  w.step();
  // In the second step `after` fires the alarm it got in the first, while `before` is only being
  // armed and has to wait for the third.
  EXPECT_THAT(only({"alarm0"}), ElementsAre("armer:alarm0", "after:alarm0"));
  events().clear();
  w.step();
  EXPECT_THAT(only({"alarm0"}), ElementsAre("before:alarm0"));
}

// --- destroying and creating during the step ---

class AlarmSuicide : public Logger {
 public:
  void on_alarm(int s) override {
    Logger::on_alarm(s);
    world().destroy(this);
  }
};

// Slots 2 and 5 are due in the same step. Slot 2 destroys the instance, which cancels slot 5 as
// well as the step and draw handlers that would have followed.
TEST_F(WorldTest, InstanceDestroyedByItsAlarmFiresNoOtherAlarm) {
  next_tag() = "s";
  Instance* s = w.create(register_kind_of<AlarmSuicide>("test_AlarmSuicide", ""), 0, 0);
  s->alarm[2] = 1;
  s->alarm[5] = 1;
  events().clear();
  w.step();
  EXPECT_THAT(events(), ElementsAre("s:begin_step", "s:alarm2", "s:destroy"));
}

// On its step it destroys the instance with id `victim` and makes a new logger.
class Killer : public Logger {
 public:
  // The victim is kept as an id and looked up when needed, because a destroyed instance is freed
  // at the end of the step and a pointer to it would dangle.
  InstanceId victim = NO_INSTANCE;
  bool spawn = false;
  void on_step() override {
    Logger::on_step();
    world().destroy(world().get(victim));
    if (spawn) {
      next_tag() = "spawned";
      world().create(logger_kind(), 0, 0);
    }
  }
};

// `later` is destroyed by `killer` before its own turn in the step phase, so it never logs a step.
// `spawned` is created in the same phase and gets no step either, but it does draw.
TEST_F(WorldTest, DestroyedAndNewInstancesAreSkippedForTheRestOfThePhase) {
  const Kind* killer = register_kind_of<Killer>("test_Killer", logger_kind()->name);
  Logger* first = make("first");
  next_tag() = "killer";
  auto* k = static_cast<Killer*>(w.create(killer, 0, 0));
  Logger* later = make("later");
  k->victim = later->id;
  k->spawn = true;
  events().clear();
  w.step();
  EXPECT_THAT(only({"step", "destroy", "create"}),
              ElementsAre("first:step", "killer:step", "later:destroy", "spawned:create"));
  // The new instance joins from the next phase on; the destroyed one is gone for all of them.
  EXPECT_THAT(only({"draw"}), ElementsAre("first:draw", "killer:draw", "spawned:draw"));
  EXPECT_FALSE(w.exists(k->victim));
  // The killer's kind was registered with the logger kind as its parent, so it is found here too.
  // The last place is the spawned instance, to which the test holds no pointer.
  EXPECT_THAT(w.instances(logger_kind()), ElementsAre(first, k, ::testing::_));
}

TEST_F(WorldTest, DestroyRunsItsHandlerOnceAndHidesTheInstanceAtOnce) {
  Logger* a = make("a");
  Logger* b = make("b");
  // The id is read first, since the object behind `a` goes away with the next step, and the lookup
  // below needs it.
  const InstanceId id = a->id;
  events().clear();
  w.destroy(a);
  // The second call finds the instance already destroyed and must not run the handler again.
  w.destroy(a);
  EXPECT_THAT(events(), ElementsAre("a:destroy"));
  EXPECT_TRUE(a->destroyed());  // still readable until the step ends
  EXPECT_EQ(w.get(id), nullptr);
  EXPECT_THAT(w.instances(logger_kind()), ElementsAre(b));
  int walked = 0;
  w.for_each(nullptr, [&](Instance&) { ++walked; });
  EXPECT_EQ(walked, 1);
  w.step();
  Logger* c = make("c");
  EXPECT_GT(c->id, b->id) << "ids are never reused";
  // Freeing `a` must not disturb the lookup of the instances that stay.
  EXPECT_EQ(w.get(b->id), b);
}

class SelfDestructing : public Logger {
 public:
  void on_create() override {
    Logger::on_create();
    world().destroy(this);
  }
};

// create() returns the instance even though its own create handler destroyed it, so a caller can
// get a pointer that is not null but already marked destroyed. It is readable only until the step
// ends.
TEST_F(WorldTest, InstanceDestroyedInItsCreateNeverSteps) {
  Instance* s = w.create(register_kind_of<SelfDestructing>("test_SelfDestructing", ""), 0, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->destroyed());
  events().clear();
  w.step();
  EXPECT_TRUE(events().empty());
}

TEST_F(WorldTest, CreateSetsPlacementBeforeTheCreateHandler) {
  struct Probe : Instance {
    // The values are copied while the handler runs; read after create() returned, they could have
    // been set too late without the test noticing.
    void on_create() override { seen = {double(id), x, y, xstart, ystart}; }
    std::vector<double> seen;
  };
  const Kind* k = register_kind_of<Probe>("test_Probe", "");
  auto* p = static_cast<Probe*>(w.create(k, 12, 34));
  EXPECT_EQ(p->kind, k);
  EXPECT_THAT(p->seen, ElementsAre(p->id, 12, 34, 12, 34));
  // A kind name that was never registered gives null and no instance.
  EXPECT_EQ(w.create("test_no_such_kind", 0, 0), nullptr);
}

// --- kinds ---

class Base : public Logger {};
// A kind's parent is named separately when it is registered; the queries below follow those names,
// so the classes and the names have to describe the same tree.
class Mid : public Base {};
class Leaf : public Mid {};
class Other : public Logger {};

TEST_F(WorldTest, KindQueriesCoverDerivedKindsInCreationOrder) {
  const Kind* base = register_kind_of<Base>("test_Base", "");
  const Kind* midk = register_kind_of<Mid>("test_Mid", "test_Base");
  const Kind* leaf = register_kind_of<Leaf>("test_Leaf", "test_Mid");
  const Kind* other = register_kind_of<Other>("test_Other", "");
  // The name is taken, so the class and the empty parent given here are ignored and the existing
  // kind comes back.
  EXPECT_EQ(register_kind_of<Other>("test_Leaf", ""), leaf)
      << "a second registration keeps the first";
  Instance* l1 = w.create(leaf, 0, 0);
  Instance* o1 = w.create(other, 0, 0);
  Instance* b1 = w.create(base, 0, 0);
  Instance* m1 = w.create(midk, 0, 0);
  // The leaf instance was created first and so comes first, although its kind lies deepest:
  // results follow creation, not the kind tree.
  EXPECT_THAT(w.instances(base), ElementsAre(l1, b1, m1));
  EXPECT_THAT(w.instances("test_Mid"), ElementsAre(l1, m1));
  EXPECT_THAT(w.instances(leaf), ElementsAre(l1));
  // A null kind stands for all kinds, whereas an unknown name matches nothing.
  EXPECT_THAT(w.instances(nullptr), ElementsAre(l1, o1, b1, m1));
  EXPECT_TRUE(w.instances("test_nothing").empty());
  EXPECT_TRUE(l1->is_a("test_Base"));
  EXPECT_FALSE(b1->is_a(leaf));
  EXPECT_FALSE(o1->is_a("test_Base"));
  EXPECT_EQ(l1->kind_name(), "test_Leaf");
  EXPECT_EQ(w.count(midk), 2);
  std::vector<Instance*> walked;
  w.for_each(midk, [&](Instance& i) { walked.push_back(&i); });
  EXPECT_THAT(walked, ElementsAre(l1, m1));
}

class Late : public Mid {};

// Instances made during a walk over a kind are not walked, those destroyed drop out at once,
// and both show in the next query, a kind new to the world included.
TEST_F(WorldTest, KindQueriesFollowCreationAndDestructionDuringAWalk) {
  const Kind* base = register_kind_of<Base>("test_Base", "");
  const Kind* midk = register_kind_of<Mid>("test_Mid", "test_Base");
  Instance* b1 = w.create(base, 0, 0);
  Instance* m1 = w.create(midk, 0, 0);
  Instance* b2 = w.create(base, 0, 0);
  std::vector<Instance*> walked;
  Instance* late = nullptr;
  // At `b1` the walk loses `m1`, which was still ahead, and gains `late`, which belongs to the
  // walked kind through test_Mid. Only `b1` and `b2` may be visited; a walk that read the live
  // list would reach `late` too.
  w.for_each(base, [&](Instance& i) {
    walked.push_back(&i);
    if (&i == b1) {
      w.destroy(m1);
      late = w.create(register_kind_of<Late>("test_LateKind", "test_Mid"), 0, 0);
    }
  });
  EXPECT_THAT(walked, ElementsAre(b1, b2));
  EXPECT_THAT(w.instances(base), ElementsAre(b1, b2, late));
  EXPECT_THAT(w.instances(midk), ElementsAre(late));
  w.step();  // the destroyed one is freed
  // Freeing `m1` must leave the lists of its kind and of the parent kind right, with the order and
  // the remaining pointers unchanged.
  EXPECT_THAT(w.instances(base), ElementsAre(b1, b2, late));
  EXPECT_EQ(w.count(midk), 1);
  EXPECT_EQ(w.get(late->id), late);
}

class Plain : public Instance {};
class Watcher : public Instance {
 public:
  // The empty body is enough: what counts is that the class has the handler, not what the handler
  // does.
  void on_outside_view() override {}
};
class WatcherChild : public Watcher {};

// Only a kind with a left-the-view handler somewhere in its classes has the view test run.
TEST(KindRegistry, AKindWatchesTheViewWhenItsClassHasTheHandler) {
  EXPECT_FALSE(register_kind_of<Plain>("test_PlainKind", "")->watches_view);
  EXPECT_TRUE(register_kind_of<Watcher>("test_Watcher", "")->watches_view);
  EXPECT_TRUE(register_kind_of<WatcherChild>("test_WatcherChild", "test_Watcher")->watches_view);
  // Registered through a maker function, the kind is watched even though Plain has no such
  // handler: when the class is not given, the view test is run rather than left out.
  EXPECT_TRUE(
      register_kind("test_ByHand", "", [] { return std::make_unique<Plain>(); })->watches_view);
}

// --- rooms ---

class Controller : public Logger {
 public:
  // Being persistent carries the controller through room switches, but not through a restart or a
  // shutdown.
  Controller() { persistent = true; }
};

// On its step it asks for the room named in `go` (if any).
class Walker : public Logger {
 public:
  // The list is static, so all walkers share it and it outlives them. It is cleared once the
  // requests are made, or the next walker to step would ask again.
  static inline std::vector<std::string> go;
  void on_step() override {
    Logger::on_step();
    for (const std::string& r : go) world().room_goto(r);
    go.clear();
  }
};

class RoomTest : public WorldTest {
 protected:
  // Each test registers the same kinds again, which does no harm since the first registration is
  // kept. The rooms must be added before start(), which enters the first one added, so every test
  // begins inside "first".
  RoomTest() {
    register_kind_of<Controller>("test_CTRL", "");
    register_kind_of<Walker>("test_Walker", "");
    register_kind_of<Logger>("test_Thing", "");
    w.add_room({"first", {"test_CTRL", "test_Walker"}});
    w.add_room({"second", {"test_CTRL", "test_Thing"}});
    w.add_room({"third", {"test_Thing"}});
    w.start();
  }
};

TEST_F(RoomTest, StartEntersTheFirstRoom) {
  EXPECT_EQ(w.room(), "first");
  // All instances of the room are created before the first room_start, so a room_start handler can
  // rely on the whole room being there.
  EXPECT_THAT(events(), ElementsAre("test_CTRL:create", "test_Walker:create",
                                    "test_CTRL:room_start", "test_Walker:room_start"));
}

TEST_F(RoomTest, SwitchTakesEffectAtTheEndOfTheStep) {
  Walker::go = {"second"};
  events().clear();
  w.step();
  // The walker finishes the step it asked in, then its room ends.
  EXPECT_THAT(events(),
              ElementsAre("test_CTRL:begin_step", "test_Walker:begin_step", "test_CTRL:step",
                          "test_Walker:step", "test_CTRL:draw", "test_Walker:draw",
                          "test_CTRL:draw_end", "test_Walker:draw_end", "test_CTRL:draw_screen",
                          "test_Walker:draw_screen", "test_Walker:destroy", "test_Thing:create",
                          "test_CTRL:room_start", "test_Thing:room_start"));
  EXPECT_EQ(w.room(), "second");
  EXPECT_EQ(w.instances("test_CTRL").size(), 1u) << "the persistent controller is not made again";
  EXPECT_TRUE(w.instances("test_Walker").empty());
}

// The unknown "nowhere" is asked for last but does not displace "third". The third room doesn't
// list the controller; the one found there was carried over.
TEST_F(RoomTest, LastRequestWinsAndUnknownRoomsAreRefused) {
  Walker::go = {"second", "third", "nowhere"};
  w.step();
  EXPECT_EQ(w.room(), "third");
  EXPECT_EQ(w.instances("test_CTRL").size(), 1u);
  EXPECT_EQ(w.instances("test_Thing").size(), 1u);
}

TEST_F(RoomTest, RestartDiscardsEverythingAndEntersTheFirstRoomAgain) {
  w.room_goto("second");
  w.step();
  const InstanceId old_ctrl = w.instances("test_CTRL").front()->id;
  events().clear();
  w.restart();
  w.room_goto("third");  // a restart overrides a pending room switch
  w.step();
  // The restart destroys the persistent controller as well, and everything old is gone before
  // anything new is created. The new controller therefore has a greater id, and the old id finds
  // nothing.
  EXPECT_THAT(only({"destroy", "create", "room_start"}),
              ElementsAre("test_CTRL:destroy", "test_Thing:destroy", "test_CTRL:create",
                          "test_Walker:create", "test_CTRL:room_start", "test_Walker:room_start"));
  EXPECT_EQ(w.room(), "first");
  EXPECT_FALSE(w.exists(old_ctrl));
  ASSERT_EQ(w.instances("test_CTRL").size(), 1u);
  EXPECT_GT(w.instances("test_CTRL").front()->id, old_ctrl);
}

// --- random numbers and the end of the game ---

TEST_F(WorldTest, RandomNumbersFollowTheSeedAndStayInRange) {
  auto draw = [&] {
    std::vector<double> v;
    // Both generators are packed into one number, so a single comparison covers the two: 7.5 and 2
    // give 207.5.
    for (int i = 0; i < 200; ++i) v.push_back(w.random(10) + w.irandom(3) * 100);
    return v;
  };
  w.seed(42);
  std::vector<double> a = draw();
  w.seed(42);
  EXPECT_EQ(draw(), a);
  std::set<int> whole;
  for (int i = 0; i < 500; ++i) {
    double r = w.random(5), rr = w.random_range(-2, 3);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 5);
    EXPECT_GE(rr, -2);
    EXPECT_LT(rr, 3);
    whole.insert(w.irandom(3));
  }
  // irandom(3) includes its upper bound, unlike random(5), which stays below 5. Over 500 draws
  // each of the four whole numbers is expected to turn up.
  EXPECT_EQ(whole, (std::set<int>{0, 1, 2, 3}));
  w.deterministic = true;
  w.seed(7);
  double next = w.random(1);
  w.seed(7);
  w.randomize();
  EXPECT_EQ(w.random(1), next) << "a fixed-seed run ignores randomize";
}

TEST_F(WorldTest, TheFirstReasonToEndTheGameIsKept) {
  EXPECT_FALSE(w.ended());
  w.end_game(3, "ERROR 31: Parser error");
  // The later call, though it reports success, must not replace the code 3 or clear the message.
  w.end_game(0);
  EXPECT_TRUE(w.ended());
  EXPECT_EQ(w.exit_code(), 3);
  EXPECT_EQ(w.exit_message(), "ERROR 31: Parser error");
}

// Destroying it leaves a last word behind: an instance made by its destroy handler.
class LeavesAnEcho : public Logger {
 public:
  void on_destroy() override {
    Logger::on_destroy();
    next_tag() = "echo";
    world().create(logger_kind(), 0, 0);
  }
};

// Persistence gives no protection here. The echo is created while the others are being destroyed,
// so shutdown has to go on until none is left; the echo is a plain logger and leaves nothing
// behind in turn.
TEST_F(WorldTest, ShutdownDestroysEveryInstanceOnceWithItsHandler) {
  Logger* ctrl = make("ctrl");
  ctrl->persistent = true;
  make("thing");
  w.create(register_kind_of<LeavesAnEcho>("test_LeavesAnEcho", ""), 0, 0);
  events().clear();
  w.shutdown();
  EXPECT_THAT(only({"destroy", "create"}),
              ElementsAre("ctrl:destroy", "thing:destroy", "test_LeavesAnEcho:destroy",
                          "echo:create", "echo:destroy"));
  EXPECT_TRUE(w.instances().empty());
  events().clear();
  w.shutdown();
  w.step();
  EXPECT_TRUE(events().empty()) << "nothing is left to destroy or step";
}

TEST(WorldSingleton, FollowsTheLiveWorld) {
  // This holds only if no other world is alive, so a world must not outlive the test that made it.
  EXPECT_FALSE(has_world());
  {
    // The world makes itself the current one when constructed and withdraws when the block ends.
    World w{Services{}};
    EXPECT_TRUE(has_world());
    EXPECT_EQ(&world(), &w);
    w.step();  // no services at all: nothing to poll or draw, still safe
  }
  EXPECT_FALSE(has_world());
}

}  // namespace
}  // namespace gloam::rt::test
