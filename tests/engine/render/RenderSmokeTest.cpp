/*
 * Renders a red box over a ground grid, lit by a light with soft shadows, then saves the frame as
 * a PNG and tests its middle pixel. It checks that drawing works end to end, not exact colours.
 */
#include "RenderTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace zelv::test {
namespace {

class RenderSmoke : public OffscreenRenderTest {};

TEST_F(RenderSmoke, DrawsSomething) {
  GameObject* camGo = GameObject::Create("Camera");
  camGo->AddComponent<Camera>();
  camGo->transform()->SetPosition({0, 1, -5});
  camGo->transform()->LookAt(Vector3(0, 0, 0));
  GameObject* sun = GameObject::Create("Sun");
  Light* l = sun->AddComponent<Light>();
  l->shadows = LightShadows::Soft;
  sun->transform()->SetEulerAngles({50, 30, 0});
  GameObject* cube = GameObject::Create("Cube");
  auto* mr = cube->AddComponent<MeshRenderer>();
  mr->mesh = MeshBuilder::Box(Vector3(1));
  mr->sharedMaterial = std::make_shared<Material>();
  mr->sharedMaterial->SetColor(Color::red());
  cube->transform()->SetPosition({0, 0.5f, 0});
  GameObject* ground = GameObject::Create("Ground");
  auto* gr = ground->AddComponent<MeshRenderer>();
  gr->mesh = MeshBuilder::GroundGrid(20, 20, 4, 4);
  auto shot = RenderFrame();
  SavePng(*shot, "smoke");
  // The camera looks from (0, 1, -5) at the origin, so its centre ray is at height 0.1 when it
  // meets the cube's front at z = -0.5: red box, not ground.
  EXPECT_TRUE(IsReddish(shot->GetPixel(width / 2, height / 2)));
}

}  // namespace
}  // namespace zelv::test
