// The first map, loaded headless as the game loads it: the player's car driven at
// full power stays on the rails through the switches, and its consist follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <set>
#include <thread>

#include "engine/Engine.h"
#include "game/GameStart.h"
#include "game/fleet/Switcher.h"
#include "game/vehicle/Bogie.h"
#include "game/vehicle/Controller.h"
#include "game/vehicle/ControllerUI.h"
#include "game/vehicle/Tram.h"
#include "game/vehicle/WaypointContainer.h"

namespace zelv {
namespace {

float DistanceToPolyline(const Vector3& p, const WaypointContainer& w) {
  float best = std::numeric_limits<float>::max();
  for (int i = 0; i + 1 < w.count(); ++i) {
    Vector3 a = w.waypoints[i]->transform()->position(), b = w.waypoints[i + 1]->transform()->position();
    Vector3 ab = b - a;
    float t = glm::dot(ab, ab) > 0 ? Mathf::Clamp01(glm::dot(p - a, ab) / glm::dot(ab, ab)) : 0.0f;
    best = std::min(best, Vec3::Distance(p, a + ab * t));
  }
  return best;
}

class FirstMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(GameStart::Run(GameStartOptions::ForScene("FirstMap"), &error)) << error;
    world.RunFrame(0.02f);
    switcher = FindObjectOfType<Switcher>();
    ASSERT_NE(switcher, nullptr);
  }
  std::vector<Bogie*> AllBogies() { return FindObjectsOfType<Bogie>(); }
  // Leaves the player's consist alone on the map: the runs below test the rails and
  // switches at full power, which other traffic would hold up.
  void OnlyThePlayersConsist() {
    Tram* player = switcher->trams[switcher->currentTram].get();
    std::vector<Tram*> mine = player->ConsistFromHere();
    for (auto& t : switcher->trams) {
      if (t && std::find(mine.begin(), mine.end(), t.get()) == mine.end()) t->prefab->SetActive(false);
    }
    world.RunFrame(0.02f);
  }
  World world;
  Switcher* switcher = nullptr;
};

TEST_F(FirstMapTest, MapHoldsItsFleetAndInterface) {
  // The player's consist of two, six routed bots on the rails, two trolleybuses on the
  // road loop and a car without a route.
  ASSERT_EQ(switcher->trams.size(), 11u);
  Tram* player = switcher->trams[switcher->currentTram].get();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->playerHere);
  EXPECT_EQ(player->tail.get(), switcher->trams[1].get());
  EXPECT_TRUE(switcher->trams[1]->slave);
  EXPECT_NE(FindObjectOfType<ControllerUI>(), nullptr);
  EXPECT_EQ(world.loopExceptions(), 0);
  // Only the player's camera draws.
  int enabledCameras = 0;
  for (auto& t : switcher->trams) {
    for (auto& c : t->cameras) enabledCameras += c && c->enabled();
  }
  EXPECT_EQ(enabledCameras, 1);
}

TEST_F(FirstMapTest, FullPowerForThirtySecondsStaysOnTheRails) {
  OnlyThePlayersConsist();
  Tram* player = switcher->trams[switcher->currentTram].get();
  Controller* handle = FindObjectOfType<ControllerUI>()->controller.get();
  ASSERT_NE(handle, nullptr);
  const Vector3 start = player->transform()->position();
  float worst = 0;
  for (int frame = 0; frame < 30 * 50; ++frame) {
    handle->SetHandleRotation(90, true);  // full power, held
    world.RunFrame(0.02f);
    if (frame % 10 != 0) continue;
    for (Bogie* b : AllBogies()) {
      if (!b->waypointContainer) continue;
      // Just after a segment change a bogie still covers the last few centimetres of
      // the segment it came from (it counts a point as reached 0.2 m before it).
      float d = DistanceToPolyline(b->transform()->position(), *b->waypointContainer);
      if (!b->prevContainers.empty() && b->prevContainers.back()) {
        d = std::min(d, DistanceToPolyline(b->transform()->position(), *b->prevContainers.back()));
      }
      worst = std::max(worst, d);
    }
  }
  EXPECT_LT(worst, 0.05f) << "a bogie left its segment by " << worst << " m";
  EXPECT_GT(Vec3::Distance(start, player->transform()->position()), 100.0f);
  EXPECT_NEAR(player->speed, player->playerControl.maxSpeed, 1e-3);
  // The consist went through the switch at the end of the straight together.
  Tram* second = player->tail.get();
  ASSERT_NE(second, nullptr);
  EXPECT_NEAR(second->speed, player->speed, 1e-3);
  EXPECT_EQ(player->move._frontBogie->waypointContainer->gameObject()->name, "East");
  EXPECT_EQ(second->move._frontBogie->waypointContainer->gameObject()->name, "East");
  // The couplers stayed close: the gap between the two bodies hardly changed.
  float gap = Vec3::Distance(player->move._rearBogie->transform()->position(),
                             second->move._frontBogie->transform()->position());
  EXPECT_NEAR(gap, 3.8f + 0.9f + 10.2f - 6.4f, 0.3f);
  EXPECT_EQ(world.loopExceptions(), 0);
}

TEST_F(FirstMapTest, LapsTakeTheMainLineOrWithTheLeftBlinkerThePassingLoop) {
  OnlyThePlayersConsist();
  Tram* player = switcher->trams[switcher->currentTram].get();
  Controller* handle = FindObjectOfType<ControllerUI>()->controller.get();
  std::set<std::string> visited;
  float worst = 0;
  // About three laps at full speed; the left blinker goes on for the later laps.
  // Frames of 0.1 s (five fixed steps each) keep the run short in sanitizer builds.
  for (int frame = 0; frame < 240 * 10; ++frame) {
    handle->SetHandleRotation(90, true);
    if (frame == 90 * 10) player->lights.LeftBlinkersOnOff();
    world.RunFrame(0.1f);
    for (Tram* car : {player, player->tail.get()}) {
      for (Bogie* b : {car->move._frontBogie.get(), car->move._rearBogie.get()}) {
        float d = DistanceToPolyline(b->transform()->position(), *b->waypointContainer);
        if (!b->prevContainers.empty()) d = std::min(d, DistanceToPolyline(b->transform()->position(), *b->prevContainers.back()));
        worst = std::max(worst, d);
        visited.insert(b->waypointContainer->gameObject()->name);
      }
    }
  }
  EXPECT_LT(worst, 0.05f);
  for (const char* segment : {"Bottom", "East", "NorthEast", "NorthMain", "NorthLoop", "NorthWest", "West"}) {
    EXPECT_TRUE(visited.count(segment)) << segment;
  }
  EXPECT_EQ(world.loopExceptions(), 0);
}

}  // namespace
}  // namespace zelv

#include "engine/ui/Text.h"
#include "game/localization/Lang.h"
#include "game/localization/LocalizationManager.h"
#include "game/storage/FilePrefs.h"

namespace zelv {
namespace {

// Frames with a little real time for the language file, which is read off the main thread.
void RunFor(World& world, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
    world.RunFrame(0.02f);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
}

TEST(FirstMapLanguage, SwitchingToEnglishReloadsTheMapWithEnglishTexts) {
  FilePrefs::ResetForTests();
  World world;
  std::string error;
  ASSERT_TRUE(GameStart::Run(GameStartOptions::ForScene("FirstMap"), &error)) << error;
  RunFor(world, 0.5f);
  Text* doors = world.activeScene()->Find("DrivingInterface/MobileControls/Buttons/Doors/Text")->GetComponent<Text>();
  EXPECT_EQ(doors->text(), "Двери");
  FindObjectOfType<Lang>()->SetLanguage("English");
  RunFor(world, 2.0f);
  EXPECT_EQ(FilePrefs::GetString("language", ""), "English");
  doors = world.activeScene()->Find("DrivingInterface/MobileControls/Buttons/Doors/Text")->GetComponent<Text>();
  EXPECT_EQ(doors->text(), "Doors");
  EXPECT_EQ(world.loopExceptions(), 0);
  FilePrefs::DeleteKey("language");  // later tests start from a fresh install again
  FilePrefs::ResetForTests();
}

}  // namespace
}  // namespace zelv
