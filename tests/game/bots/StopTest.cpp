// Stop cycles in a small world: one straight segment, one stop with three walkers, and
// the player's car or a bot.
#include <gtest/gtest.h>

#include <set>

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

namespace zelv {
namespace {

using testing::Car;
using testing::StopSite;

class BotStopTest : public testing::StopWorldTest {};

// A bot entering a free stop, moment by moment: braked to a standstill, doors open,
// walkers sent 1 s later and gone into the doors, doors shut StopTime after the last,
// departure 3 s later, and the stop free again with everyone back after the reload.
TEST_F(BotStopTest, ABotIsBrakedServedAndReleasedAndTheStopReloads) {
  StopSite site = testing::MakeStop();
  Car bot = MakeCar("Bot", 0, false, true);
  bot.Start();
  struct Moments {
    double entered = -1, halted = -1, doorsOpen = -1, sent = -1, allBoarded = -1, doorsShut = -1, departed = -1,
           red = -1, green = -1;
  } at;
  double t = 0;
  auto mark = [&t](double& m, bool now) {
    if (m < 0 && now) m = t;
  };
  for (int frame = 0; frame < 60 * 50 && at.green < 0; ++frame) {
    Frame();
    t += 0.02;
    Tram* car = bot.tram;
    mark(at.entered, site.stop->tram.get() == car);
    mark(at.halted, at.entered >= 0 && car->speed == 0);
    mark(at.doorsOpen, car->animParts.doorsOpened);
    mark(at.sent, site.walkers[0]->target.get() != nullptr);
    mark(at.allBoarded, at.sent >= 0 && ActiveWalkers(site) == 0);
    mark(at.doorsShut, at.doorsOpen >= 0 && !car->animParts.doorsOpened);
    mark(at.departed, at.doorsShut >= 0 && car->speed > 0);
    mark(at.red, MarkerColour(site) == "red");
    mark(at.green, at.red >= 0 && MarkerColour(site) == "green");
    if (at.entered >= 0 && at.departed < 0) {
      EXPECT_NE(MarkerColour(site), "red") << "red only once the bot has left";
    }
  }
  ASSERT_GE(at.green, 0) << "the stop never became free again";
  const BotControl& driver = bot.tram->botControl;
  EXPECT_NEAR(at.halted - at.entered, driver.brakeTime, 0.1);
  EXPECT_NEAR(at.doorsOpen, at.halted, 0.06);
  EXPECT_NEAR(at.sent - at.doorsOpen, 1.0, 0.06);
  EXPECT_GT(at.allBoarded - at.sent, 1.0) << "the walkers walked to the doors";
  EXPECT_NEAR(at.doorsShut - at.allBoarded, site.stop->StopTime, 0.1);
  EXPECT_NEAR(at.departed - at.doorsShut, 3.0, 0.1);
  EXPECT_NEAR(at.red, at.departed, 0.1);
  EXPECT_NEAR(at.green - at.departed, site.stop->reloadTime, 0.2);
  EXPECT_EQ(ActiveWalkers(site), 3);
  EXPECT_EQ(StatisticSystem::GetInt("Passengers", 0), 0) << "bots carry passengers uncounted";
  EXPECT_FALSE(driver.onStop);
  EXPECT_EQ(world.loopExceptions(), 0);
}

// A second bot that reaches the zone while the stop reloads drives through.
TEST_F(BotStopTest, ASecondVehicleWhileTheStopReloadsDrivesThrough) {
  World longWorld;  // a longer track, starting 60 m further back
  trackStart = -60;
  track = testing::StraightSegment("Track", 181, 2, {0, 0, trackStart});
  StopSite site = testing::MakeStop();
  Car first = MakeCar("First", 0, false, true);
  Car second = MakeCar("Second", -50, false, true);
  // Slow enough to halt well short of the first within its sensors' reach.
  second.tram->botControl.maxSpeed = 3;
  first.Start();
  second.Start();
  bool secondServed = false, secondHaltedInZone = false, secondInZoneWhileBusy = false;
  float secondRear = -100;
  for (int frame = 0; frame < 50 * 80 && secondRear < 60; ++frame) {
    longWorld.RunFrame(0.02f);
    secondServed |= site.stop->tram.get() == second.tram;
    secondRear = second.tram->transform()->position().z;
    secondHaltedInZone |= second.tram->speed == 0 && secondRear + 10 > 25 && site.stop->stopIsReloading;
    secondInZoneWhileBusy |= secondRear + 10 > 25 && secondRear - 2 < 55 && site.stop->stopAreWorking;
  }
  EXPECT_GE(secondRear, 60) << "the second bot drove on past the stop";
  EXPECT_TRUE(secondInZoneWhileBusy) << "the second bot met the stop while it was still busy";
  EXPECT_FALSE(secondServed);
  EXPECT_FALSE(secondHaltedInZone);
}

// Where walkers are sent: the doors of the first two cars and the first door of the
// third, never a fourth car's; walkers of 0.5 m/s or less all to the very first door.
TEST_F(BotStopTest, WalkersAreSentToTheFirstTwoCarsAndTheThirdsFirstDoor) {
  for (const float speed : {1.0f, 0.5f}) {
    SCOPED_TRACE(speed);
    World caseWorld;
    trackStart = -100;
    track = testing::StraightSegment("Track", 201, 2, {0, 0, trackStart});
    StopSite site = testing::MakeStop(std::vector<float>(8, 0), std::vector<float>(8, speed));
    for (size_t i = 0; i < site.walkers.size(); ++i) {
      // Beyond reach of each other, all along the platform.
      site.walkers[i]->transform()->SetPosition({5.5f, 0, 26.0f + 3.5f * static_cast<float>(i)});
    }
    std::vector<Car> cars;
    for (int k = 0; k < 4; ++k) cars.push_back(MakeCar("Car" + std::to_string(k), 10.0f - 14.0f * k, false, k == 0));
    for (int k = 0; k + 1 < 4; ++k) testing::Couple(cars[k], cars[k + 1]);
    for (Car& c : cars) c.Start();
    std::set<Transform*> allowed;
    for (int k = 0; k < 2; ++k) {
      for (auto& d : cars[k].tram->doors) allowed.insert(d.get());
    }
    allowed.insert(cars[2].tram->doors[0].get());
    std::set<Transform*> used;
    for (int frame = 0; frame < 50 * 12 && used.empty(); ++frame) {
      caseWorld.RunFrame(0.02f);
      for (Passenger* p : site.walkers) {
        if (p->target) used.insert(p->target.get());
      }
    }
    ASSERT_FALSE(used.empty()) << "nobody was sent";
    if (speed <= 0.5f) {
      EXPECT_EQ(used, std::set<Transform*>{cars[0].tram->doors[0].get()});
    } else {
      for (Transform* d : used) EXPECT_TRUE(allowed.count(d)) << d->gameObject()->name;
      EXPECT_GT(used.size(), 2u) << "walkers spread over the doors";
    }
  }
}

// Walkers are not sent to doors on the far side of the car from the platform.
TEST_F(BotStopTest, DoorsFacingAwayFromThePlatformAreNotUsed) {
  StopSite site = testing::MakeStop();
  Car bot = MakeCar("Bot", 0, false, true);
  // Three more doors on the left, the side away from the platform, first in the list.
  const std::vector<Ref<Transform>> right = bot.tram->doors;
  bot.tram->doors.clear();
  testing::AddDoors(bot, {2, 6, 8}, -1, false);
  bot.tram->doors.insert(bot.tram->doors.end(), right.begin(), right.end());
  bot.Start();
  int fewest = 3;
  for (int frame = 0; frame < 50 * 40; ++frame) {
    Frame();
    for (Passenger* p : site.walkers) {
      if (Transform* t = p->target.get()) {
        EXPECT_GT(t->position().x, 0) << "sent to the far side";
      }
    }
    fewest = std::min(fewest, ActiveWalkers(site));
  }
  EXPECT_EQ(fewest, 0) << "everyone boarded through the platform side";
}

}  // namespace
}  // namespace zelv
