#include <gtest/gtest.h>

#include "game/fleet/Switcher.h"
#include "game/localization/LocalizationManager.h"
#include "game/vehicle/InMapSpeedometers.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

using testing::Car;
using testing::CarPlan;

struct Gauge {
  GameObject* root;
  RectTransform* needle;
  Text* number;
};

class SpeedometerTest : public ::testing::Test {
 protected:
  Gauge MakeGauge(const std::string& name) {
    Gauge g;
    g.root = GameObject::CreateWith<RectTransform>(name);
    g.needle = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("Needle", g.root->transform())->transform());
    g.number = GameObject::CreateWith<RectTransform>("Number", g.root->transform())->AddComponent<Text>();
    return g;
  }
  void AddEntry(const std::string& model, const Gauge& g) {
    SpeedometerProperties p;
    p.tramName = model;
    p.speedometer = g.root;
    p.arrow = g.needle;
    p.label = g.number;
    gauges->properties.push_back(p);
  }
  // A car whose body object is named after its model, under the switcher.
  Car MakeCar(const std::string& model) {
    CarPlan plan;
    plan.name = model;
    plan.parent = switcher->transform();
    Car c = testing::BuildCar(plan);
    c.tram->gameObject()->name = model;
    Speedometer& s = c.tram->speedometer;
    s.maxSpeed = 100;
    s.minSpeedArrowAngle = 120;
    s.maxSpeedArrowAngle = -120;
    // Traction and a high top speed, so the player's driving rules barely touch the
    // speed the test holds (coasting still takes 0.001 m/s a step).
    c.tram->animParts.pantUp = true;
    c.tram->playerControl.maxSpeed = 20;
    return c;
  }
  void SetUp() override {
    switcher = GameObject::Create("Switcher")->AddComponent<Switcher>();
    gauges = GameObject::Create("Gauges")->AddComponent<InMapSpeedometers>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(0.02f);
  }
  // Holds a car's applied speed: the bogies run at it, so normalSpeed follows.
  void Hold(Car& c, float v, int frames) {
    for (int i = 0; i < frames; ++i) {
      c.tram->speed = v;
      world.RunFrame(0.02f);
    }
  }
  World world;
  Switcher* switcher = nullptr;
  InMapSpeedometers* gauges = nullptr;
};

TEST_F(SpeedometerTest, NeedleAndNumberFollowThePlayersCar) {
  Gauge t3 = MakeGauge("T3Gauge");
  AddEntry("T3SU", t3);
  WaypointContainer* track = testing::StraightSegment("Track", 200, 2.0f);
  Car c = MakeCar("T3SU");
  c.tram->currentRoute = track;
  c.tram->playerHere = true;
  switcher->trams = {c.tram};
  switcher->currentTram = 0;
  c.Start();
  Hold(c, 7.5f, 30);
  // 7.5 x 3.6 x 2.2 = 59.4: the number is truncated; before the language table loads
  // the unit reads as the missing-text placeholder.
  EXPECT_EQ(t3.number->text(), "59 " + LocalizationManager::Instance()->GetLocalizedValue("кмч"));
  EXPECT_NEAR(c.tram->speedometer.speed, 7.5f * 3.6f * 3.6f, 0.05f);
  // Needle value 97.2 of 100.
  EXPECT_NEAR(t3.needle->localEulerAngles().z, NormalizeAngle360(120 - 240 * 0.972f), 0.2f);
  Hold(c, 10.0f, 5);  // 129.6 on the needle scale: full deflection
  EXPECT_NEAR(t3.needle->localEulerAngles().z, NormalizeAngle360(-120), 0.05f);

  // Paused, the number stands still; the needle (a late step) still follows.
  Time::SetTimeScale(0);
  std::string frozen = t3.number->text();
  c.tram->normalSpeed = 1;
  Frames(30);
  EXPECT_EQ(t3.number->text(), frozen);
  Time::SetTimeScale(1);
}

TEST_F(SpeedometerTest, BackwardsShowsTheMagnitudeAndTheNumberChangesFiveTimesASecond) {
  Gauge g = MakeGauge("G");
  AddEntry("T3SU", g);
  WaypointContainer* track = testing::StraightSegment("Track", 200, 2.0f);
  Car c = MakeCar("T3SU");
  c.tram->currentRoute = track;
  c.tram->playerHere = true;
  // Halfway along the track, so reversing does not run off its start.
  c.front->transform()->SetPosition({0, 0, 210});
  c.rear->transform()->SetPosition({0, 0, 200});
  c.front->currentWaypointIndex = 106;
  c.rear->currentWaypointIndex = 101;
  c.tram->slave = true;  // no driver: the speed held is the speed run
  switcher->trams = {c.tram};
  switcher->currentTram = 0;
  c.Start();
  Hold(c, -7.5f, 30);
  ASSERT_LT(c.tram->normalSpeed, 0);
  EXPECT_EQ(g.number->text().substr(0, 3), "59 ");
  EXPECT_NEAR(c.tram->speedometer.speed, 7.5f * 3.6f * 3.6f, 0.05f);
  EXPECT_NEAR(g.needle->localEulerAngles().z, NormalizeAngle360(120 - 240 * 0.972f), 0.2f);
  // A speed that changes every frame for a second: the number follows at 0.2 s steps.
  int changes = 0;
  std::string last = g.number->text();
  for (int i = 0; i < 50; ++i) {
    Hold(c, -1.0f - 0.1f * static_cast<float>(i), 1);
    if (g.number->text() != last) ++changes;
    last = g.number->text();
  }
  EXPECT_EQ(changes, 5);
}

TEST_F(SpeedometerTest, GaugeOfTheModelShowsAndSwitchesWithTheCar) {
  Gauge a1 = MakeGauge("A1"), a2 = MakeGauge("A2"), b = MakeGauge("B");
  AddEntry("A", a1);
  AddEntry("A", a2);  // two entries of one model: the first shows, the last lends its needle
  AddEntry("B", b);
  Car ca = MakeCar("A"), cb = MakeCar("B"), cc = MakeCar("C");
  switcher->trams = {ca.tram, cb.tram, cc.tram};
  switcher->currentTram = 0;
  for (Car* c : {&ca, &cb, &cc}) c->Start();
  Frames(2);
  EXPECT_TRUE(a1.root->activeSelf());
  EXPECT_FALSE(a2.root->activeSelf() || b.root->activeSelf());
  EXPECT_EQ(ca.tram->speedometer.arrow.get(), a2.needle);
  switcher->Switch();
  Frames(2);
  EXPECT_TRUE(b.root->activeSelf());
  EXPECT_FALSE(a1.root->activeSelf());
  switcher->Switch();  // a model without a gauge shows none
  Frames(2);
  EXPECT_FALSE(a1.root->activeSelf() || a2.root->activeSelf() || b.root->activeSelf());
  EXPECT_EQ(cc.tram->speedometer.arrow.get(), nullptr);
}

TEST_F(SpeedometerTest, SwitchingInSuccessiveFramesEndsOnTheLastCarsGauge) {
  Gauge a = MakeGauge("A"), b = MakeGauge("B");
  AddEntry("A", a);
  AddEntry("B", b);
  Car ca = MakeCar("A"), cb = MakeCar("B"), cc = MakeCar("A");
  switcher->trams = {ca.tram, cb.tram, cc.tram};
  switcher->currentTram = 0;
  for (Car* c : {&ca, &cb, &cc}) c->Start();
  Frames(2);
  // Tab in two successive frames: the second switch comes after the fixed step has
  // seen the first.
  testing::Press(KeyCode::Tab);
  Frames(1);
  testing::Press(KeyCode::Tab);
  Frames(3);
  ASSERT_EQ(switcher->current(), cc.tram);
  EXPECT_TRUE(a.root->activeSelf());
  EXPECT_FALSE(b.root->activeSelf());
}

TEST_F(SpeedometerTest, InitAgainAndEveryResumeKeepOneTaskEach) {
  Gauge g = MakeGauge("G");
  AddEntry("A", g);
  Car c = MakeCar("A");
  switcher->trams = {c.tram};
  switcher->currentTram = 0;
  c.Start();
  Frames(2);
  const size_t carTasks = c.tram->runningTaskCount();
  const size_t gaugeTasks = gauges->runningTaskCount();
  for (int i = 0; i < 3; ++i) {
    // Save and load initialise the gauge of a restored car again; the pause menu
    // restarts the gauge watch on every resume.
    c.tram->speedometer.Init(c.tram);
    gauges->StartRoutine();
    Frames(1);
  }
  EXPECT_EQ(c.tram->runningTaskCount(), carTasks);
  EXPECT_EQ(gauges->runningTaskCount(), gaugeTasks);
  EXPECT_TRUE(g.root->activeSelf());
}

}  // namespace
}  // namespace zelv
