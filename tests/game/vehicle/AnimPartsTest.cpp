/*
 * Checks how a car's doors, current collector and couplers behave alone and in a consist. Cars are
 * placed on one straight line, coupled front to rear and started; toggles on one car are then read
 * back on the others through their flags, animators and sounds. Doors follow the toggling car, the
 * collector passes only to the cars behind, and the coupler objects follow the head and tail
 * links.
 */
#include <gtest/gtest.h>

#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

using testing::BuildCar;
using testing::Car;
using testing::CarPlan;
using testing::Couple;
using testing::Press;

class AnimPartsTest : public ::testing::Test {
 protected:
  AnimPartsTest() { line = testing::StraightSegment("Line", 41, 5); }
  void Step(int n = 1) { world.RunFrames(n, 0.02f); }
  Car MakeCar(const std::string& name, float rearZ) {
    CarPlan plan;
    plan.name = name;
    plan.route = line;
    plan.rearPosition = {0, 0, rearZ};
    plan.frontPosition = {0, 0, rearZ + 10};
    // Each index names the point ahead of its bogie. With points every 5 m from 0, a rear bogie at
    // 60 stands on point 12 and aims at 13; the front one at 70 stands on 14 and aims at 15.
    plan.rearIndex = static_cast<int>(rearZ / 5) + 1;
    plan.frontIndex = static_cast<int>(rearZ / 5) + 3;
    return BuildCar(plan);
  }
  // The first car leads. With 10 m between the bogies the cars cover 60 to 70, 45 to 55 and 30 to
  // 40, leaving 5 m between neighbours.
  std::vector<Car> MakeConsist(bool start = true) {
    std::vector<Car> cars{MakeCar("A", 60), MakeCar("B", 45), MakeCar("C", 30)};
    Couple(cars[0], cars[1]);
    Couple(cars[1], cars[2]);
    if (start) {
      for (Car& c : cars) c.Start();
    }
    return cars;
  }
  World world;
  WaypointContainer* line = nullptr;
};

TEST_F(AnimPartsTest, ADoorToggleBringsTheRestOfTheConsistToTheTogglingCarsNewState) {
  std::vector<Car> cars = MakeConsist();
  // If each car merely flipped its own doors, this one would close while the others opened. The
  // toggle must hand on the new state instead.
  cars[1].tram->animParts.doorsOpened = true;  // the middle car differs before the toggle
  cars[0].tram->animParts.OpenCloseDoors();
  for (const Car& c : cars) {
    EXPECT_TRUE(c.tram->animParts.doorsOpened) << c.prefab->name;
    EXPECT_TRUE(c.door->GetBool("Open"));
    EXPECT_FALSE(c.door->GetBool("Close"));
  }
  cars[0].tram->animParts.OpenCloseDoors();
  for (const Car& c : cars) {
    EXPECT_FALSE(c.tram->animParts.doorsOpened);
    EXPECT_FALSE(c.door->GetBool("Open"));
    EXPECT_TRUE(c.door->GetBool("Close"));
  }
}

// The lead car must stay as it was, since the toggle travels towards the tail only.
TEST_F(AnimPartsTest, ACollectorToggleOnAMiddleCarReachesOnlyTheCarsBehindIt) {
  std::vector<Car> cars = MakeConsist();
  cars[1].tram->animParts.PantUpDown();
  EXPECT_FALSE(cars[0].tram->animParts.pantUp);
  EXPECT_FALSE(cars[0].pant->GetBool("On"));
  for (int i : {1, 2}) {
    EXPECT_TRUE(cars[i].tram->animParts.pantUp) << i;
    EXPECT_TRUE(cars[i].pant->GetBool("On"));
    EXPECT_FALSE(cars[i].pant->GetBool("Off"));
  }
  Step();
  EXPECT_FALSE(cars[0].tram->isOn);
  EXPECT_TRUE(cars[2].tram->isOn) << "the root mirrors the collector every fixed step";
}

TEST_F(AnimPartsTest, TheDoorSoundPlaysOnThePlayersCarOnlyWhoeverToggles) {
  // The player sits in the middle car, so the sound must come neither from the car that toggles
  // nor from every car whose doors move.
  std::vector<Car> cars = MakeConsist();
  cars[1].tram->playerHere = true;
  // A stop toggles the doors of the leading car; only the player's car sounds.
  cars[0].tram->animParts.OpenCloseDoors();
  EXPECT_EQ(cars[0].doorSound->playCount(), 0);
  EXPECT_EQ(cars[1].doorSound->playCount(), 1);
  EXPECT_EQ(cars[2].doorSound->playCount(), 0);
}

TEST_F(AnimPartsTest, KeysQAndTAndTheDoorsButtonWorkOnThePlayersCarOnly) {
  Car player = MakeCar("A", 0);
  Car other = MakeCar("B", 30);
  player.tram->playerHere = true;
  player.Start();
  other.Start();
  Press(KeyCode::Q);
  Press(KeyCode::T);
  Step();
  EXPECT_TRUE(player.tram->animParts.doorsOpened);
  EXPECT_TRUE(player.tram->animParts.pantUp);
  EXPECT_FALSE(other.tram->animParts.doorsOpened);
  EXPECT_FALSE(other.tram->animParts.pantUp);
  Input::system().QueueVirtualButton("Doors", true);
  // Press and release are queued together and both fall before the next step; the press must still
  // count, and only once, or the doors would not end up closed.
  Input::system().QueueVirtualButton("Doors", false);
  Step();
  EXPECT_FALSE(player.tram->animParts.doorsOpened);
}

TEST_F(AnimPartsTest, CouplersShowTheLinksFiveFramesAfterEnabling) {
  Car single = MakeCar("Single", 150);
  // The consist is left unstarted so that all four cars start together and their five-frame waits
  // end on the same frame.
  std::vector<Car> cars = MakeConsist(false);
  single.Start();
  for (Car& c : cars) c.Start();
  struct Case {
    Car* car;
    bool front, rear;
  } cases[] = {{&single, false, false}, {&cars[0], false, true}, {&cars[1], true, true}, {&cars[2], true, false}};
  Step(4);
  for (const Case& c : cases) {
    EXPECT_TRUE(c.car->scepkaFront->gameObject()->activeSelf()) << "untouched before the fifth frame";
    EXPECT_TRUE(c.car->scepkaRear->gameObject()->activeSelf());
  }
  Step();
  for (const Case& c : cases) {
    EXPECT_EQ(c.car->scepkaFront->gameObject()->activeSelf(), c.front) << c.car->prefab->name;
    EXPECT_EQ(c.car->scepkaRear->gameObject()->activeSelf(), c.rear) << c.car->prefab->name;
  }
  // A link made later shows at once, as does one undone: a consist coupled after its
  // cars were enabled (one spawned car by car) shows its couplers.
  Couple(cars[2], single);
  Step();
  EXPECT_TRUE(single.scepkaFront->gameObject()->activeSelf());
  EXPECT_TRUE(cars[2].scepkaRear->gameObject()->activeSelf());
  // The link is undone by hand on both cars, because each shows its coupler by its own link: the
  // rear one by tail, the front one by head.
  cars[2].tram->tail = nullptr;
  single.tram->head = nullptr;
  single.tram->slave = false;
  Step();
  EXPECT_FALSE(single.scepkaFront->gameObject()->activeSelf());
  EXPECT_FALSE(cars[2].scepkaRear->gameObject()->activeSelf());
}

TEST_F(AnimPartsTest, CoupledCouplersLieAlongTheLineBetweenThemPointingTheSameWay) {
  std::vector<Car> cars = MakeConsist();
  // Seven steps go past the five-frame wait, so the couplers are already being aligned.
  Step(7);
  ASSERT_TRUE(cars[0].tram->animParts.scepkaInitialized);
  // Offset the front coupler of the second car sideways so the line is not the track.
  cars[1].scepkaFront->SetPosition(cars[1].scepkaFront->position() + Vector3(1, 0, 0));
  Step();
  const Vector3 rear = cars[0].scepkaRear->position();
  const Vector3 front = cars[1].scepkaFront->position();
  // Runs from the second car's front coupler to the first car's rear one. Both must point along
  // it, so they do not face each other; a dot product of 1 means the same direction, -1 the
  // opposite.
  const Vector3 towardsFront = glm::normalize(rear - front);
  EXPECT_NEAR(glm::dot(cars[1].scepkaFront->forward(), towardsFront), 1.0f, 1e-4);
  EXPECT_NEAR(glm::dot(cars[0].scepkaRear->forward(), towardsFront), 1.0f, 1e-4);
}

}  // namespace
}  // namespace zelv
