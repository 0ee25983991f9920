/*
 * Checks the components that draw routes and markers by changing their input, running a frame and
 * looking at the result. Route lines are compared through their LineRenderer's points, while
 * navigation lines and markers are judged by whether their objects are active. The input is a
 * moved point, a route, the player's choice of car or a stored setting, and a change shows only
 * once a frame has run.
 */
#include <gtest/gtest.h>

#include "game/fleet/Switcher.h"
#include "game/storage/FilePrefs.h"
#include "game/track/Markers.h"
#include "game/track/NavigationLines.h"
#include "game/track/RouteLine.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

// Unlike StoreTest, this fixture does not empty the data folder.
class RouteDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { FilePrefs::ResetForTests(); }
  void TearDown() override {
    // Deleted before the reset, so that a "Markers" value set by a test does not reach later ones.
    FilePrefs::DeleteKey("Markers");
    FilePrefs::ResetForTests();
  }
  // A route line named `name` through three points of its own.
  RouteLine* Line(const std::string& name, Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->AddComponent<LineRenderer>();
    auto* line = g->AddComponent<RouteLine>();
    // The points lie at z 0, 5 and 10 and are children of the line, so moving the line moves them
    // too.
    for (int i = 0; i < 3; ++i) {
      GameObject* p = GameObject::Create("P" + std::to_string(i), g->transform());
      p->transform()->SetPosition({0, 0.1f, 5.0f * i});
      line->route.emplace_back(p->AddComponent<Waypoint>());
    }
    return line;
  }
  World world;
};

TEST_F(RouteDisplayTest, ARouteLineRunsThroughItsPointsAndFollowsThemWhenTheyMove) {
  RouteLine* line = Line("1");
  line->lineWidth = 0.3f;
  world.RunFrame(0.02f);
  LineRenderer* r = line->GetComponent<LineRenderer>();
  ASSERT_EQ(r->positionCount(), 3);
  EXPECT_EQ(r->GetPosition(2), Vector3(0, 0.1f, 10));
  EXPECT_FLOAT_EQ(r->startWidth, 0.3f);
  EXPECT_FLOAT_EQ(r->endWidth, 0.3f);
  // Only the middle point moves. The next frame must pick it up, so the positions cannot be taken
  // once at the start.
  line->route[1]->transform()->SetPosition({2, 0.1f, 5});
  world.RunFrame(0.02f);
  EXPECT_EQ(r->GetPosition(1), Vector3(2, 0.1f, 5));
}

TEST_F(RouteDisplayTest, NavigationLinesShowTheLineOfTheRouteOnly) {
  auto* nav = GameObject::Create("Navigation")->AddComponent<NavigationLines>();
  // Turned off so that the route set by hand below decides, not a player's car.
  nav->followPlayer = false;
  nav->line = {Line("1"), Line("2")};
  struct Case {
    std::string route;
    bool one, two;
  } cases[] = {{"1", true, false}, {"2", false, true}, {"", false, false}, {"3", false, false}};
  // The cases run on one component, so each must also undo the one before: going from "1" to "2"
  // hides the first line and shows the second. An empty route and one without a line, such as "3",
  // hide both.
  for (const Case& c : cases) {
    nav->currentRoute = c.route;
    world.RunFrame(0.02f);
    EXPECT_EQ(nav->line[0]->gameObject()->activeSelf(), c.one) << "'" << c.route << "'";
    EXPECT_EQ(nav->line[1]->gameObject()->activeSelf(), c.two) << "'" << c.route << "'";
  }
}

TEST_F(RouteDisplayTest, NavigationLinesFollowTheRouteOfThePlayersCar) {
  GameObject* map = GameObject::Create("Map");
  auto* switcher = map->AddComponent<Switcher>();
  WaypointContainer* track = testing::StraightSegment("Track", 5, 5);
  std::vector<testing::Car> cars;
  // The routes match the names of the two lines made below, which is how a car's line is found.
  for (const char* route : {"1", "2"}) {
    testing::CarPlan plan;
    plan.name = std::string("Car") + route;
    plan.route = track;
    plan.parent = map->transform();
    cars.push_back(testing::BuildCar(plan));
    cars.back().tram->route = route;
    cars.back().Start();
    switcher->trams.emplace_back(cars.back().tram);
  }
  switcher->currentTram = 0;
  auto* nav = GameObject::Create("Navigation")->AddComponent<NavigationLines>();
  nav->line = {Line("1"), Line("2")};
  world.RunFrames(2, 0.02f);
  EXPECT_TRUE(nav->line[0]->gameObject()->activeSelf());
  EXPECT_FALSE(nav->line[1]->gameObject()->activeSelf());
  // Moves the player from the first car to the second. No route is assigned here, so the lines can
  // only change because the current car did.
  switcher->Switch();
  world.RunFrame(0.02f);
  EXPECT_FALSE(nav->line[0]->gameObject()->activeSelf());
  EXPECT_TRUE(nav->line[1]->gameObject()->activeSelf());
}

TEST_F(RouteDisplayTest, MarkersFollowTheSettingAndStayShownWhileItIsAbsent) {
  auto* markers = GameObject::Create("Markers")->AddComponent<Markers>();
  GameObject* a = GameObject::Create("A");
  markers->markers = {a};
  struct Case {
    // Only 1 or a missing key shows the markers; 2 hides them just as 0 does. The order alternates
    // between shown and hidden, so from the second case on each frame has to change the state left
    // by the one before.
    int setting;  // -1: no key
    bool shown;
  } cases[] = {{-1, true}, {0, false}, {1, true}, {2, false}};
  for (const Case& c : cases) {
    if (c.setting < 0) {
      FilePrefs::DeleteKey("Markers");
    } else {
      FilePrefs::SetInt("Markers", c.setting);
    }
    world.RunFrame(0.02f);
    EXPECT_EQ(a->activeSelf(), c.shown) << c.setting;
  }
}

}  // namespace
}  // namespace zelv
