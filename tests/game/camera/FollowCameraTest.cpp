// The follow camera: orbit under the touch input, its pitch limits, zoom limits, and
// following a moving target.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "game/camera/FollowCamera.h"
#include "game/camera/MobileCameraControl.h"

namespace zelv {
namespace {

// MobileCameraControl and the time scale are static state that outlives a test, so SetUp and
// TearDown both put the input back to zero and TearDown also restores the scale.
class FollowCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MobileCameraControl::SetTouchInput(0, 0);
    MobileCameraControl::SetZoom(0);
    target = GameObject::Create("Target");
    target->transform()->SetPosition({0, 2, 0});
    GameObject* g = GameObject::Create("OutsideCamera");
    g->transform()->SetPosition({0, 5, -8});
    cam = g->AddComponent<Camera>();
    follow = g->AddComponent<FollowCamera>();
    follow->target = target;
    follow->minZoomDistance = 4;
    follow->maxZoomDistance = 12;
    // The first frame runs only once the target and both zoom limits are set, so every test starts
    // from a camera that has already turned to its target.
    Frame();
  }
  void TearDown() override {
    Time::SetTimeScale(1);
    MobileCameraControl::SetTouchInput(0, 0);
    MobileCameraControl::SetZoom(0);
  }
  // Steps are a fixed 0.02 s, which keeps the movement per frame the same on every machine.
  void Frame(int n = 1) { world.RunFrames(n, 0.02f); }
  Transform* camT() { return cam->transform(); }
  float Distance() { return Vec3::Distance(camT()->position(), target->transform()->position()); }
  float Yaw() { return camT()->eulerAngles().y; }
  // Pitch in -180..180, positive looking down.
  float Pitch() {
    // An angle of 350 comes back as -10, so the limits can be compared as plain signed numbers.
    float p = camT()->eulerAngles().x;
    return p > 180 ? p - 360 : p;
  }

  // The world is built with the fixture, before SetUp creates objects; the raw pointers below are
  // not deleted here.
  World world;
  GameObject* target = nullptr;
  Camera* cam = nullptr;
  FollowCamera* follow = nullptr;
};

TEST_F(FollowCameraTest, StartsFacingTheTargetAndOrbitsOnlyUnderInputOnBothAxes) {
  const Vector3 toTarget = glm::normalize(target->transform()->position() - camT()->position());
  EXPECT_NEAR(glm::dot(camT()->forward(), toTarget), 1, 1e-5);
  EXPECT_EQ(follow->startPos, Vector3(0, 5, -8));
  // The last check adds up the whole table: the two single-axis rows turn nothing, then 0.5 and -1
  // leave the yaw half a degree below its start.
  const float yaw0 = Yaw();
  struct Case {
    float h, v;
    bool turns;
  } cases[] = {{1, 0, false}, {0, 0.5f, false}, {0.5f, 0.2f, true}, {-1, -0.1f, true}};
  for (const Case& c : cases) {
    const float before = Yaw();
    MobileCameraControl::SetTouchInput(c.h, c.v);
    Frame();
    EXPECT_EQ(std::fabs(Mathf::DeltaAngle(before, Yaw())) > 0.1f, c.turns) << c.h << "," << c.v;
  }
  EXPECT_NEAR(Mathf::DeltaAngle(yaw0, Yaw()), -0.5f, 0.05f) << "turned +0.5 then -1 degrees";
  // The target stays in the middle of the view.
  const Vector3 now = glm::normalize(target->transform()->position() - camT()->position());
  EXPECT_NEAR(glm::dot(camT()->forward(), now), 1, 1e-4);
}

TEST_F(FollowCameraTest, PausedTouchesDoNotTurnButAPinchStillZooms) {
  Time::SetTimeScale(0);
  const float yaw = Yaw(), d = Distance();
  MobileCameraControl::SetTouchInput(1, 1);
  MobileCameraControl::SetZoom(0.05f);
  Frame();
  EXPECT_FLOAT_EQ(Yaw(), yaw);
  // The start distance is the root of 9 + 64, about 8.54 m, so moving 0.15 m nearer (0.05 times 3)
  // stays clear of the limit at 4.
  EXPECT_NEAR(Distance(), d - 0.15f, 1e-4) << "a pinch frame moves zoomStep x zoomSpeed nearer";
}

TEST_F(FollowCameraTest, PitchStaysWithinItsLimits) {
  // The small horizontal value is needed because input on one axis alone does not turn the camera.
  // The tolerance of 2.5 leaves room for stopping up to about one step short of a limit.
  follow->rotIntensity = 2;
  // Pushing the camera up (finger down) and then down (finger up) for a long while.
  MobileCameraControl::SetTouchInput(0.1f, -1);
  for (int i = 0; i < 200; ++i) {
    Frame();
    ASSERT_LE(Pitch(), follow->maxXLimit + 1e-3f) << i;
  }
  EXPECT_NEAR(Pitch(), follow->maxXLimit, 2.5f);
  MobileCameraControl::SetTouchInput(0.1f, 1);
  for (int i = 0; i < 200; ++i) {
    Frame();
    // minXlimit is held as a positive number, so the lower bound is its negative.
    ASSERT_GE(Pitch(), -follow->minXlimit - 1e-3f) << i;
  }
  EXPECT_NEAR(Pitch(), -follow->minXlimit, 2.5f);
}

TEST_F(FollowCameraTest, DistanceStaysWithinTheZoomLimitsAndFollowsAMovingTarget) {
  const Quaternion rot = camT()->rotation();
  MobileCameraControl::SetZoom(1);  // 3 m nearer each frame, held
  for (int i = 0; i < 10; ++i) {
    // The target moves before every frame, so the limit has to hold against its new position and
    // not just against a still one.
    target->transform()->SetPosition(target->transform()->position() + Vector3(0.5f, 0, 2));
    Frame();
    ASSERT_GE(Distance(), follow->minZoomDistance - 1e-3f);
  }
  EXPECT_NEAR(Distance(), 4, 1e-3);
  MobileCameraControl::SetZoom(-1);
  for (int i = 0; i < 10; ++i) {
    target->transform()->SetPosition(target->transform()->position() + Vector3(-1, 0, 1));
    Frame();
    ASSERT_LE(Distance(), follow->maxZoomDistance + 1e-3f);
  }
  MobileCameraControl::SetZoom(0);
  Frame();
  EXPECT_NEAR(Distance(), 12, 1e-3);
  // Following keeps the orientation: the camera stands behind its forward direction.
  EXPECT_NEAR(glm::dot(camT()->rotation(), rot), 1, 1e-5);
  // The vector runs from target to camera, so a dot product of -1 with the forward direction puts
  // the camera exactly behind.
  const Vector3 delta = camT()->position() - target->transform()->position();
  EXPECT_NEAR(glm::dot(glm::normalize(delta), camT()->forward()), -1, 1e-5);
}

TEST_F(FollowCameraTest, NothingHappensWhileTheCameraIsOff) {
  // Only the Camera is switched off; the follow component stays enabled, yet turning, zoom and a
  // moved target must all leave the position exactly equal.
  cam->SetEnabled(false);
  const Vector3 p = camT()->position();
  MobileCameraControl::SetTouchInput(1, 1);
  MobileCameraControl::SetZoom(1);
  target->transform()->SetPosition({10, 0, 10});
  Frame(3);
  EXPECT_EQ(camT()->position(), p);
}

}  // namespace
}  // namespace zelv
