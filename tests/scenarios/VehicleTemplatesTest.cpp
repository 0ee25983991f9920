// Each vehicle template, copied into a small world as the spawner will copy it, is a
// working car: it wakes with its parts wired, drives along a segment on its bogies,
// opens its doors and lowers its collector on the player's keys.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "game/vehicle/Bogie.h"
#include "game/vehicle/Pricep.h"
#include "game/vehicle/Tram.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

class VehicleTemplatesTest : public ::testing::TestWithParam<const char*> {
 protected:
  World world;
};

TEST_P(VehicleTemplatesTest, CopyDrivesOnItsBogiesAndAnswersThePlayersKeys) {
  const std::string model = GetParam();
  // A straight along +Z, points every 4 m; the car is placed with its rear bogie at z = 20.
  WaypointContainer* track = testing::StraightSegment("Track", 60, 4.0f, {0, 0, 0});
  TemplateRef t = SceneFile::LoadTemplate("templates/" + model + ".json");
  ASSERT_TRUE(t.valid());
  GameObject* car = Instantiate(t, Vector3(0, 0, 20), Quat::identity());
  ASSERT_NE(car, nullptr);
  Tram* tram = car->transform()->Find(model)->gameObject()->GetComponent<Tram>();
  ASSERT_NE(tram, nullptr);
  EXPECT_EQ(tram->prefab.get(), car);
  EXPECT_TRUE(tram->CompareTag("Tram"));
  for (Bogie* b : car->GetComponentsInChildren<Bogie>()) {
    b->waypointContainer = track;
    b->currentWaypointIndex = static_cast<int>(b->transform()->position().z / 4.0f) + 1;
  }
  tram->currentRoute = track;
  tram->playerHere = true;
  world.RunFrame(0.02f);
  ASSERT_FALSE(tram->cameras.empty());
  EXPECT_TRUE(tram->cameras[tram->camIndex]->enabled());
  EXPECT_TRUE(tram->animParts.pantUp);  // ready to drive

  // Drive at 5 m/s for 4 s by hand: the body follows its bogies down the track.
  for (int i = 0; i < 200; ++i) {
    tram->speed = 5;
    world.RunFrame(0.02f);
  }
  Vector3 rear = tram->move._rearBogie->transform()->position();
  EXPECT_NEAR(rear.z, 40.0f, 1.0f);
  EXPECT_NEAR(rear.x, 0.0f, 0.02f);
  EXPECT_LT(Vec3::Distance(tram->transform()->position(), rear), 0.2f);
  if (auto* section = car->GetComponentInChildren<Pricep>()) {
    // The rear section runs on its own bogie behind the motor car.
    Vector3 s = section->bogie->transform()->position();
    EXPECT_NEAR(s.x, 0.0f, 0.02f);
    EXPECT_LT(s.z, rear.z - 5.0f);
    EXPECT_EQ(section->bogie->waypointContainer.get(), track);
  }

  tram->speed = 0;
  world.RunFrame(0.02f);
  Input::system().QueueKey(KeyCode::Q, true);
  Input::system().QueueKey(KeyCode::Q, false);
  world.RunFrame(0.02f);
  EXPECT_TRUE(tram->animParts.doorsOpened);
  for (auto& door : tram->animParts.doors) EXPECT_TRUE(door->GetBool("Open"));
  Input::system().QueueKey(KeyCode::T, true);
  Input::system().QueueKey(KeyCode::T, false);
  world.RunFrame(0.02f);
  EXPECT_FALSE(tram->animParts.pantUp);
  EXPECT_TRUE(tram->animParts.pant->GetBool("Off"));
  EXPECT_EQ(world.loopExceptions(), 0);
}

// The hazard lights must show to whoever stands ahead of the car or behind it (the follow
// camera, the car behind): on each side a lamp that lights on the end wall, not only on
// the side where an end view sees just its edge.
TEST_P(VehicleTemplatesTest, HazardLampsShowOnBothEnds) {
  const std::string model = GetParam();
  TemplateRef t = SceneFile::LoadTemplate("templates/" + model + ".json");
  ASSERT_TRUE(t.valid());
  GameObject* car = Instantiate(t, Vector3(0, 0, 20), Quat::identity());
  ASSERT_NE(car, nullptr);
  Transform* body = car->transform()->Find(model);
  Tram* tram = body->gameObject()->GetComponent<Tram>();
  ASSERT_NE(tram, nullptr);
  world.RunFrame(0.02f);
  tram->lights.AvariykaOnOff();
  world.RunFrame(0.02f);
  const float front = body->Find("FrontEnd")->Find("Lower")->position().z,
              rear = body->Find("RearEnd")->Find("Lower")->position().z;
  for (auto* lamps : {&tram->lights.leftBlinkers, &tram->lights.rightBlinkers}) {
    bool ahead = false, behind = false;
    for (auto& lamp : *lamps) {
      ASSERT_TRUE(lamp);
      auto* r = lamp->GetComponent<MeshRenderer>();
      ASSERT_NE(r, nullptr);
      EXPECT_TRUE(lamp->activeInHierarchy() && r->enabled()) << lamp->name;
      const float z = lamp->transform()->position().z;
      ahead = ahead || z > front;
      behind = behind || z < rear;
    }
    EXPECT_TRUE(ahead && behind) << model << ": no lamp on an end wall";
  }
}

INSTANTIATE_TEST_SUITE_P(Models, VehicleTemplatesTest, ::testing::Values("T3SU", "LMLVS", "ZiU-9"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n) {
                             if (c == '-') c = '_';
                           }
                           return n;
                         });

}  // namespace
}  // namespace zelv
