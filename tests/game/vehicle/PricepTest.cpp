/*
 * Checks a rear section that follows a motor car without being its child. Each step the section's
 * bogie takes the car's track segment, waypoint index, pending segment and speed, and the section
 * body then sits on that bogie and turns towards a hook on the car. Door points move to their
 * poses once the car stands.
 */
#include <gtest/gtest.h>

#include "game/vehicle/Pricep.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

using testing::BuildCar;
using testing::Car;
using testing::CarPlan;

// A motor car with a rear section hanging from a point behind its rear bogie.
class PricepTest : public ::testing::Test {
 protected:
  PricepTest() {
    line = testing::StraightSegment("Line", 41, 5);
    CarPlan plan;
    plan.route = line;
    plan.rearPosition = {0, 0, 20};
    plan.frontPosition = {0, 0, 30};
    plan.rearIndex = 5;
    plan.frontIndex = 7;
    car = BuildCar(plan);
    Transform* top = car.prefab->transform();
    GameObject* hook = GameObject::Create("Hook", car.tram->transform());
    hook->transform()->SetLocalPosition({0, 0, -2});
    GameObject* section = GameObject::Create("Section", top);
    // The bogie starts with no segment and index 0, so whatever the tests find there later came
    // from the motor car.
    sectionBogie = testing::MakeBogie("SectionBogie", {0, 0, 10}, nullptr, 0, top);
    pricep = section->AddComponent<Pricep>();
    pricep->tram = car.tram;
    pricep->bogie = sectionBogie;
    pricep->lookTarget = hook->transform();
    door = GameObject::Create("DoorPoint", section->transform())->transform();
    doorPose = GameObject::Create("DoorPose", section->transform())->transform();
    // Entries of doors and doorPoses pair up by index.
    pricep->doors.emplace_back(door);
    pricep->doorPoses.emplace_back(doorPose);
  }
  void Step(int n = 1) { world.RunFrames(n, 0.02f); }
  World world;
  WaypointContainer* line = nullptr;
  Car car;
  Bogie* sectionBogie = nullptr;
  Pricep* pricep = nullptr;
  Transform* door = nullptr;
  Transform* doorPose = nullptr;
};

TEST_F(PricepTest, TheSectionsBogieTakesTheMotorCarsSegmentIndexAndPendingSegment) {
  car.Start();
  Step();
  EXPECT_EQ(sectionBogie->waypointContainer, line);
  EXPECT_EQ(sectionBogie->currentWaypointIndex, car.rear->currentWaypointIndex);
  WaypointContainer* branch = testing::StraightSegment("Branch", 3, 5, {0, 0, 200});
  car.tram->SetNextWaypointContainer(branch);
  // The branch is given to the car alone; one step must carry it to the section's bogie.
  Step();
  EXPECT_EQ(sectionBogie->nextContainer, branch);
  car.tram->speed = 3;
  Step();
  EXPECT_EQ(pricep->speed, 3.0f);
  EXPECT_EQ(sectionBogie->speed, 3.0f);
}

TEST_F(PricepTest, TheBodyHangsOnItsBogieFacingTheHookWithASpeedLead) {
  car.Start();
  car.tram->speed = 5;
  Step(3);
  Transform* body = pricep->transform();
  const Vector3 bogie = sectionBogie->transform()->position();
  // At speed 5 a step covers 5 * 0.02 = 0.1 m, just inside the tolerance.
  EXPECT_NEAR(Vec3::Distance(body->position(), bogie), 0, 0.11f);  // one step of lag at most
  const Vector3 hook = pricep->lookTarget->position();
  // With x as the first argument, the angle is a yaw measured from +Z, comparable with YawOf.
  const float towardsHook = glm::degrees(std::atan2(hook.x - body->position().x, hook.z - body->position().z));
  // The body is turned past the hook by speed * 0.02 degrees, here 0.1.
  EXPECT_NEAR(testing::YawOf(body) - towardsHook, 5 * 0.02f, 1e-3);
}

TEST_F(PricepTest, DoorPointsGoToTheirStandingPlacesWhileTheCarStands) {
  // Moves the pose away from the door point, so that equal positions later can only come from the
  // door having moved.
  doorPose->SetLocalPosition({1.5f, 0, 3});
  car.tram->speed = 2;
  car.Start();
  Step(2);
  EXPECT_NE(door->position(), doorPose->position());
  car.tram->speed = 0;
  Step(2);
  EXPECT_EQ(door->position(), doorPose->position());
}

}  // namespace
}  // namespace zelv
