// The map check: each kind of fault in a small network is found, and every shipped
// map passes with no finding (also through `zelv --validate-maps`).
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/track/MapValidator.h"
#include "game/track/Strelka.h"
#include "game/vehicle/Tram.h"
#include "game/vehicle/Waypoint.h"
#include "game/vehicle/WaypointContainer.h"
#include "support/ProgramRun.h"

namespace zelv {
namespace {

// The stops' own component comes with the stops; the check knows them by their type name.
class Stop : public Component {
 public:
  ZELV_COMPONENT(Stop)
};

// A loop of two straights 100 m long and two joins, one car on the first straight;
// `fault` spoils one thing.
class MapValidatorTest : public ::testing::Test {
 protected:
  WaypointContainer* Segment(const std::string& name, Vector3 from, Vector3 to, int points = 11) {
    GameObject* g = GameObject::Create(name, track->transform());
    auto* w = g->AddComponent<WaypointContainer>();
    for (int i = 0; i < points; ++i) {
      GameObject* p = GameObject::Create(std::to_string(i), g->transform());
      p->transform()->SetPosition(from + (to - from) * (static_cast<float>(i) / (points - 1)));
      w->waypoints.emplace_back(p->AddComponent<Waypoint>());
    }
    return w;
  }
  // A switch zone a few metres before the end of `on`.
  Strelka* Join(const std::string& name, WaypointContainer* on, WaypointContainer* next) {
    GameObject* g = GameObject::Create(name, root->transform());
    Vector3 before = on->waypoints[on->count() - 3]->transform()->position();
    g->transform()->SetPosition(before + Vector3(0, 2, 0));
    g->AddComponent<BoxCollider>()->SetSize(Vector3(5, 4, 4));
    auto* s = g->AddComponent<Strelka>();
    s->type = Strelka::Type::Сходная;
    s->shodnaya.route = next;
    return s;
  }
  std::vector<std::string> Build(const std::string& fault) {
    root = GameObject::Create("Map");
    root->SetActive(false);  // nothing needs to run: the check reads the layout
    track = GameObject::Create("Track", root->transform());
    WaypointContainer* south = Segment("South", {0, 0, 0}, {100, 0, 0});
    WaypointContainer* north = Segment("North", {100, 0, fault == "gap" ? 0.3f : 0.05f}, {0, 0, 0});
    Join("JoinSouth", south, north);
    if (fault != "dead end") Join("JoinNorth", north, south);
    if (fault == "nowhere") Join("JoinNowhere", north, nullptr);
    if (fault == "unreachable") {
      WaypointContainer* spur = Segment("Spur", {100, 0, 60}, {100, 0, 0.05f});
      Join("JoinSpur", spur, north);  // wired into the network, yet no car gets there
    }
    if (fault == "scenery") Segment("CrossingRoad", {50, 0, -40}, {50, 0, -5});
    if (fault == "stop" || fault == "stop on track") {
      // The stop stands on its platform, 4 m off the track; its zone is what counts.
      GameObject* stop = GameObject::Create("Stop 1", root->transform());
      stop->AddComponent<Stop>();
      stop->transform()->SetPosition({50, 0, 4});
      auto* zone = stop->AddComponent<BoxCollider>();
      zone->SetIsTrigger(true);
      zone->SetCenter({0, 1.5f, fault == "stop" ? 4.0f : -4.0f});
      zone->SetSize({2.4f, 3, 18});
    }
    GameObject::Create("Car", root->transform())->AddComponent<Tram>()->currentRoute = south;
    return MapValidator::Check();
  }
  World world;
  GameObject* root = nullptr;
  GameObject* track = nullptr;
};

TEST_F(MapValidatorTest, EachFaultIsOneFindingNamingIt) {
  const struct {
    const char* fault;
    const char* finding;  // nullptr: none
  } cases[] = {
      {"", nullptr},
      {"stop on track", nullptr},
      {"gap", "segment Map/Track/South ends 0.30 m from the start of Map/Track/North"},
      {"nowhere", "switch Map/JoinNowhere: its continuation leads nowhere"},
      {"unreachable", "segment Map/Track/Spur cannot be reached"},
      {"dead end", nullptr},  // a stabling track: its cars stop at its end
      {"scenery", nullptr},   // a road drawn at a crossing, no switch and no car on it
      {"stop", "stop Map/Stop 1 does not lie on a track"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    std::vector<std::string> findings = Build(c.fault);
    if (!c.finding) {
      EXPECT_TRUE(findings.empty()) << (findings.empty() ? "" : findings.front());
    } else {
      bool found = false;
      for (const auto& f : findings) found |= f.rfind(c.finding, 0) == 0;
      EXPECT_TRUE(found) << (findings.empty() ? std::string("no finding") : findings.front());
      EXPECT_EQ(findings.size(), 1u);
    }
    Object::DestroyImmediate(root);
  }
}

TEST(ShippedMapsTest, EveryMapPassesTheCheck) {
  auto r = testing::RunProgram({"--validate-maps"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  for (const char* map : {"FirstMap", "CityMap", "WinterMap"}) {
    EXPECT_NE(r.out.find(std::string("zelv: map ") + map + ": 0 findings"), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace zelv
