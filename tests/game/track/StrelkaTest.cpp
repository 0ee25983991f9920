/*
 * Drives cars through a trigger zone that holds a Strelka and reads which container each bogie
 * gets next. The fixture builds one approach segment, two branches and a joining segment, then
 * moves cars by setting bogie positions by hand and running fixed 0.02 s frames. A diverging
 * switch must choose a branch from the car's route and blinkers at the moment of entry. A
 * converging one must hand the same continuation to a whole coupled consist. The remaining test
 * covers the marker that shows a diverging switch's choice.
 */
#include "game/track/Strelka.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/storage/FilePrefs.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

using testing::Car;
using testing::CarPlan;

// A switch zone at the origin, and cars whose body collider starts south of it and
// drives through it along +Z.
class StrelkaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Preferences are static and outlive the world of a single test, so they are reset both here
    // and in TearDown; the marker test writes to them.
    FilePrefs::ResetForTests();
    approach = testing::StraightSegment("Approach", 30, 2.0f, {0, 0, -40});
    left = testing::StraightSegment("Left", 5, 2.0f, {-5, 0, 20});
    right = testing::StraightSegment("Right", 5, 2.0f, {5, 0, 20});
    join = testing::StraightSegment("Join", 5, 2.0f, {0, 0, 40});
    GameObject* zone = GameObject::Create("Switch");
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    zone->GetComponent<BoxCollider>()->SetSize({6, 4, 2});
    strelka = zone->AddComponent<Strelka>();
    strelka->razvodnaya.left = left;
    strelka->razvodnaya.right = right;
    // The route "both" is on the two lists on purpose: it shows which list wins when a route
    // matches each of them.
    strelka->razvodnaya.toLeft = {"5", "both"};
    strelka->razvodnaya.toRight = {"7", "both"};
    strelka->shodnaya.route = join;
    marker = GameObject::Create("Marker", zone->transform())->transform();
  }
  void TearDown() override { FilePrefs::ResetForTests(); }

  // A car with a body collider, `back` metres south of the zone, route `route`.
  Car MakeCar(const std::string& name, const std::string& route, float back) {
    CarPlan plan;
    plan.name = name;
    plan.route = approach;
    // With back = 30 the rear bogie stands at z = -38 and the front one at z = -30, clear of the
    // zone, which covers z from -1 to 1.
    plan.rearPosition = {0, 0, -back - 8};
    plan.frontPosition = {0, 0, -back};
    plan.rearIndex = 1;
    plan.frontIndex = 1;
    Car c = testing::BuildCar(plan);
    auto* box = c.tram->gameObject()->AddComponent<BoxCollider>();
    // Centre 4 and length 8 make the box span local z from 0 to 8, the same length as the distance
    // between the bogies.
    box->SetCenter({0, 1, 4});
    box->SetSize({2, 2, 8});
    c.tram->route = route;
    return c;
  }
  // Puts a car's bogies (and so, at the next step, its body) with the rear bogie at z.
  void Drive(Car& c, float z) {
    c.rear->transform()->SetPosition({0, 0, z});
    c.front->transform()->SetPosition({0, 0, z + 8});
  }
  void Step() { world.RunFrame(0.02f); }

  Bogie* Front(Car& c) { return c.front; }

  // A member, so the world already exists when SetUp creates the scene objects.
  World world;
  WaypointContainer *approach, *left, *right, *join;
  Strelka* strelka = nullptr;
  Transform* marker = nullptr;
};

struct DivergeCase {
  const char* name;
  std::string route;
  bool leftBlinker, rightBlinker, hazard;
  bool expectLeft;
};

TEST_F(StrelkaTest, DivergingSwitchChoosesByRouteThenBlinkers) {
  const DivergeCase cases[] = {
      {"listed left beats the right blinker", "5", false, true, false, true},
      {"listed on both sides goes left", "both", false, false, false, true},
      {"listed right", "7", true, false, false, false},
      {"no route, left blinker", "", true, false, false, true},
      {"unlisted route, left blinker", "9", true, false, false, true},
      {"no route, no blinker", "", false, false, false, false},
      {"no route, hazard lights", "", false, false, true, false},
  };
  strelka->razvodnaya.marker = marker;
  int n = 0;
  // One switch serves all the rows, so each round must end with the zone empty and the car
  // destroyed; otherwise a stored car would carry over into the next row.
  for (const DivergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Car car = MakeCar("Car" + std::to_string(n++), c.route, 30);
    car.Start();
    Step();
    Lights& l = car.tram->lights;
    // The lights are set while the car is still outside, because the switch reads them on entry.
    if (c.leftBlinker) l.LeftBlinkersOnOff();
    if (c.rightBlinker) l.RightBlinkersOnOff();
    if (c.hazard) l.AvariykaOnOff();
    Drive(car, -4);  // the body's box reaches into the zone
    Step();
    Step();
    EXPECT_EQ(Front(car)->nextContainer.get(), c.expectLeft ? left : right);
    EXPECT_EQ(car.rear->nextContainer.get(), c.expectLeft ? left : right);
    // The marker is mirrored along x to point left: scale -1 for left, 1 for right.
    EXPECT_FLOAT_EQ(marker->localScale().x, c.expectLeft ? -1.0f : 1.0f);
    Drive(car, 40);  // out again, clears the stored car
    Step();
    Step();
    EXPECT_EQ(strelka->razvodnaya.tram.get(), nullptr);
    Object::Destroy(car.prefab);
    Step();
  }
}

TEST_F(StrelkaTest, BlinkerSetAfterEntryChangesNothingForThatCar) {
  Car car = MakeCar("Car", "", 30);
  car.Start();
  Step();
  Drive(car, -4);
  Step();
  Step();
  // The car is already inside and has been sent right for want of a blinker, so signalling left
  // now comes too late.
  car.tram->lights.LeftBlinkersOnOff();
  Step();
  EXPECT_EQ(Front(car)->nextContainer.get(), right);
}

TEST_F(StrelkaTest, ConvergingSwitchHandsTheWholeConsistItsContinuationOnce) {
  strelka->type = Strelka::Type::Сходная;
  Car a = MakeCar("A", "5", 30), b = MakeCar("B", "5", 45), c = MakeCar("C", "5", 60);
  testing::Couple(a, b);
  testing::Couple(b, c);
  for (Car* x : {&a, &b, &c}) x->Start();
  Step();
  Drive(a, -4);
  Step();
  Step();
  // Only A has reached the zone; B and C get their continuation through the couplings.
  for (Car* x : {&a, &b, &c}) EXPECT_EQ(x->front->nextContainer.get(), join);
  // A trailing car entering later changes nothing, even if the pending slot moved on.
  for (Car* x : {&a, &b, &c}) x->front->nextContainer = left;
  // A leaves as B enters. C still holds the left container planted above, so a second hand-out
  // along the consist would show as join.
  Drive(a, 60);
  Drive(b, -4);
  Step();
  Step();
  EXPECT_EQ(c.front->nextContainer.get(), left);
  EXPECT_EQ(strelka->shodnaya.tram.get(), b.tram);
}

TEST_F(StrelkaTest, MarkersFollowTheSettingForDivergingSwitchesOnly) {
  strelka->razvodnaya.marker = marker;
  Step();  // starts the marker task
  EXPECT_FALSE(marker->gameObject()->activeSelf());
  FilePrefs::SetInt("Markers", 1);
  Step();
  EXPECT_TRUE(marker->gameObject()->activeSelf());
  FilePrefs::SetInt("Markers", 0);
  Step();
  EXPECT_FALSE(marker->gameObject()->activeSelf());

  GameObject* other = GameObject::Create("Converging");
  auto* s = other->AddComponent<Strelka>();
  s->type = Strelka::Type::Сходная;
  Transform* m2 = GameObject::Create("Marker2", other->transform())->transform();
  s->razvodnaya.marker = m2;
  FilePrefs::SetInt("Markers", 1);
  // Time enough for a marker task to start and act, if a converging switch had one.
  Step();
  Step();
  EXPECT_TRUE(m2->gameObject()->activeSelf());  // untouched: converging switches show none
  EXPECT_EQ(s->runningTaskCount(), 0u);
}

}  // namespace
}  // namespace zelv
