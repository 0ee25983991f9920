#include "game/vehicle/ObstacleGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/SphereCollider.h"
#include "tests/game/bots/BotWorld.h"

namespace zelv {
namespace {

// The colliders a question about the box round `at` (half a metre each way) is given.
std::vector<Collider*> Near(const Vector3& at, float half = 0.5f) {
  std::vector<Collider*> out;
  ObstacleGrid::Get().Visit(at - Vector3(half), at + Vector3(half),
                            [&](const ObstacleGrid::Entry& e) { out.push_back(e.collider); });
  return out;
}

bool Holds(const std::vector<Collider*>& found, const GameObject* g) {
  return std::any_of(found.begin(), found.end(), [g](Collider* c) { return c->gameObject() == g; });
}

TEST(ObstacleGridTest, AnswersWithWhatIsTaggedTramAndEnabledWhereItStandsAtTheMomentOfAsking) {
  World world;
  GameObject* block = testing::Blocker("Block", {0, 1.5f, 0});
  GameObject* plain = GameObject::Create("Plain");
  plain->AddComponent<BoxCollider>();
  world.RunFrame(0.02f);
  EXPECT_TRUE(Holds(Near({0, 1.5f, 0}), block));
  EXPECT_FALSE(Holds(Near({0, 0, 0}), plain)) << "untagged colliders are not asked about";

  // Moved far (into other cells) between two questions of one frame.
  block->transform()->SetPosition({100, 1.5f, -40});
  EXPECT_FALSE(Holds(Near({0, 1.5f, 0}), block));
  EXPECT_TRUE(Holds(Near({100, 1.5f, -40}), block));

  // Made after the grid was first asked, switched off and on, removed.
  GameObject* late = testing::Blocker("Late", {30, 1.5f, 30});
  EXPECT_TRUE(Holds(Near({30, 1.5f, 30}), late));
  late->SetActive(false);
  EXPECT_FALSE(Holds(Near({30, 1.5f, 30}), late));
  late->SetActive(true);
  EXPECT_TRUE(Holds(Near({30, 1.5f, 30}), late));
  Object::Destroy(late);
  world.RunFrame(0.02f);
  EXPECT_TRUE(Near({30, 1.5f, 30}).empty());

  // Larger than the cells (a wall across the map): found from anywhere along it, once.
  GameObject* wall = GameObject::Create("Wall");
  wall->tag = "Tram";
  wall->AddComponent<BoxCollider>()->SetSize({400, 3, 1});
  wall->transform()->SetPosition({0, 1.5f, 200});
  for (float x : {-190.0f, 0.0f, 190.0f}) {
    const std::vector<Collider*> found = Near({x, 1.5f, 200});
    EXPECT_EQ(std::count_if(found.begin(), found.end(), [&](Collider* c) { return c->gameObject() == wall; }), 1) << x;
  }
  // A question over a wide field of cells still finds each entry once.
  const std::vector<Collider*> wide = Near({0, 1.5f, 100}, 150);
  EXPECT_EQ(std::count_if(wide.begin(), wide.end(), [&](Collider* c) { return c->gameObject() == wall; }), 1);
  EXPECT_TRUE(Holds(wide, block));
}

TEST(ObstacleGridTest, ACarsBodyNamesItsCarAndFollowsItAlongTheTrack) {
  World world;
  WaypointContainer* line = testing::StraightSegment("Line", 41, 5);
  testing::Car car = testing::BuildBotCar("Car", line, 0);
  car.Start();
  world.RunFrame(0.02f);
  auto bodyAt = [&](float z) {
    Tram* found = nullptr;
    ObstacleGrid::Get().Visit({-0.1f, 1, z}, {0.1f, 2, z}, [&](const ObstacleGrid::Entry& e) {
      if (e.collider->gameObject() == car.tram->gameObject()) found = e.car;
    });
    return found;
  };
  EXPECT_EQ(bodyAt(5), car.tram);
  // Driven on 40 m by its bot: the body's box went with it.
  for (int i = 0; i < 50 * 20 && car.tram->transform()->position().z < 40; ++i) world.RunFrame(0.02f);
  const float rear = car.tram->transform()->position().z;
  ASSERT_GE(rear, 40);
  EXPECT_EQ(bodyAt(rear + 5), car.tram);
  EXPECT_EQ(bodyAt(rear - 5), nullptr);
}

}  // namespace
}  // namespace zelv
