/*
 * Holds the camera at an offset from its target. Start aims at the target and takes the first
 * offset; Update then reads the shared touch input, turns the offset, limits the pitch, applies
 * the zoom and places the camera. Without a target or an enabled camera Update leaves everything
 * as it is.
 */
#include "game/camera/FollowCamera.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "game/camera/MobileCameraControl.h"

namespace zelv {


void FollowCamera::Reflect(TypeBuilder<FollowCamera>& t) {
  t.Field("target", &FollowCamera::target)
      .Field("rotIntensity", &FollowCamera::rotIntensity)
      .Field("zoomSpeed", &FollowCamera::zoomSpeed)
      .Field("minZoomDistance", &FollowCamera::minZoomDistance)
      .Field("maxZoomDistance", &FollowCamera::maxZoomDistance)
      .Field("maxXLimit", &FollowCamera::maxXLimit)
      .Field("minXlimit", &FollowCamera::minXlimit)
      .Field("x", &FollowCamera::x)
      .Field("y", &FollowCamera::y)
      .Field("scroll", &FollowCamera::scroll)
      .Field("newZoomSpeed", &FollowCamera::newZoomSpeed)
      .Field("startPos", &FollowCamera::startPos)
      .Field("delta", &FollowCamera::delta)
      .Field("cam", &FollowCamera::cam);
}

// Update zooms by this copy, so a later change of zoomSpeed alone has no effect.
void FollowCamera::Awake() { newZoomSpeed = zoomSpeed; }

void FollowCamera::Start() {
  cam = GetComponent<Camera>();
  Transform* t = transform();
  startPos = t->localPosition();
  if (GameObject* g = target.get()) {
    t->LookAt(g->transform());
    delta = t->position() - g->transform()->position();
  }
}

void FollowCamera::Update() {
  Camera* c = cam.get();
  GameObject* g = target.get();
  if (!c || !c->enabled() || !g) return;
  Transform* t = transform();
  const Vector3 targetPos = g->transform()->position();

  x = MobileCameraControl::GetTouchInput("Horizontal") * rotIntensity;
  y = MobileCameraControl::GetTouchInput("Vertical") * rotIntensity;
  if (x != 0 && y != 0 && Time::timeScale() != 0) {
    delta = Quat::AngleAxis(x, Vec3::up) * delta;
    delta = Quat::AngleAxis(y, -t->right()) * delta;
    t->SetPosition(targetPos + delta);
    t->LookAt(targetPos);
    const Vector3 e = t->eulerAngles();
    const float pitch = e.x;
    // Angles run up to 360 here, so values below 180 mean looking down: with maxXLimit 35, a pitch
    // of 40 becomes 35.
    if (pitch >= maxXLimit && pitch < 180) {
      t->SetEulerAngles({maxXLimit, e.y, e.z});
    } else if (pitch > 360 - 2 * minXlimit && pitch <= 360 - minXlimit) {
      t->SetEulerAngles({-minXlimit, e.y, e.z});
    }
  }

  scroll = MobileCameraControl::zoom;
  // A positive scroll brings the camera nearer: from distance 8, a scroll of 0.4 at speed 3 gives
  // 8 - 1.2 = 6.8.
  float distance = Vec3::Distance(t->position(), targetPos) - scroll * newZoomSpeed;
  if (distance < minZoomDistance) {
    distance = minZoomDistance;
  } else if (distance > maxZoomDistance) {
    distance = maxZoomDistance;
  }
  // The offset is rebuilt from the forward direction because limiting the pitch changed the angles
  // but not the position; this puts the target back in the middle.
  delta = t->forward() * -distance;
  t->SetPosition(targetPos + delta);
}

}  // namespace zelv
