/*
 * Drives a car through two trigger zones and reads its lights after each. The first zone picks a
 * blinker by looking for the car's route in its two lists, the second switches the blinkers off.
 * Each case builds its own world, track and car, so no light state carries over.
 */
#include "game/track/BlinkerActivator.h"

#include <gtest/gtest.h>

#include "tests/game/bots/BotWorld.h"

namespace zelv {
namespace {

// A car driving along +Z through a blinker zone at z 40 and a switching-off zone at z 80.
TEST(BlinkerActivatorTest, ABotShowsTheBlinkerOfItsListedBranchUntilTheZoneAfterTheSwitch) {
  struct Case {
    const char* name;
    std::string route;
    bool ai;
    bool left, right;  // after the first zone
  } cases[] = {
      {"listed left", "2", true, true, false},
      {"listed right", "1", true, false, true},
      {"not listed", "7", true, false, false},
      {"no route", "", true, false, false},
      {"the player's own blinkers", "2", false, false, false},
  };
  for (const Case& c : cases) {
    World world;
    WaypointContainer* line = testing::StraightSegment("Line", 41, 5);
    auto zone = [](const char* name, float z, bool toDisable) {
      GameObject* g = GameObject::Create(name);
      g->layer = 2;
      g->transform()->SetPosition({0, 1.5f, z});
      auto* box = g->AddComponent<BoxCollider>();
      box->SetIsTrigger(true);
      box->SetSize({4, 3, 2});
      auto* a = g->AddComponent<BlinkerActivator>();
      a->routesToLeft = {"2"};
      a->routesToRight = {"1", "3"};
      a->toDisable = toDisable;
      return a;
    };
    zone("Before", 40, false);
    zone("After", 80, true);
    testing::Car car = testing::BuildBotCar("Car", line, 0, c.ai);
    car.tram->route = c.route;
    car.Start();
    auto driveTo = [&](float z) {
      // The cap of 2000 frames, 40 seconds at 0.02 each, ends the loop if the car gets stuck.
      for (int i = 0; i < 2000 && car.tram->move._frontBogie->transform()->position().z < z; ++i) {
        // Nobody drives the player's car here, so its speed is set again before each frame.
        if (!c.ai) car.tram->speed = 5;
        world.RunFrame(0.02f);
      }
    };
    driveTo(50);
    // A reference, so the checks after the second drive see the current lights.
    const Lights& lights = car.tram->lights;
    EXPECT_EQ(lights.LeftBlinkerOn, c.left) << c.name;
    EXPECT_EQ(lights.RightBlinkerOn, c.right) << c.name;
    // A car without a route is expected to show this light in place of a left or right blinker.
    EXPECT_EQ(lights.avariyka, c.route.empty()) << c.name;
    driveTo(80);
    EXPECT_FALSE(lights.LeftBlinkerOn || lights.RightBlinkerOn) << c.name << ": off after the switch";
  }
}

}  // namespace
}  // namespace zelv
