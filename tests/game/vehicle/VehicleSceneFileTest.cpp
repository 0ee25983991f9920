/*
 * Builds scenes from inline JSON through SceneFile::Build and checks the objects that come out.
 * One test reads plain fields, sub-object fields and path references back from the built car, then
 * runs frames to see it follow its waypoints. The other gives a sub-object an unknown key and
 * expects the build to fail with a message. Each test creates its World before building.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneFile.h"
#include "game/fleet/Switcher.h"
#include "tests/game/vehicle/CarBuilder.h"
#include "engine/core/Reflection.h"

namespace zelv {
namespace {

// A car described as scene data, the way templates and maps give it: the nested
// sub-objects of the root take their fields from the file, and the references resolve
// to the copy's own objects.
TEST(VehicleSceneFileTest, ACarFromSceneDataWiresItselfAndRunsAlongItsSegment) {
  World world;
  std::string error;
  // References are written as paths from the top of the scene, so the inner T3SU is
  // "Trams/T3SU/T3SU" and its bogies are siblings of it, not children.
  const bool built = SceneFile::Build(Json::parse(R"({"objects": [
    {"name": "Line", "components": [{"component": "WaypointContainer",
        "waypoints": ["Line/P0", "Line/P1", "Line/P2", "Line/P3"], "connectWaypoints": false}],
     "children": [
       {"name": "P0", "position": [0, 0, 0], "components": [{"component": "Waypoint"}]},
       {"name": "P1", "position": [0, 0, 10], "components": [{"component": "Waypoint"}]},
       {"name": "P2", "position": [0, 0, 20], "components": [{"component": "Waypoint"}]},
       {"name": "P3", "position": [0, 0, 30], "components": [{"component": "Waypoint"}]}]},
    {"name": "Trams", "components": [{"component": "Switcher", "trams": ["Trams/T3SU/T3SU"], "currentTram": 0}],
     "children": [
       {"name": "T3SU", "children": [
         {"name": "T3SU", "components": [{"component": "Tram", "prefab": "Trams/T3SU", "currentRoute": "Line",
            "route": "5", "speed": 4,
            "move": {"frontBogie": "Trams/T3SU/Front", "rearBogie": "Trams/T3SU/Rear", "rotateSpeed": 2},
            "playerControl": {"maxSpeed": 9},
            "animParts": {"pantUp": true}}]},
         {"name": "Rear", "position": [0, 0, 0], "components": [{"component": "Bogie", "currentWaypointIndex": 1,
            "Wheels": ["Trams/T3SU/Rear/Wheel"]}],
          "children": [{"name": "Wheel"}]},
         {"name": "Front", "position": [0, 0, 8], "components": [{"component": "Bogie", "currentWaypointIndex": 1}]}]}]}
  ]})"),
                                       "vehicle.json", &error);
  ASSERT_TRUE(built) << error;
  Tram* tram = FindObjectOfType<Tram>();
  ASSERT_NE(tram, nullptr);
  EXPECT_EQ(tram->route, "5");
  // 9 and 2 are exact as floats, so plain equality is enough here.
  EXPECT_EQ(tram->playerControl.maxSpeed, 9.0f);
  EXPECT_EQ(tram->move.rotateSpeed, 2.0f);
  EXPECT_EQ(tram->prefab->name, "T3SU");
  // 50 frames of 0.02 s make 1 s. At speed 4 the rear bogie goes from z 0 to z 4, still short of
  // P1 at z 10.
  world.RunFrames(50, 0.02f);
  EXPECT_TRUE(tram->playerHere);
  EXPECT_TRUE(tram->isOn);
  Bogie* rear = tram->move._rearBogie.get();
  ASSERT_NE(rear, nullptr);
  EXPECT_NEAR(rear->transform()->position().z, 4.0f, 0.05f);  // 1 s at 4 m/s
  // The body steps before its bogies here, so it trails them by one step.
  EXPECT_NEAR(Vec3::Distance(tram->transform()->position(), rear->transform()->position()), 4 * 0.02f, 0.005f);
  // The scene gives the wheel no rotation, so any other value than identity comes from rolling.
  EXPECT_NE(rear->Wheels[0]->localRotation(), Quat::identity());
}

// The value is null, so what the error has to name is the key itself, along with the file name
// passed to Build.
TEST(VehicleSceneFileTest, AnUnknownFieldOfASubObjectIsALoadErrorNamingIt) {
  World world;
  std::string error;
  EXPECT_FALSE(SceneFile::Build(Json::parse(R"({"objects": [
    {"name": "Car", "components": [{"component": "Tram", "move": {"frontBogy": null}}]}]})"),
                                "bad.json", &error));
  EXPECT_NE(error.find("frontBogy"), std::string::npos) << error;
  EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
}

}  // namespace
}  // namespace zelv
