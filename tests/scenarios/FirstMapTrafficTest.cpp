// The first map's live traffic, loaded headless as the game loads it: ten minutes of
// every bot running (the player's consist handed to the bot too), and a track blocked
// on purpose.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/RenderAssets.h"
#include "game/GameStart.h"
#include "game/fleet/Switcher.h"
#include "game/signals/SignalSystem.h"
#include "game/signals/TrafficLight.h"
#include "game/vehicle/Bogie.h"
#include "game/vehicle/CollisionGuard.h"
#include "game/vehicle/Tram.h"
#include "tests/support/LogCapture.h"

namespace zelv {
namespace {

class MapTrafficTest : public ::testing::Test {
 protected:
  // Which car the player takes, the repaints and the walkers' doors are random: the
  // same choices every run.
  void Load(const std::string& map, uint32_t seed = 1) {
    std::string error;
    GameStartOptions o = GameStartOptions::ForScene(map);
    o.seed = seed;
    ASSERT_TRUE(GameStart::Run(o, &error)) << error;
    world.RunFrame(0.02f);
    switcher = FindObjectOfType<Switcher>();
    ASSERT_NE(switcher, nullptr);
    for (auto& t : switcher->trams) {
      if (t && !t->slave) leads.push_back(t.get());
    }
  }
  std::vector<std::string> StuckWarnings() const {
    std::vector<std::string> out;
    for (const std::string& m : log.Of(LogType::Warning)) {
      if (m.find("Бот стоит без причины") != std::string::npos) out.push_back(m);
    }
    return out;
  }
  std::string Name(const Tram* t) const { return t->prefab ? t->prefab->name : t->gameObject()->name; }
  // The player hands the consist to the bot (key M), so that every car runs.
  void HandThePlayersCarToTheBot() {
    Tram* player = switcher->current();
    ASSERT_NE(player, nullptr);
    Input::system().QueueKey(KeyCode::M, true);
    Input::system().QueueKey(KeyCode::M, false);
    world.RunFrame(0.02f);
    ASSERT_TRUE(player->AI);
  }
  // Runs `seconds` of traffic in frames of 0.1 s (five fixed steps each, which keeps
  // sanitizer runs short), adding up how far each leading car runs and counting the
  // frames in which two cars' bodies overlap; `each` runs after every frame.
  template <class F>
  void Drive(float seconds, F each) {
    std::vector<std::pair<Tram*, std::vector<Collider*>>> bodies;
    for (Tram* t : leads) bodies.emplace_back(t, CollisionGuard::Bodies(*t));
    std::map<Tram*, Vector3> last;
    for (Tram* t : leads) last[t] = t->move._frontBogie->transform()->position();
    for (int frame = 0; frame < static_cast<int>(seconds * 10); ++frame) {
      world.RunFrame(0.1f);
      for (Tram* t : leads) {
        const Vector3 p = t->move._frontBogie->transform()->position();
        travelled[t] += Vec3::Distance(p, last[t]);
        last[t] = p;
      }
      each();
      for (size_t i = 0; i < bodies.size(); ++i) {
        for (size_t j = i + 1; j < bodies.size(); ++j) {
          for (Collider* a : bodies[i].second) {
            for (Collider* b : bodies[j].second) {
              if (a->worldShape().Overlaps(b->worldShape()) && overlaps++ == 0) {
                firstOverlap = Name(bodies[i].first) + " / " + Name(bodies[j].first) + " at " + std::to_string(frame);
              }
            }
          }
        }
      }
    }
  }
  testing::LogCapture log;
  World world;
  Switcher* switcher = nullptr;
  std::vector<Tram*> leads;
  std::map<Tram*, float> travelled;
  int overlaps = 0;
  std::string firstOverlap;
};

class FirstMapTrafficTest : public MapTrafficTest {
 protected:
  void SetUp() override { Load("FirstMap"); }
};

TEST_F(FirstMapTrafficTest, TenMinutesOfBotsWithoutAnOverlapEachRunningALapAndNoneStuck) {
  // At least six bots on at least two routes, and one without a route.
  std::set<std::string> routes;
  int bots = 0;
  Tram* parked = nullptr;
  for (Tram* t : leads) {
    if (!t->AI) continue;
    if (t->route.empty()) {
      parked = t;
    } else {
      ++bots;
      routes.insert(t->route);
    }
  }
  EXPECT_GE(bots, 6);
  EXPECT_GE(routes.size(), 2u);
  ASSERT_NE(parked, nullptr);
  HandThePlayersCarToTheBot();
  auto* light = FindObjectOfType<TrafficLight>();
  auto* block = FindObjectOfType<SignalSystem>();
  ASSERT_TRUE(light && block);
  std::set<std::string> waitedAtLight, waitedAtBlock;
  Drive(600, [&] {
    for (Tram* t : leads) {
      if (GameObject* seen = t->botControl.whoISee.get(); seen && t->speed == 0) {
        if (seen->GetComponentInParent<TrafficLight>()) waitedAtLight.insert(Name(t));
        if (seen->GetComponentInParent<SignalSystem>()) waitedAtBlock.insert(Name(t));
      }
    }
  });
  EXPECT_EQ(overlaps, 0) << "first: " << firstOverlap;
  for (Tram* t : leads) {
    if (t == parked) continue;
    // A lap of the circuit is about 976 m.
    EXPECT_GT(travelled[t], 976.0f) << Name(t);
  }
  EXPECT_LT(travelled[parked], 1.0f) << "the car without a route stands";
  EXPECT_TRUE(parked->lights.avariyka);
  EXPECT_FALSE(waitedAtLight.empty()) << "bots queue at the red light";
  EXPECT_FALSE(waitedAtBlock.empty()) << "bots wait for the passing loop to clear";
  EXPECT_TRUE(StuckWarnings().empty()) << StuckWarnings()[0];
  EXPECT_EQ(world.loopExceptions(), 0);
}

// The city in summer and under snow: every car but the player's runs its route by its
// bot, queues at the crossing's red light, and none stands for good; a car without a
// route stands in the depot with its hazard lights on.
struct CityRun {
  const char* map;
  uint32_t seed;
};
void PrintTo(const CityRun& run, std::ostream* out) { *out << run.map << " seed " << run.seed; }
class CityTrafficTest : public MapTrafficTest, public ::testing::WithParamInterface<CityRun> {
 protected:
  void SetUp() override { Load(GetParam().map, GetParam().seed); }
};

TEST_P(CityTrafficTest, TenMinutesOfBotsWithoutAnOverlapEveryRoutedCarRunningAndNoneStuck) {
  std::vector<Tram*> parked;
  std::set<std::string> routes;
  for (Tram* t : leads) {
    if (t->playerHere) continue;
    EXPECT_TRUE(t->AI) << Name(t) << " is driven by its bot";
    if (t->route.empty()) {
      parked.push_back(t);
    } else {
      routes.insert(t->route);
    }
  }
  EXPECT_GE(routes.size(), 4u) << "both tram routes and both trolleybus routes";
  ASSERT_FALSE(parked.empty());
  HandThePlayersCarToTheBot();
  std::set<std::string> waitedAtLight;
  Drive(600, [&] {
    for (Tram* t : leads) {
      GameObject* seen = t->botControl.whoISee.get();
      if (seen && t->speed == 0 && seen->GetComponentInParent<TrafficLight>()) waitedAtLight.insert(Name(t));
    }
  });
  EXPECT_EQ(overlaps, 0) << "first: " << firstOverlap;
  for (Tram* t : leads) {
    if (t->route.empty()) {
      EXPECT_LT(travelled[t], 1.0f) << Name(t) << " has no route and stands";
      EXPECT_TRUE(t->lights.avariyka) << Name(t);
    } else {
      // At least the length of the shortest route, the trolleybuses' shortcut (726 m).
      EXPECT_GT(travelled[t], 726.0f) << Name(t);
    }
  }
  EXPECT_FALSE(waitedAtLight.empty()) << "bots queue at the red light";
  EXPECT_TRUE(StuckWarnings().empty()) << StuckWarnings()[0];
  EXPECT_EQ(world.loopExceptions(), 0);
}

// Seed 296 on the city once ended with an LMLVS standing for good on Track/Cross seeing
// nothing, two cars queued behind it: the collision guard held it where two tracks meet
// for a T3SU that was braking for it. Seed 1053 held an LMLVS at Stop3 for good: three
// walkers round its door each waited for the next.
INSTANTIATE_TEST_SUITE_P(Maps, CityTrafficTest,
                         ::testing::Values(CityRun{"CityMap", 1}, CityRun{"WinterMap", 1}, CityRun{"CityMap", 296},
                                           CityRun{"CityMap", 1053}),
                         [](const ::testing::TestParamInfo<CityRun>& info) {
                           return std::string(info.param.map) + "Seed" + std::to_string(info.param.seed);
                         });

TEST_F(FirstMapTrafficTest, ATrackBlockedOnPurposeEndsInAStuckWarning) {
  // Rubble across the main line of the north side, where route "1" runs.
  GameObject* rubble = GameObject::Create("Rubble");
  rubble->tag = "Tram";
  rubble->transform()->SetPosition({0, 1.5f, 60});
  rubble->AddComponent<BoxCollider>()->SetSize({0.5f, 3, 3});
  for (int frame = 0; frame < 240 * 10 && StuckWarnings().empty(); ++frame) world.RunFrame(0.1f);
  ASSERT_FALSE(StuckWarnings().empty());
  const std::string w = StuckWarnings()[0];
  EXPECT_NE(w.find("Track/NorthMain"), std::string::npos) << w;
  EXPECT_NE(w.find("Rubble"), std::string::npos) << w;
}

}  // namespace
}  // namespace zelv
