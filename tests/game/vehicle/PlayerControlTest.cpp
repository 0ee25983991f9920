/*
 * Checks how the player's controls change a car's speed in one fixed step of 0.02 s. The handle
 * value, the reversor and the raised collector are read from the UI and the car, and the resulting
 * speed is compared with exact per-step amounts. The fixture starts the car and runs one step
 * first, so tests write their inputs to a car already running.
 */
#include <gtest/gtest.h>

#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

using testing::BuildCar;
using testing::Car;
using testing::CarPlan;

class PlayerControlTest : public ::testing::Test {
 protected:
  PlayerControlTest() {
    ui = testing::MakeDrivingUI();
    CarPlan plan;
    plan.route = testing::StraightSegment("Line", 201, 5);
    car = BuildCar(plan);
    car.tram->playerHere = true;
    car.Start();
    world.RunFrame(0.02f);
  }
  void Step(int n = 1) { world.RunFrames(n, 0.02f); }
  World world;
  testing::DrivingUI ui;
  Car car;
};

TEST_F(PlayerControlTest, OneFixedStepOfThrottleCoastAndBrake) {
  struct Case {
    const char* what;
    float handle;
    float reversor;
    bool collectorUp;
    float speed;
    // Power and brake change the speed by handle / 45 once the handle reaches 0.15 either way, and
    // coasting takes 0.001. A lowered collector takes 0.015 whatever the handle says. Results are
    // held within 0 and 7.5: 7.49 + 1 / 45 would be 7.512.
    float expected;
  } cases[] = {
      {"full power", 1, 1, true, 2, 2 + 1.0f / 45},
      {"power at the threshold", 0.15f, 1, true, 2, 2 + 0.15f / 45},
      {"reversor sign is not used", 1, -1, true, 2, 2 + 1.0f / 45},
      {"power held at the maximum", 1, 1, true, 7.49f, 7.5f},
      {"power with the reversor at zero coasts", 1, 0, true, 2, 2 - 0.001f},
      {"small handle coasts", 0.1f, 1, true, 2, 2 - 0.001f},
      {"small brake coasts", -0.1f, 1, true, 2, 2 - 0.001f},
      {"coasting stops at zero", 0, 1, true, 0.0005f, 0},
      {"brake at the threshold", -0.15f, 1, true, 2, 2 - 0.15f / 45},
      {"brake without reversor", -1, 0, true, 2, 2 - 1.0f / 45},
      {"full brake never goes negative", -1, 1, true, 0.01f, 0},
      {"collector down at low speed", 1, 1, false, 0.01f, 0},
      {"collector down whatever the handle", 1, 1, false, 5, 5 - 0.015f},
      {"collector down at a standstill", -1, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    ui.controller->value = c.handle;
    ui.reversor->SetValue(c.reversor);
    car.tram->animParts.pantUp = c.collectorUp;
    car.tram->speed = c.speed;
    Step();
    EXPECT_NEAR(car.tram->speed, c.expected, 1e-6) << c.what;
  }
}

TEST_F(PlayerControlTest, FullPowerClimbsByOneFortyFifthPerStepToTheMaximumAndStays) {
  ui.controller->value = 1;
  ui.reversor->SetValue(1);
  car.tram->animParts.pantUp = true;
  Step(45);
  EXPECT_NEAR(car.tram->speed, 1.0f, 1e-4);
  // From standstill 7.5 is reached after 338 steps, so the rest of these 445 test the limit.
  Step(400);
  EXPECT_EQ(car.tram->speed, 7.5f);
  EXPECT_EQ(car.tram->speed, car.tram->playerControl.maxSpeed);
}

TEST_F(PlayerControlTest, ACarThePlayerLeftKeepsItsSpeed) {
  ui.controller->value = -1;
  car.tram->animParts.pantUp = true;
  car.tram->speed = 4;
  car.tram->playerHere = false;
  // Were the brake still applied, ten steps would take off 10 / 45, about 0.22.
  Step(10);
  EXPECT_EQ(car.tram->speed, 4.0f);
}

}  // namespace
}  // namespace zelv
