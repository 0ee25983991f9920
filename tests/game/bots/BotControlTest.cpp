#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/physics/Physics.h"
#include "game/signals/TrafficLight.h"
#include "game/track/Strelka.h"
#include "game/vehicle/CollisionGuard.h"
#include "tests/game/bots/BotWorld.h"
#include "tests/support/LogCapture.h"

namespace zelv {
namespace {

using testing::BuildBotCar;
using testing::Car;

class BotControlTest : public ::testing::Test {
 protected:
  BotControlTest() { line = testing::StraightSegment("Line", 201, 5); }
  void Frames(int n) { world.RunFrames(n, 0.02f); }
  // Runs frames until the condition holds (at most `limit` seconds); returns the
  // seconds it took, or -1.
  template <class F>
  float Until(F condition, float limit = 30) {
    for (int i = 0; i < static_cast<int>(limit / 0.02f); ++i) {
      if (condition()) return i * 0.02f;
      world.RunFrame(0.02f);
    }
    return condition() ? limit : -1.0f;
  }
  World world;
  WaypointContainer* line = nullptr;
};

TEST_F(BotControlTest, SensorsStartBesideTheBaseAndTurnOutwardsByTheirShift) {
  Car c = BuildBotCar("A", line, 0);
  c.Start();
  Frames(1);
  BotControl& bot = c.tram->botControl;
  bot.sensorSideOffset = 0.4f;
  const Vector3 base = bot.lookPos->position();
  EXPECT_LT(Vec3::Distance(bot.GetSensorStart(-1), base + Vector3(-0.4f, 0, 0)), 1e-5);
  EXPECT_LT(Vec3::Distance(bot.GetSensorStart(0), base), 1e-5);
  EXPECT_LT(Vec3::Distance(bot.GetSensorStart(1), base + Vector3(0.4f, 0, 0)), 1e-5);
  // The car runs along +Z, so its right is +X.
  struct Case {
    float endShift, shift;
    Vector3 expected;
  } cases[] = {
      {1, 0, {0, 0, 1}},
      {1, 1, glm::normalize(Vector3(1, 0, 1))},      // the right sensor: 45 degrees out
      {1, -0.5f, glm::normalize(Vector3(-0.5f, 0, 1))},  // the left one: half as far
      {0.2f, 1, glm::normalize(Vector3(0.2f, 0, 1))},
      {0, -0.5f, {0, 0, 1}},
  };
  for (const Case& k : cases) {
    bot.sensorEndShift = k.endShift;
    EXPECT_LT(Vec3::Distance(bot.GetSensorDir(k.shift), k.expected), 1e-5) << k.endShift << " " << k.shift;
  }
  // A base turned to face the car's left: the right sensor's sum cancels out.
  bot.sensorEndShift = 1;
  bot.lookPos->SetRotation(Quat::Euler(0, -90, 0));
  EXPECT_EQ(bot.GetSensorDir(1), Vector3(0, 0, 0));
}

TEST_F(BotControlTest, RampsBrakeToZeroAndAccelerateToMaxSpeedInTheirTimes) {
  Car c = BuildBotCar("A", line, 0);
  c.Start();
  BotControl& bot = c.tram->botControl;
  // The bot drives off at once: 0 to 5 m/s in 5 s, a straight line.
  Frames(125);
  EXPECT_NEAR(c.tram->speed, 2.5f, 0.05f);
  const float accelerated = Until([&] { return c.tram->speed == bot.maxSpeed; });
  EXPECT_NEAR(accelerated, 2.5f, 0.05f);
  // A stop's brake: 1.5 s to 0, halfway at 0.75 s.
  bot.StopTram();
  EXPECT_TRUE(bot.isStopped);
  EXPECT_FALSE(bot.isDriving);
  Frames(37);
  EXPECT_NEAR(c.tram->speed, 2.5f, 0.1f);
  const float braked = Until([&] { return c.tram->speed == 0.0f; });
  EXPECT_NEAR(0.74f + braked, 1.5f, 0.05f);
}

TEST_F(BotControlTest, ABrakeCancelsAnAccelerationUnderWay) {
  Car c = BuildBotCar("A", line, 0);
  c.Start();
  BotControl& bot = c.tram->botControl;
  bot.onStop = true;  // keeps the check loop from starting ramps of its own
  Frames(50);         // one second into the drive-off
  ASSERT_TRUE(bot.resumeCoroutine.IsRunning());
  bot.StopTram();
  EXPECT_FALSE(bot.resumeCoroutine.IsRunning()) << "the acceleration ended at the brake";
  Frames(100);
  EXPECT_EQ(c.tram->speed, 0.0f);
  EXPECT_FALSE(bot.resumeCoroutine) << "the end of the brake frees the slot";
  EXPECT_FALSE(bot.isDriving);
}

TEST_F(BotControlTest, BehindAnObstacleItBrakesStandsTwoSecondsOnceFreeAndDrivesOn) {
  Car c = BuildBotCar("A", line, 0);
  c.Start();
  BotControl& bot = c.tram->botControl;
  // Reach enough to stop short of it: a pass of the loop and the ramp take 5.25 m at 5 m/s.
  bot.sensorLength = 8;
  ASSERT_GE(Until([&] { return c.tram->speed == bot.maxSpeed; }), 0);
  // An obstacle 7.5 m ahead of the sensors appears.
  GameObject* block = testing::Blocker("Block", bot.lookPos->position() + Vector3(0, 0, 7.5f));
  world.RunFrame(0.02f);
  EXPECT_TRUE(bot.useBrake);
  EXPECT_EQ(bot.whoISee.get(), block);
  // The check loop starts the brake within a pass.
  const float noticed = Until([&] { return bot.isStopped; });
  EXPECT_LE(noticed, bot.checkInterval + 0.02f);
  EXPECT_NEAR(Until([&] { return c.tram->speed == 0.0f; }), 1.5f, 0.05f);
  Frames(100);
  EXPECT_EQ(c.tram->speed, 0.0f) << "it stands while the way is blocked";
  block->SetActive(false);
  world.RunFrame(0.02f);
  EXPECT_FALSE(bot.useBrake);
  const float stood = Until([&] { return c.tram->speed > 0; }) + 0.02f;
  EXPECT_GE(stood, 2.0f);
  EXPECT_LE(stood, 2.0f + bot.checkInterval + 0.04f);
  EXPECT_NEAR(Until([&] { return bot.isDriving; }), 5.0f, 0.05f);
  EXPECT_FLOAT_EQ(c.tram->speed, bot.maxSpeed);
}

// The restart after two seconds goes by whether an acceleration is under way, not by
// a handle left from one that ended: with a brake longer than the wait, the ramp that
// the brake cancelled must not hold the restart back, and the brake's end must not
// free the slot of the restart (a second ramp from the next pass of the loop).
TEST_F(BotControlTest, ARestartComesTwoSecondsAfterTheWayIsFreeOnceWhateverTheBrakeTime) {
  for (float brakeTime : {1.5f, 3.0f}) {
    World w;
    WaypointContainer* track = testing::StraightSegment("Track", 201, 5);
    Car c = BuildBotCar("A", track, 0);
    BotControl& bot = c.tram->botControl;
    bot.brakeTime = brakeTime;
    bot.sensorLength = 8;
    c.Start();
    auto until = [&](auto condition) {
      for (int i = 0; i < 1500; ++i) {
        if (condition()) return i * 0.02f;
        w.RunFrame(0.02f);
      }
      return -1.0f;
    };
    ASSERT_GE(until([&] { return c.tram->speed == bot.maxSpeed; }), 0) << brakeTime;
    GameObject* block = testing::Blocker("Block", bot.lookPos->position() + Vector3(0, 0, 7.5f));
    ASSERT_GE(until([&] { return bot.isStopped; }), 0) << brakeTime;
    w.RunFrames(5, 0.02f);
    block->SetActive(false);
    w.RunFrame(0.02f);
    ASSERT_FALSE(bot.useBrake);
    // The first step at which the speed grows again.
    float last = c.tram->speed;
    const float stood = until([&] {
                          const bool rises = c.tram->speed > last;
                          last = c.tram->speed;
                          return rises;
                        }) +
                        0.02f;
    EXPECT_GE(stood, 2.0f) << brakeTime;
    EXPECT_LE(stood, 2.0f + bot.checkInterval + 0.04f) << brakeTime;
    // One ramp from there to the top speed, never set back.
    const TaskHandle ramp = bot.resumeCoroutine;
    EXPECT_TRUE(ramp.IsRunning()) << brakeTime;
    bool steady = true;
    const float rose = until([&] {
      steady = steady && c.tram->speed >= last && bot.resumeCoroutine == ramp;
      last = c.tram->speed;
      return bot.isDriving;
    });
    EXPECT_TRUE(steady) << brakeTime;
    EXPECT_NEAR(rose, bot.razgonTime, 0.1f) << brakeTime;
    EXPECT_FLOAT_EQ(c.tram->speed, bot.maxSpeed) << brakeTime;
  }
}

TEST_F(BotControlTest, TheLeftSensorBrakesForVehiclesOnlyTheOthersForAnythingTaggedTram) {
  // A blocker in each sensor's path, 3 m out: only the left one lets the bot go.
  struct Case {
    float side, shift;
    bool vehicle;
    bool brakes;
  } cases[] = {{-1, -0.5f, false, false}, {0, 0, false, true}, {1, 1, false, true}, {-1, -0.5f, true, true}};
  for (const Case& k : cases) {
    World w;
    WaypointContainer* track = testing::StraightSegment("Track", 41, 5);
    Car bot = BuildBotCar("Bot", track, 0);
    bot.tram->botControl.sensorEndShift = 1;
    bot.Start();
    w.RunFrame(0.02f);
    const BotControl& b = bot.tram->botControl;
    const Vector3 at = b.GetSensorStart(k.side) + b.GetSensorDir(k.shift) * 3.0f;
    GameObject* thing = nullptr;
    if (k.vehicle) {
      // The body of another car: its Tram sits on the object the ray hits.
      Car other = BuildBotCar("Other", track, 0, false);
      other.Start();
      other.tram->gameObject()->transform()->SetPosition(at - Vector3(0, 1.5f, 5));
      thing = other.tram->gameObject();
      // Seen only by the left sensor: a thin post of it in the left ray's way.
      auto* box = thing->GetComponent<BoxCollider>();
      box->SetSize({0.2f, 3, 0.2f});
      box->SetCenter({0, 1.5f, 5});
    } else {
      thing = testing::Blocker("Thing", at, {0.2f, 3, 0.2f});
    }
    w.RunFrame(0.02f);
    EXPECT_EQ(b.useBrake, k.brakes) << k.side << (k.vehicle ? " vehicle" : " obstacle");
    if (k.brakes) {
      EXPECT_EQ(b.whoISee.get(), thing);
    }
  }
}

TEST_F(BotControlTest, SomethingNotTaggedTramInFrontHidesWhatIsBehindItFromTheSensors) {
  // A blocker 4 m ahead (the sensors reach 5 m), and an untagged board across all
  // three rays 2 m ahead or beside them.
  struct Case {
    Vector3 boardShift;
    bool brakes;
  } cases[] = {{{0, 0, 0}, false}, {{6, 0, 0}, true}};
  for (const Case& k : cases) {
    World w;
    WaypointContainer* track = testing::StraightSegment("Track", 41, 5);
    Car bot = BuildBotCar("Bot", track, 0);
    bot.Start();
    w.RunFrame(0.02f);
    const BotControl& b = bot.tram->botControl;
    const Vector3 ahead = b.GetSensorStart(0) + b.GetSensorDir(0) * 4.0f;
    GameObject* block = testing::Blocker("Block", ahead, {4, 3, 0.5f});
    GameObject* board = GameObject::Create("Board");
    board->transform()->SetPosition(b.GetSensorStart(0) + b.GetSensorDir(0) * 2.0f + k.boardShift);
    board->AddComponent<BoxCollider>()->SetSize({4, 3, 0.2f});
    w.RunFrame(0.02f);
    EXPECT_EQ(b.useBrake, k.brakes) << k.boardShift.x;
    EXPECT_EQ(b.whoISee.get(), k.brakes ? block : nullptr);
  }
}

TEST_F(BotControlTest, OfTwoBotsThatSeeEachOtherTheFirstToBrakeKeepsBrakingTheOtherDrivesOn) {
  // Two cars facing each other on parallel straights 1 m apart: nose to nose, each
  // sensor sees the other's front.
  WaypointContainer* north = testing::StraightSegment("North", 41, 5, {1, 0, 200}, {0, 0, -1});
  Car a = BuildBotCar("A", line, 0);
  Car b = BuildBotCar("B", north, 0);
  a.Start();
  b.Start();
  // Running towards each other until one sees the other.
  const float met = Until([&] { return a.tram->botControl.useBrake || b.tram->botControl.useBrake; }, 60);
  ASSERT_GE(met, 0);
  const bool aFirst = a.tram->botControl.useBrake;
  Car& first = aFirst ? a : b;
  Car& second = aFirst ? b : a;
  Frames(10);
  EXPECT_TRUE(first.tram->botControl.useBrake);
  EXPECT_FALSE(second.tram->botControl.useBrake) << "it sees a car that brakes because of it";
  EXPECT_NE(second.tram->speed, 0.0f);
}

TEST_F(BotControlTest, AnEmptyRouteHaltsTheBotWithHazardLightsUntilItGetsOneBack) {
  Car c = BuildBotCar("A", line, 0);
  c.Start();
  ASSERT_GE(Until([&] { return c.tram->speed == c.tram->botControl.maxSpeed; }), 0);
  c.tram->route = "";
  Frames(1);
  EXPECT_TRUE(c.tram->lights.avariyka);
  EXPECT_TRUE(c.tram->botControl.isStopped);
  // It stands, with short creeping pulses at most, for as long as it has no route.
  float fastest = 0;
  for (int i = 0; i < 500; ++i) {
    world.RunFrame(0.02f);
    if (i > 100) fastest = std::max(fastest, c.tram->speed);
  }
  EXPECT_LT(fastest, 0.5f);
  EXPECT_TRUE(c.tram->lights.avariyka);
  c.tram->route = "1";
  Frames(1);
  EXPECT_FALSE(c.tram->lights.avariyka);
  EXPECT_GE(Until([&] { return c.tram->botControl.isDriving; }), 0);
}

TEST_F(BotControlTest, TheCheckLoopSnapsSpeedsNearZeroAndNearMaxSpeed) {
  struct Case {
    float speed, snapped;
  } cases[] = {{0.05f, 0}, {4.95f, 5}, {2.5f, 2.5f}};
  for (const Case& k : cases) {
    World w;
    WaypointContainer* track = testing::StraightSegment("Track", 41, 5);
    Car c = BuildBotCar("A", track, 0);
    c.Start();
    w.RunSeconds(6, 0.02f);  // driving
    BotControl& bot = c.tram->botControl;
    ASSERT_TRUE(bot.isDriving);
    c.tram->speed = k.speed;
    // Within one pass of the loop (0.3 s); the bogies keep the speed in between.
    float seen = k.speed;
    for (int i = 0; i < 16; ++i) {
      w.RunFrame(0.02f);
      seen = c.tram->speed;
      if (seen != k.speed) break;
    }
    EXPECT_FLOAT_EQ(seen, k.snapped) << k.speed;
  }
}

TEST_F(BotControlTest, KeyMHandsThePlayersCarToTheBotAndBack) {
  Car c = BuildBotCar("A", line, 0, false);
  c.tram->playerHere = true;
  c.Start();
  Frames(10);
  EXPECT_EQ(c.tram->speed, 0.0f) << "the player's handle is at zero";
  testing::Press(KeyCode::M);
  Frames(1);
  ASSERT_TRUE(c.tram->AI);
  EXPECT_GE(Until([&] { return c.tram->speed == c.tram->botControl.maxSpeed; }, 10), 0) << "the bot drives off";
  testing::Press(KeyCode::M);
  Frames(1);
  EXPECT_FALSE(c.tram->AI);
  // The player's controls (handle at zero, coasting) take over: the speed falls.
  const float before = c.tram->speed;
  Frames(20);
  EXPECT_LT(c.tram->speed, before);
  EXPECT_FALSE(c.tram->botControl.useBrake);
  // Handed back, the bot drives off again at once.
  testing::Press(KeyCode::M);
  Frames(2);
  EXPECT_TRUE(c.tram->botControl.resumeCoroutine.IsRunning());
}

TEST_F(BotControlTest, TrailingCarsRunNoBotAndTakeTheLeadingCarsSpeed) {
  Car lead = BuildBotCar("Lead", line, 16);
  Car trailer = BuildBotCar("Trailer", line, 0);
  testing::Couple(lead, trailer);
  lead.Start();
  trailer.Start();
  Frames(100);
  EXPECT_FALSE(trailer.tram->botControl.speedCoroutine);
  EXPECT_FALSE(trailer.tram->botControl.useBrake) << "its sensors look into the leading car and see nothing";
  EXPECT_NEAR(trailer.tram->speed, lead.tram->speed, 0.021f);
  // The leading car does not brake for its own trailer.
  EXPECT_FALSE(lead.tram->botControl.useBrake);
}

TEST_F(BotControlTest, ACarThatIsRemovedIsForgottenByTheBotThatSawIt) {
  Car front = BuildBotCar("Front", line, 20, false);
  Car bot = BuildBotCar("Bot", line, 0);
  front.Start();
  bot.Start();
  ASSERT_GE(Until([&] { return bot.tram->botControl.useBrake; }), 0);
  Object::Destroy(front.prefab);
  Frames(2);
  EXPECT_FALSE(bot.tram->botControl.whoISee);
  EXPECT_FALSE(bot.tram->botControl.useBrake);
  EXPECT_GE(Until([&] { return bot.tram->speed > 0; }, 5), 0);
  EXPECT_EQ(world.loopExceptions(), 0);
}

TEST_F(BotControlTest, TwoBotsReachingAConvergingSwitchTogetherPassItOneAfterTheOtherWithoutTouching) {
  // A branch joins the main line at 37 degrees where both run on as one exit track; the
  // converging switch zone at each approach's end hands over the exit. Both cars reach
  // the join at once, at cruising speed, where neither sees the other straight ahead.
  const Vector3 join(0, 0, 100), along(0.6f, 0, 0.8f);
  WaypointContainer* main = testing::StraightSegment("Main", 21, 5);
  WaypointContainer* branch = testing::StraightSegment("Branch", 15, 5, join - along * 70.0f, along);
  WaypointContainer* exit = testing::StraightSegment("Exit", 41, 5, join);
  for (auto [approach, at] : {std::pair{main, join - Vector3(0, 0, 10)}, std::pair{branch, join - along * 10.0f}}) {
    GameObject* zone = GameObject::Create(approach->gameObject()->name + "Switch");
    zone->layer = 2;
    zone->transform()->SetPosition(at + Vector3(0, 1, 0));
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    zone->GetComponent<BoxCollider>()->SetSize({3, 4, 2});
    auto* strelka = zone->AddComponent<Strelka>();
    strelka->type = Strelka::Type::Сходная;
    strelka->shodnaya.route = exit;
  }
  Car a = BuildBotCar("A", main, 48);
  Car b = BuildBotCar("B", branch, 18);
  a.Start();
  b.Start();
  std::vector<Collider*> bodies[] = {CollisionGuard::Bodies(*a.tram), CollisionGuard::Bodies(*b.tram)};
  int overlaps = 0;
  for (int i = 0; i < 60 / 0.02f; ++i) {
    world.RunFrame(0.02f);
    for (Collider* x : bodies[0]) {
      for (Collider* y : bodies[1]) overlaps += x->worldShape().Overlaps(y->worldShape()) ? 1 : 0;
    }
  }
  EXPECT_EQ(overlaps, 0);
  for (Car* c : {&a, &b}) {
    SCOPED_TRACE(c->prefab->name);
    EXPECT_EQ(c->rear->waypointContainer.get(), exit) << "both bogies run on onto the exit";
    EXPECT_GT(c->rear->transform()->position().z, 110.0f);
    EXPECT_LT(std::fabs(c->rear->transform()->position().x), 0.01f);
  }
  EXPECT_EQ(world.loopExceptions(), 0);
}

// The stuck-bot watch: a minute of standing with nothing that explains it gives one
// warning; a red light, a queue behind one, or a stop dwell never does.
class StuckWatchTest : public BotControlTest {
 protected:
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const std::string& m : log.Of(LogType::Warning)) {
      if (m.find("Бот стоит без причины") != std::string::npos) out.push_back(m);
    }
    return out;
  }
  testing::LogCapture log;
};

TEST_F(StuckWatchTest, AnUnknownObstacleGivesOneWarningNamingCarSegmentAndWhatItSees) {
  Car c = BuildBotCar("Blocked", line, 0);
  c.Start();
  testing::Blocker("Rubble", {0, 1.5f, 16});
  world.RunSeconds(59, 0.02f);
  EXPECT_TRUE(Warnings().empty()) << "not before a minute";
  world.RunSeconds(30, 0.02f);
  ASSERT_EQ(Warnings().size(), 1u) << "one warning, not one a step";
  EXPECT_NE(Warnings()[0].find("Blocked"), std::string::npos) << Warnings()[0];
  EXPECT_NE(Warnings()[0].find("Line"), std::string::npos) << Warnings()[0];
  EXPECT_NE(Warnings()[0].find("Rubble"), std::string::npos) << Warnings()[0];
  EXPECT_EQ(c.tram->botControl.stuckReport, Warnings()[0]);
}

TEST_F(StuckWatchTest, ARedLightAQueueBehindItAndAStopDwellAreReasons) {
  GameObject* crossing = GameObject::Create("Crossing");
  auto* light = crossing->AddComponent<TrafficLight>();
  // Red for the track almost at once, and for two minutes.
  light->XTime = 0.1f;
  light->bufferTime = 0.1f;
  light->ZTime = 120;
  GameObject* stopLine = testing::Blocker("StopLine", {0, 1.5f, 40});
  stopLine->transform()->SetParent(crossing->transform());
  light->redLightX = {stopLine};
  Car first = BuildBotCar("First", line, 14);
  Car second = BuildBotCar("Second", line, 0);
  WaypointContainer* siding = testing::StraightSegment("Siding", 41, 5, {30, 0, 0});
  Car dwelling = BuildBotCar("Dwelling", siding, 0);
  for (Car* c : {&first, &second, &dwelling}) c->Start();
  dwelling.tram->botControl.StopTram();
  dwelling.tram->botControl.onStop = true;
  world.RunSeconds(100, 0.02f);
  EXPECT_EQ(first.tram->speed, 0.0f);
  EXPECT_EQ(second.tram->speed, 0.0f);
  EXPECT_EQ(dwelling.tram->speed, 0.0f);
  EXPECT_TRUE(Warnings().empty()) << Warnings()[0];
}

TEST_F(StuckWatchTest, ThreeBotsThatSeeEachOtherInARingEndInWarnings) {
  // A pinwheel on a triangle of 16 m sides: each car's tail 1 m over a corner, its
  // nose 3 m short of the next, so each sees the next and none a car that waits for it.
  std::vector<Car> cars;
  Vector3 corner{0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    const float a = glm::radians(120.0f * k);
    const Vector3 dir{std::sin(a), 0, std::cos(a)};
    WaypointContainer* side = testing::StraightSegment("Side" + std::to_string(k), 5, 5, corner, dir);
    cars.push_back(BuildBotCar("Ring" + std::to_string(k), side, 1));
    corner += dir * 16.0f;
  }
  for (Car& c : cars) c.Start();
  world.RunSeconds(5, 0.02f);
  for (Car& c : cars) {
    ASSERT_TRUE(c.tram->botControl.useBrake) << c.prefab->name;
    EXPECT_EQ(c.tram->speed, 0.0f) << c.prefab->name;
  }
  world.RunSeconds(60, 0.02f);
  EXPECT_EQ(Warnings().size(), 3u);
}

}  // namespace
}  // namespace zelv
