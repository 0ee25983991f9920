// Snow falls only on a winter map: on any other map the emitter is gone before the
// first frame is drawn.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "game/menu/MapProperties.h"
#include "game/vehicle/SnowTroll.h"

namespace zelv {
namespace {

class SnowTrollTest : public ::testing::Test {
 protected:
  // A map as a scene file builds it: every object exists before the first wakes.
  GameObject* MakeMap(int winter) {
    GameObject* root = GameObject::Create("Map");
    root->SetActive(false);
    if (winter >= 0) {
      GameObject::Create("MapProperties", root->transform())->AddComponent<MapProperties>()->isWinterMap = winter == 1;
    }
    GameObject* eye = GameObject::Create("Camera", root->transform());
    eye->transform()->SetPosition({30, 2, -40});
    eye->AddComponent<Camera>();
    snow = GameObject::Create("Snow", root->transform());
    auto* ps = snow->AddComponent<ParticleSystem>();
    ps->rateOverTime = 200;
    ps->prewarm = true;
    troll = snow->AddComponent<SnowTroll>();
    return root;
  }
  World world;
  GameObject* snow = nullptr;
  SnowTroll* troll = nullptr;
};

TEST_F(SnowTrollTest, OnlyAWinterMapKeepsItsSnow) {
  struct Case {
    int winter;  // -1: no map description
    bool snows;
  } cases[] = {{1, true}, {0, false}, {-1, false}};
  for (const Case& c : cases) {
    GameObject* map = MakeMap(c.winter);
    ParticleSystem* ps = snow->GetComponent<ParticleSystem>();
    map->SetActive(true);
    // Awake is over: a removed emitter has not spent its prewarm.
    if (!c.snows) {
      EXPECT_EQ(ps->particleCount(), 0) << c.winter;
      EXPECT_EQ(ps->time(), 0.0f) << c.winter;
    }
    // What the renderer drew in the first frame (the snow is the only renderer).
    world.RunFrame(0.02f);
    if (c.snows) {
      EXPECT_GE(ps->time(), ps->duration) << "prewarmed before its first picture";
      EXPECT_GT(ps->particleCount(), 100);
    }
    EXPECT_EQ(world.Service<RenderSystem>().stats().visibleRenderers, c.snows ? 1 : 0) << c.winter;
    EXPECT_EQ(FindObjectOfType<SnowTroll>(true) != nullptr, c.snows) << c.winter;
    if (c.snows) {
      EXPECT_EQ(troll->ParticleSystem->gameObject(), snow);
      EXPECT_EQ(troll->map->isWinterMap, true);
      // It falls over the camera showing the view.
      EXPECT_NEAR(snow->transform()->position().x, 30, 1e-4);
      EXPECT_NEAR(snow->transform()->position().z, -40, 1e-4);
      EXPECT_GT(snow->transform()->position().y, 2);
    }
    Object::Destroy(map);
    world.RunFrame(0.02f);
  }
}

}  // namespace
}  // namespace zelv
