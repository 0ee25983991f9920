/*
 * Moves three coupled cars into a trigger box on a straight track and checks that the lamps follow
 * the bodies inside it. The fixture builds the track, the block and the lamps; a test then sets
 * the leading car's speed before a frame and reads the lamps, the occupant count and the car the
 * signal holds. One test compares where the lamps change with where the first body enters and the
 * last one leaves, the other destroys the cars while they occupy the block.
 */
#include "game/signals/SignalSystem.h"

#include <gtest/gtest.h>

#include "tests/game/bots/BotWorld.h"

namespace zelv {
namespace {

using testing::BuildBotCar;
using testing::Car;

// A block from z 60 to z 100 along a straight, with one red and one green lamp.
class SignalSystemTest : public ::testing::Test {
 protected:
  SignalSystemTest() {
    line = testing::StraightSegment("Line", 81, 5);
    GameObject* zone = GameObject::Create("Block");
    zone->layer = 2;
    zone->transform()->SetPosition({0, 1.5f, 80});
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({4, 3, 40});
    red = GameObject::Create("Red", zone->transform());
    green = GameObject::Create("Green", zone->transform());
    signal = zone->AddComponent<SignalSystem>();
    signal->redLights = {red};
    signal->greenLights = {green};
  }
  // Three coupled cars 16 m apart, the leading car's rear bogie at `leadRear`; driven
  // by hand (no bot), at `speed` m/s.
  std::vector<Car> Consist(float leadRear) {
    std::vector<Car> cars;
    for (int k = 0; k < 3; ++k) cars.push_back(BuildBotCar("Car" + std::to_string(k), line, leadRear - 16.0f * k, false));
    testing::Couple(cars[0], cars[1]);
    testing::Couple(cars[1], cars[2]);
    for (Car& c : cars) c.Start();
    return cars;
  }
  bool Red() const { return red->activeSelf() && !green->activeSelf(); }
  World world;
  WaypointContainer* line = nullptr;
  SignalSystem* signal = nullptr;
  GameObject *red = nullptr, *green = nullptr;
};

TEST_F(SignalSystemTest, ABlockStaysRedFromTheLeadingCarsEntryUntilItsLastCarHasLeft) {
  std::vector<Car> cars = Consist(40);
  world.RunFrame(0.02f);
  EXPECT_FALSE(Red()) << "free at the start";
  bool wasRed = false, greenWhileOccupied = false;
  float redAt = -1, greenAt = -1;
  // The last car sits two spacings of 16 m behind the leading one, hence the 32.
  const float leadFront = 40 + testing::kBodyFront, lastRear = 40 - 32 + testing::kBodyRear;
  for (int i = 0; i < 1500 && greenAt < 0; ++i) {
    // Set again before every frame so the consist keeps covering 0.1 m per frame, as `moved`
    // assumes. The 0.3 m tolerances below therefore amount to three frames.
    cars[0].tram->speed = 5;
    world.RunFrame(0.02f);
    const float moved = 5 * 0.02f * (i + 1);
    if (Red() && !wasRed) redAt = moved;
    if (!Red() && wasRed) greenAt = moved;
    wasRed = Red();
    // While any body overlaps the block, the signal must be red.
    const float front = leadFront + moved, rear = lastRear + moved;
    // Half a metre is left out at either end, because the lamps may change a few frames after a
    // body crosses the edge.
    if (front > 60.5f && rear < 99.5f && !Red()) greenWhileOccupied = true;
  }
  EXPECT_NEAR(redAt, 60 - leadFront, 0.3f) << "red as the leading car's body enters";
  EXPECT_EQ(signal->tram.get(), nullptr);
  EXPECT_FALSE(greenWhileOccupied);
  EXPECT_NEAR(greenAt, 100 - lastRear, 0.3f) << "green once the last car's body is out";
}

TEST_F(SignalSystemTest, ACarTakenAwayInsideTheBlockFreesIt) {
  std::vector<Car> cars = Consist(70);
  for (int i = 0; i < 3; ++i) {
    cars[0].tram->speed = 1;
    world.RunFrame(0.02f);
  }
  ASSERT_TRUE(Red());
  EXPECT_EQ(signal->tram.get(), cars[0].tram);
  EXPECT_EQ(signal->occupantCount(), 2u) << "the third car is still short of the block";
  for (Car& c : cars) Object::Destroy(c.prefab);
  // The destruction and the signal's reaction to it get this one frame, so the block may not stay
  // red any longer.
  world.RunFrame(0.02f);
  EXPECT_FALSE(Red());
  EXPECT_EQ(signal->tram.get(), nullptr);
}

}  // namespace
}  // namespace zelv
