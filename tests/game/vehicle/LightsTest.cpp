#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/vehicle/Blinkers.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

using testing::Car;
using testing::CarPlan;

// A lamp object with one surface and a Blinkers component, dark to begin with.
GameObject* Lamp(const std::string& name, Transform* parent) {
  GameObject* g = GameObject::Create(name, parent);
  g->AddComponent<MeshRenderer>()->SetEnabled(false);
  g->AddComponent<Blinkers>();
  return g;
}

struct LampedCar {
  Car car;
  GameObject* left = nullptr;
  GameObject* right = nullptr;
  bool LeftLit() const { return left->activeInHierarchy() && left->GetComponent<MeshRenderer>()->enabled(); }
  bool RightLit() const { return right->activeInHierarchy() && right->GetComponent<MeshRenderer>()->enabled(); }
};

class LightsTest : public ::testing::Test {
 protected:
  LampedCar Make(const std::string& name) {
    LampedCar c;
    CarPlan plan;
    plan.name = name;
    c.car = testing::BuildCar(plan);
    Transform* body = c.car.tram->transform();
    c.left = Lamp("Left", body);
    c.right = Lamp("Right", body);
    c.car.tram->lights.leftBlinkers.emplace_back(c.left);
    c.car.tram->lights.rightBlinkers.emplace_back(c.right);
    return c;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(0.02f);
  }
  World world;
};

TEST_F(LightsTest, TogglesFollowTheRulesAndLampsFlashFromLit) {
  LampedCar c = Make("A");
  c.car.tram->playerHere = true;
  c.car.Start();
  Frames(1);
  EXPECT_FALSE(c.left->activeSelf());  // dark after the car starts
  Lights& l = c.car.tram->lights;

  testing::Press(KeyCode::Alpha1);
  Frames(1);
  EXPECT_TRUE(l.LeftBlinkerOn);
  EXPECT_TRUE(c.LeftLit());  // the first flash is lit at once
  Frames(25);                // 0.5 s later it is dark
  EXPECT_FALSE(c.LeftLit());
  EXPECT_TRUE(c.left->activeSelf());

  testing::Press(KeyCode::Alpha2);  // left then right
  Frames(1);
  EXPECT_FALSE(l.LeftBlinkerOn);
  EXPECT_TRUE(l.RightBlinkerOn);
  EXPECT_FALSE(c.LeftLit());
  EXPECT_TRUE(c.RightLit());

  testing::Press(KeyCode::Alpha3);  // hazard clears both indicators, all lamps flash
  Frames(1);
  EXPECT_TRUE(l.avariyka);
  EXPECT_FALSE(l.LeftBlinkerOn || l.RightBlinkerOn);
  EXPECT_TRUE(c.LeftLit() && c.RightLit());

  testing::Press(KeyCode::Alpha1);  // key 1 then leaves only the left lamps
  Frames(1);
  EXPECT_FALSE(l.avariyka);
  EXPECT_TRUE(c.LeftLit());
  EXPECT_FALSE(c.right->activeSelf());

  testing::Press(KeyCode::Alpha1);  // twice: every lamp dark
  Frames(1);
  EXPECT_FALSE(c.left->activeSelf() || c.right->activeSelf());
}

TEST_F(LightsTest, ToggleReachesEveryCarButEachKeepsItsOwnState) {
  LampedCar a = Make("A"), b = Make("B"), c = Make("C");
  testing::Couple(a.car, b.car);
  testing::Couple(b.car, c.car);
  a.car.tram->playerHere = true;
  for (auto* x : {&a, &b, &c}) x->car.Start();
  Frames(1);
  // The last car differs before the toggle...
  c.car.tram->lights.LeftBlinkersOnOff();
  a.car.tram->lights.LeftBlinkersOnOff();
  // ...and still differs after it.
  EXPECT_TRUE(a.car.tram->lights.LeftBlinkerOn);
  EXPECT_TRUE(b.car.tram->lights.LeftBlinkerOn);
  EXPECT_FALSE(c.car.tram->lights.LeftBlinkerOn);
  // A toggle on a middle car leaves the car in front alone.
  b.car.tram->lights.AvariykaOnOff();
  EXPECT_TRUE(b.car.tram->lights.avariyka && c.car.tram->lights.avariyka);
  EXPECT_FALSE(a.car.tram->lights.avariyka);
}

TEST_F(LightsTest, KeysDoNothingOnOtherCarsAndLampsWithoutSurfacesStayQuiet) {
  LampedCar c = Make("A");
  GameObject* bare = GameObject::Create("Bare", c.car.tram->transform());
  bare->AddComponent<Blinkers>();
  c.car.tram->lights.leftBlinkers.emplace_back(bare);
  c.car.Start();
  Frames(1);
  testing::Press(KeyCode::Alpha1);
  Frames(1);
  EXPECT_FALSE(c.car.tram->lights.LeftBlinkerOn);  // not the player's car
  c.car.tram->lights.LeftBlinkersOnOff();
  Frames(30);
  EXPECT_FALSE(bare->GetComponent<Blinkers>()->coroutine.IsRunning());
}

}  // namespace
}  // namespace zelv
