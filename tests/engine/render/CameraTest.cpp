/*
 * Checks how a camera maps world points to the screen and back, and how the main camera is picked.
 * The mapping is tested by projecting points, reversing the projection and casting rays, first
 * from behind the origin and then with the camera turned. Expected positions follow from the 400 x
 * 200 screen set at the start.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

namespace zelv {
namespace {

TEST(Camera, ScreenPointsFollowTheLeftHandedView) {
  World world;
  Screen::SetSize(400, 200);
  GameObject* g = GameObject::Create("Camera");
  // From 10 units behind the origin, looking along +Z, the origin falls on the screen centre (200,
  // 100) at depth 10.
  g->transform()->SetPosition({0, 0, -10});
  Camera* cam = g->AddComponent<Camera>();
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 200, 1e-3f);
    EXPECT_NEAR(centre.y, 100, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);  // distance in front
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 200);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 0}).y, 100);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0);  // behind
    for (Vector3 p : {Vector3(1.5f, -2, 3), Vector3(-4, 1, 30)}) {
      // The z of a screen point carries its depth, which is what lets the projection be reversed.
      Vector3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p));
      EXPECT_NEAR(glm::length(back - p), 0, 1e-3f);
    }
  }
  // A camera turned to look along +X sees +Z on its left.
  cam->orthographic = false;
  // A ray through a screen point passes through what shows there.
  Vector3 target(2, -1, 5), origin, dir;
  Vector3 sp = cam->WorldToScreenPoint(target);
  cam->ScreenPointToRay(Vector2(sp.x, sp.y), origin, dir);
  Vector3 toTarget = Vec3::Normalized(target - origin);
  EXPECT_NEAR(glm::dot(dir, toTarget), 1.0f, 1e-5f);
  // The ray starts on the near plane, not at the camera itself.
  EXPECT_NEAR(glm::dot(origin - g->transform()->position(), g->transform()->forward()), cam->nearClipPlane, 1e-3f);
  g->transform()->SetPosition({0, 0, 0});
  g->transform()->SetEulerAngles({0, 90, 0});
  EXPECT_NEAR(cam->WorldToScreenPoint({10, 0, 0}).x, 200, 1e-3f);
  EXPECT_LT(cam->WorldToScreenPoint({10, 0, 3}).x, 200);
  // Aspect and pixel size come from the camera's rectangle of the screen.
  cam->rect = Vector4(0, 0, 0.5f, 1);
  // Half of 400 is 200 pixels, and the full height is 200, so the aspect is 1.
  EXPECT_EQ(cam->pixelWidth(), 200);
  EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  World world;
  GameObject* a = GameObject::Create("A");
  a->AddComponent<Camera>();
  GameObject* b = GameObject::Create("B");
  b->tag = "MainCamera";
  Camera* cb = b->AddComponent<Camera>();
  GameObject* c = GameObject::Create("C");
  c->tag = "MainCamera";
  Camera* cc = c->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), cb);
  cb->SetEnabled(false);
  EXPECT_EQ(Camera::main(), cc);
  c->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // The disabled and the inactive camera both drop out, which leaves the untagged one.
  EXPECT_EQ(Camera::allCameras().size(), 1u);
}

}  // namespace
}  // namespace zelv
