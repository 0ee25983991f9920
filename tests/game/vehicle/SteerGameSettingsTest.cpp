/*
 * Checks how stored steering settings reach the on-screen controls and the wheel. The fixture
 * wires the component up on an inactive object, so a test switches it on once its references are
 * set; from there a test stores a value, runs one frame and reads the result. FilePrefs is reached
 * through static calls rather than the World, so teardown deletes the three keys to keep tests
 * independent.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/storage/FilePrefs.h"
#include "game/vehicle/SteerGameSettings.h"

namespace zelv {
namespace {

class SteerGameSettingsTest : public ::testing::Test {
 protected:
  SteerGameSettingsTest() {
    auto group = [](const char* name) { return GameObject::Create(name); };
    wheel = GameObject::CreateWith<RectTransform>("Wheel")->AddComponent<SteeringWheel>();
    GameObject* g = GameObject::Create("SteerSettings");
    g->SetActive(false);
    settings = g->AddComponent<SteerGameSettings>();
    settings->steeringWheel = wheel;
    settings->steeringArrows = group("Arrows");
    settings->brake1 = group("Brake1");
    settings->brake2 = group("Brake2");
  }
  void TearDown() override {
    for (const char* key : {"SteerType", "SteerAngle", "SteerSpeed"}) FilePrefs::DeleteKey(key);
  }
  std::vector<bool> Shown() const {
    return {settings->steeringArrows->activeSelf(), wheel->gameObject()->activeSelf(), settings->brake1->activeSelf(),
            settings->brake2->activeSelf()};
  }
  World world;
  SteeringWheel* wheel = nullptr;
  SteerGameSettings* settings = nullptr;
};

TEST_F(SteerGameSettingsTest, TheSteerTypeShowsItsControlGroupsAndFollowsChanges) {
  using Shown = std::vector<bool>;  // arrows, wheel, first brake, second brake
  settings->gameObject()->SetActive(true);
  world.RunFrame(0.02f);
  // `this->` is needed because the local alias hides the fixture method of the same name.
  EXPECT_EQ(this->Shown(), (Shown{true, false, true, false})) << "absent key reads 0";
  struct Case {
    int type;
    Shown shown;
  } cases[] = {{1, {false, true, true, false}}, {2, {false, false, false, true}}, {0, {true, false, true, false}}};
  for (const Case& c : cases) {
    FilePrefs::SetInt("SteerType", c.type);
    world.RunFrame(0.02f);
    EXPECT_EQ(this->Shown(), c.shown) << c.type;
  }
}

TEST_F(SteerGameSettingsTest, TheWheelTakesAngleAndReturnSpeedOnlyFromStoredNumbers) {
  // Read before the component wakes: with nothing stored, these must survive a frame unchanged.
  const float angle = wheel->maxAngle, speed = wheel->returnSpeed;
  settings->gameObject()->SetActive(true);
  world.RunFrame(0.02f);
  EXPECT_EQ(wheel->maxAngle, angle);
  EXPECT_EQ(wheel->returnSpeed, speed);
  FilePrefs::SetInt("SteerAngle", 270);
  FilePrefs::SetInt("SteerSpeed", 90);
  world.RunFrame(0.02f);
  EXPECT_EQ(wheel->maxAngle, 270.0f);
  EXPECT_EQ(wheel->returnSpeed, 90.0f);
  // Text under the key is not a number, so the wheel keeps the 270 of the earlier frame.
  FilePrefs::SetString("SteerAngle", "wide");
  world.RunFrame(0.02f);
  EXPECT_EQ(wheel->maxAngle, 270.0f);
}

}  // namespace
}  // namespace zelv
