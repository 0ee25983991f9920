// Stop cycles in a small world: one straight segment, one stop with three walkers, and
// the player's car or a bot.
#include <gtest/gtest.h>

#include "tests/game/bots/StopWorld.h"

namespace zelv {
namespace {

using testing::Car;
using testing::StopSite;

class StopTest : public testing::StopWorldTest {};

// The player halts in the zone: nothing happens until the doors open; then the walkers
// walk over and board, the player is released, and after the doors close and the
// reload time the stop is free again with everyone back on the platform.
TEST_F(StopTest, PlayerHaltsThenOpensTheDoorsAndTheWalkersBoard) {
  StopSite site = testing::MakeStop();
  Car car = MakeCar("T3SU");
  car.Start();
  RunSeconds(0.1f);
  const std::vector<Vector3> platform = site.stop->originalPositions;
  ASSERT_EQ(platform.size(), 3u);
  EXPECT_EQ(MarkerColour(site), "green");

  DriveTo(car, 30);
  EXPECT_EQ(site.stop->tram.get(), car.tram);
  EXPECT_TRUE(site.stop->stopOccupied);
  EXPECT_TRUE(site.stop->waitingForPlayerDoors());
  RunSeconds(5);  // standing with the doors shut: nobody moves
  EXPECT_EQ(MarkerColour(site), "yellow");
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(site.walkers[i]->target.get(), nullptr);
    EXPECT_EQ(site.walkers[i]->transform()->position(), platform[i]);
  }

  testing::Press(KeyCode::Q);
  RunSeconds(0.5f);
  EXPECT_FALSE(site.stop->waitingForPlayerDoors());
  EXPECT_EQ(site.walkers[0]->target.get(), nullptr) << "the walkers set off 1 s after the doors open";
  RunSeconds(0.6f);
  for (Passenger* p : site.walkers) EXPECT_NE(p->target.get(), nullptr);
  EXPECT_TRUE(site.walkers[0]->anim->GetBool("Walk"));
  RunSeconds(15);
  EXPECT_EQ(ActiveWalkers(site), 0);
  EXPECT_EQ(StatisticSystem::GetInt("Passengers", 0), 3);
  EXPECT_FALSE(site.stop->stopOccupied) << "the player's car is released once all have boarded";
  EXPECT_EQ(MarkerColour(site), "red");

  testing::Press(KeyCode::Q);  // close
  RunSeconds(1);
  EXPECT_TRUE(site.stop->stopIsReloading);
  RunSeconds(14.5f);
  EXPECT_FALSE(site.stop->stopAreWorking);
  EXPECT_EQ(MarkerColour(site), "green");
  EXPECT_EQ(ActiveWalkers(site), 3);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(site.walkers[i]->transform()->position(), platform[i]);
    EXPECT_EQ(site.walkers[i]->target.get(), nullptr);
  }
  EXPECT_EQ(world.loopExceptions(), 0);
}

// The player opens the doors, then closes them and drives off while the walkers are
// still on their way: at the critical distance the stop resets, the walkers stand on
// the platform again, and the count holds exactly those who reached a door.
TEST_F(StopTest, DrivingOffMidBoardingResetsTheStopAndKeepsTheCount) {
  // A slow walker (sent to the first door) waits right beside where the first door
  // halts; two others are far along the platform and slow.
  StopSite site = testing::MakeStop({36, 48, 52}, {0.5f, 0.6f, 0.6f});
  Car car = MakeCar("T3SU");
  car.Start();
  Frame();
  const std::vector<Vector3> platform = site.stop->originalPositions;
  DriveTo(car, 30);
  site.walkers[0]->transform()->SetPosition(car.tram->doors[0]->position() + Vector3(1.05f, 0, 0));
  car.tram->animParts.OpenCloseDoors();
  RunSeconds(3.5f);
  const int boarded = 3 - ActiveWalkers(site);
  ASSERT_EQ(boarded, 1) << "the near walker has boarded, the slow ones are still walking";
  car.tram->animParts.OpenCloseDoors();

  Frame();
  for (int i = 0; i < 3000 && site.stop->tram; ++i) {
    Handle(1);
    Frame();
  }
  EXPECT_EQ(site.stop->tram.get(), nullptr);
  EXPECT_GE(Vec3::Distance(car.tram->transform()->position(), site.stop->transform()->position()),
            site.stop->criticDistance);
  EXPECT_FALSE(site.stop->stopAreWorking);
  EXPECT_FALSE(site.stop->stopOccupied);
  EXPECT_EQ(ActiveWalkers(site), 3);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(site.walkers[i]->transform()->position(), platform[i]);
  RunSeconds(2);
  EXPECT_EQ(StatisticSystem::GetInt("Passengers", 0), boarded);
  EXPECT_EQ(MarkerColour(site), "green");
}

// Vehicles the stop must let through: a trailing car, a car that cannot carry a route,
// and an object that is not tagged as a vehicle.
TEST_F(StopTest, TrailingCarsRoutelessCarsAndUntaggedObjectsAreNotServed) {
  struct Case {
    const char* what;
    bool slave, canHaveRoute;
    const char* tag;
  };
  for (const Case& c : {Case{"slave", true, true, "Tram"}, Case{"no route", false, false, "Tram"},
                        Case{"untagged", false, true, "Untagged"}}) {
    SCOPED_TRACE(c.what);
    World caseWorld;
    track = testing::StraightSegment("Track", 101, 2);
    ui = testing::MakeDrivingUI();
    ui.reversor->SetValue(1);
    StopSite site = testing::MakeStop();
    Car car = MakeCar("Car");
    car.tram->slave = c.slave;
    car.tram->canHaveRoute = c.canHaveRoute;
    car.tram->gameObject()->tag = c.tag;
    car.tram->speed = 5;
    car.tram->playerHere = false;  // keeps its speed
    car.Start();
    bool everTaken = false;
    for (int i = 0; i < 800; ++i) {
      caseWorld.RunFrame(0.02f);
      everTaken |= site.stop->stopOccupied || site.stop->stopAreWorking;
    }
    EXPECT_GT(car.tram->transform()->position().z, 55) << "the car drove through the zone";
    EXPECT_FALSE(everTaken);
    EXPECT_EQ(site.stop->tram.get(), nullptr);
  }
}

// A served vehicle removed from the scene mid-cycle does not hold the stop for ever.
TEST_F(StopTest, AServedVehicleRemovedMidCycleFreesTheStop) {
  StopSite site = testing::MakeStop();
  Car car = MakeCar("T3SU");
  car.Start();
  DriveTo(car, 30);
  car.tram->animParts.OpenCloseDoors();
  RunSeconds(1.5f);
  ASSERT_NE(site.walkers[1]->target.get(), nullptr);
  Object::Destroy(car.prefab);
  RunSeconds(0.5f);
  EXPECT_FALSE(site.stop->stopAreWorking);
  EXPECT_FALSE(site.stop->stopOccupied);
  EXPECT_EQ(ActiveWalkers(site), 3);
  for (Passenger* p : site.walkers) EXPECT_EQ(p->target.get(), nullptr);
  EXPECT_EQ(MarkerColour(site), "green");
  EXPECT_EQ(world.loopExceptions(), 0);
}

// The player halts past the zone and opens the doors there: walkers do not walk down
// the track after it.
TEST_F(StopTest, DoorsOpenedOutsideTheZoneServeNobody) {
  StopSite site = testing::MakeStop();
  Car car = MakeCar("T3SU");
  car.Start();
  DriveTo(car, 30);
  ASSERT_TRUE(site.stop->stopOccupied);
  DriveTo(car, 70);  // the body now starts beyond the zone's end
  ASSERT_FALSE(site.stop->tramInZone());
  car.tram->animParts.OpenCloseDoors();
  RunSeconds(3);
  for (Passenger* p : site.walkers) EXPECT_EQ(p->target.get(), nullptr);
  EXPECT_TRUE(site.stop->waitingForPlayerDoors());
}

}  // namespace
}  // namespace zelv
