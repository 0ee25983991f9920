#include "game/signals/TrafficLight.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/storage/FilePrefs.h"

namespace zelv {
namespace {

// A light with one object per group; its state reads as a string of the groups lit:
// X green, X red, Z green, Z red, amber.
class TrafficLightTest : public ::testing::Test {
 protected:
  void SetUp() override { FilePrefs::ResetForTests(); }
  void TearDown() override {
    FilePrefs::DeleteKey("MigayshiyZeleniy");
    FilePrefs::ResetForTests();
  }
  TrafficLight* MakeLight(bool notWorking = false) {
    GameObject* g = GameObject::Create("Light");
    g->SetActive(false);
    light = g->AddComponent<TrafficLight>();
    auto lamp = [&](const char* name) {
      GameObject* l = GameObject::Create(name, g->transform());
      lamps.push_back(l);
      return std::vector<Ref<GameObject>>{l};
    };
    light->greenLightX = lamp("XG");
    light->redLightX = lamp("XR");
    light->greenLightZ = lamp("ZG");
    light->redLightZ = lamp("ZR");
    light->yellowLight = lamp("Y");
    light->notWorking = notWorking;
    g->SetActive(true);
    return light;
  }
  std::string State() const {
    std::string s;
    for (GameObject* l : lamps) {
      if (l->activeSelf()) s += (s.empty() ? "" : " ") + l->name;
    }
    return s.empty() ? "-" : s;
  }
  // The state at each of the given times (seconds from the first frame).
  std::vector<std::string> Sample(const std::vector<float>& times, World* in = nullptr, float dt = 0.02f) {
    World& w = in ? *in : world;
    std::vector<std::string> out;
    double t = 0;
    w.RunFrame(dt);
    for (float at : times) {
      while (t + 1e-6 < at) {
        w.RunFrame(dt);
        t += dt;
      }
      out.push_back(State());
    }
    return out;
  }
  World world;
  TrafficLight* light = nullptr;
  std::vector<GameObject*> lamps;
};

TEST_F(TrafficLightTest, CycleTimingsWithAndWithoutFlashingGreenAndOutOfService) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    int setting;
    bool notWorking;
    std::vector<float> times;
    V expected;
  } cases[] = {
      // X green 10, amber 5, Z green 10, amber 5: Z red through X green and the first
      // amber, X red through Z green and the second amber.
      {"plain", 0, false, {5, 12, 17, 22, 27, 29.9f, 35},
       V{"XG ZR", "ZR Y", "XR ZG", "XR ZG", "XR Y", "XR Y", "XG ZR"}},
      // Each green ends with three 0.5 s off/on flashes; the amber lasts 3 s.
      {"flashing green", 1, false, {9.9f, 10.25f, 10.75f, 12.75f, 13.5f, 16.5f, 26.25f, 29.5f, 32.5f},
       V{"XG ZR", "ZR", "XG ZR", "XG ZR", "ZR Y", "XR ZG", "XR", "XR Y", "XG ZR"}},
      {"out of service", 0, true, {0.5f, 1.5f, 2.5f, 3.5f, 12.5f, 13.5f}, V{"Y", "-", "Y", "-", "Y", "-"}},
  };
  for (const Case& c : cases) {
    World w;
    lamps.clear();
    FilePrefs::SetInt("MigayshiyZeleniy", c.setting);
    MakeLight(c.notWorking);
    EXPECT_EQ(Sample(c.times, &w), c.expected) << c.name;
    EXPECT_EQ(light->MZ, c.setting != 0);
    EXPECT_FLOAT_EQ(light->newBufferTime, c.setting ? 3.0f : 5.0f);
  }
}

TEST_F(TrafficLightTest, TheCycleKeepsToItsClockWhateverTheFrameRate) {
  // Frames of 30 ms: most phase ends fall between two frames. Ten passes later the
  // light changes within a frame of 300 s, not a frame late per phase.
  MakeLight();
  const float dt = 0.03f;
  world.RunFrame(dt);
  double t = 0;
  std::string last = State();
  double lastChange = 0;
  while (t < 301) {
    world.RunFrame(dt);
    t += dt;
    if (State() != last) {
      last = State();
      lastChange = t;
      if (t > 299) break;
    }
  }
  EXPECT_EQ(last, "XG ZR");
  EXPECT_NEAR(lastChange, 300.0, dt + 1e-3);
}

TEST_F(TrafficLightTest, ALightEnabledAgainRunsItsCycleAfresh) {
  MakeLight();
  Sample({22});  // Z green
  light->gameObject()->SetActive(false);
  world.RunSeconds(40, 0.02f);
  light->gameObject()->SetActive(true);
  world.RunSeconds(1, 0.02f);
  EXPECT_EQ(State(), "XG ZR");
  world.RunSeconds(12, 0.02f);
  EXPECT_EQ(State(), "ZR Y");
}

}  // namespace
}  // namespace zelv
