// TRIGGER and find_object.
#include <gtest/gtest.h>

#include "script/fixture.h"

namespace gloam {
namespace {

class Conditions : public ::testing::Test {
 public:
  test::ScriptWorld w;
  test::TestObject* self = nullptr;
  void SetUp() override {
    self = w.object("me", "OBJECT,100,100,0,spr_marker");
  }
  int holds(const std::string& c) { return TRIGGER(self, c); }
};

struct Case {
  const char* condition;
  int expect;
};

void expect_all(Conditions& t, std::initializer_list<Case> cases, const char* setup) {
  for (const Case& c : cases) {
    EXPECT_EQ(TRIGGER(t.self, std::string(c.condition)), c.expect) << c.condition << " " << setup;
  }
}

TEST_F(Conditions, PhaseFlagsVariablesAndTheShapeOfTheString) {
  G().FASE[3] = 2;
  G().VARIABLE[7] = 4;
  expect_all(*this,
             {{"", 1},
              {"fase", 1},    // no "=" at all
              {"fase=3", 1},  // any non-zero value, 2 included
              {"fase=4", 0},
              {"fase=3;fase=4", 0},
              {"nosuch=1;fase=3", 1},  // unknown keys hold
              {"nosuch=1;fase=4", 0},
              {"fase=3;;junk;fase=3;", 1},  // statements without "=" test nothing
              {"junk;fase=4", 0},
              {"var=7,4", 1},
              {"var=7,4.0", 1},
              {"var=7,5", 0},
              {"var=7", 0},  // a missing value reads 0
              {"var=8,0", 1},
              {"fase=150", 0},  // outside 0..100: never written, reads 0
              {"var=-1,0", 1},
              {"fase=abc", 0},     // not a number: index 0
              {"fase=3=junk", 1},  // text after a second "=" is dropped
              {"FASE=4", 1}},      // keys match case counting: unknown
             "flags");
}

TEST_F(Conditions, NullConditionValuesHold) {
  EXPECT_EQ(TRIGGER(self, Value()), 1);
  EXPECT_EQ(TRIGGER(self, Value(-1)), 1);
  EXPECT_EQ(TRIGGER(self, Value("")), 1);
  EXPECT_EQ(TRIGGER(self, Value("fase=9")), 0);
}

TEST_F(Conditions, RoomVisitedDecidesTheWholeConditionWhereItStands) {
  w.ctl->ROOM_VISITED = 1;
  expect_all(*this,
             {{"ROOM.visited=1;fase=3", 1},
              {"fase=3;ROOM.visited=1", 0},
              {"ROOM.visited=0", 0},
              {"ROOM.visited=0;fase=3", 0}},
             "revisit, fase 3 clear");
  w.ctl->ROOM_VISITED = 0;
  expect_all(*this, {{"ROOM.visited=0", 1}, {"ROOM.visited=1;fase=3", 0}}, "first visit");
}

TEST_F(Conditions, ItemHoldNeedsAHeldItemWithThatId) {
  EXPECT_EQ(holds("item.hold=11"), 0);  // nothing held
  G().ITEMS[4][0] = 11;
  G().item_hold = 4;
  EXPECT_EQ(holds("item.hold=11"), 1);
  EXPECT_EQ(holds("item.hold=12"), 0);
  G().ITEMS[4][0] = -1;  // a held slot that has been emptied
  EXPECT_EQ(holds("item.hold=-1"), 0);
  G().item_hold = 77;
  EXPECT_EQ(holds("item.hold=11"), 0);
}

TEST_F(Conditions, OwnFrameIsCutWhileObjFrameIsExact) {
  self->image_index = 2.7;
  expect_all(*this,
             {{"image.index=2", 1},
              {"image.index=3", 0},
              {"obj=self,image.index,2", 0},
              {"obj=self,image.index,2.7", 1}},
             "frame 2.7");
  self->image_index = 2.9999999999;  // a frame gathered from fractional speeds
  EXPECT_EQ(holds("image.index=3"), 1);
}

TEST_F(Conditions, ObjLooksTheObjectUpAndTestsItsProperty) {
  test::TestObject* lamp = w.object("lamp", "OBJECT,5,5,0,spr_lamp");
  lamp->visible = false;
  lamp->VAR = 3;
  expect_all(*this,
             {{"obj=lamp,visible,0", 1},
              {"obj=lamp,visible,1", 0},
              {"obj=OBJECT,5,5,0,spr_lamp,visible,0", 0},  // a NAME with commas cannot be a field
              {"obj=lamp,var,3", 1},
              {"obj=lamp,var,2", 0},
              {"obj=lamp,z,5", 1},   // not a property conditions test
              {"obj=ghost,z,5", 0},  // but the object must exist
              {"obj=ghost,visible,1", 0},
              {"obj=,visible,1", 0},
              {"obj", 1}},
             "lamp");
}

TEST_F(Conditions, Visible) {
  EXPECT_EQ(holds("visible=1"), 1);
  self->visible = false;
  EXPECT_EQ(holds("visible=1"), 0);
}

TEST_F(Conditions, FindObjectByIdOrNameFirstInCreationOrder) {
  test::TestObject* a = w.object("key", "OBJECT,1,1,0,spr_a");
  test::TestObject* b = w.object("key", "OBJECT,2,2,0,spr_b");
  test::TestObject* d = w.object("derived", "oTestDerived,3,3,0,", "oTestDerived");
  EXPECT_EQ(find_object(self, "self"), self);
  EXPECT_EQ(find_object(nullptr, "self"), nullptr);
  EXPECT_EQ(find_object(self, "key"), a);
  EXPECT_EQ(find_object(self, "OBJECT,2,2,0,spr_b"), b);
  EXPECT_EQ(find_object(self, "derived"), d);  // derived kinds are hotspots too
  EXPECT_EQ(find_object(self, ""), nullptr) << "every hotspot so far has an id";
  EXPECT_EQ(find_object(self, "Key"), nullptr);
  w.world->destroy(a);
  EXPECT_EQ(find_object(self, "key"), b);
  rt::Instance* marker = w.world->create("oPlayer", 0, 0);
  (void)marker;
  EXPECT_EQ(find_object(self, "oPlayer"), nullptr);  // not a hotspot
  // The empty reference is the ID of a hotspot the room file gave none.
  test::TestObject* first = w.object("", "OBJECT,4,4,0,spr_c");
  w.object("", "OBJECT,5,5,0,spr_c");
  EXPECT_EQ(find_object(self, ""), first);
  EXPECT_EQ(holds("obj=,var,0"), 1);
  first->VAR = 2;
  EXPECT_EQ(holds("obj=,var,0"), 0);
}

}  // namespace
}  // namespace gloam
