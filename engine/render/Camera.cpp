/*
 * Turns a camera's transform and lens fields into matrices, and converts points between world,
 * viewport and screen. PixelRect underlies the pixel sizes, the aspect and the screen conversions,
 * so they follow the target texture if set, else the screen. Screen conversions go through
 * viewport space, and both directions carry z as depth along the view axis. Enabling registers the
 * camera with RenderSystem, whose list main and allCameras read.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace zelv {

// Clamps the edges rather than the width, so a rectangle partly off the target loses the part
// outside: x -0.5 with width 1 on a 1280 pixel target gives x 0, width 640.
Vector4 Camera::PixelRect() const {
  float tw = targetTexture ? static_cast<float>(targetTexture->width()) : static_cast<float>(Screen::width());
  float th = targetTexture ? static_cast<float>(targetTexture->height()) : static_cast<float>(Screen::height());
  float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  float x1 = std::clamp(rect.x + rect.z, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.w, 0.0f, 1.0f);
  return Vector4(x0 * tw, y0 * th, std::max(0.0f, x1 - x0) * tw, std::max(0.0f, y1 - y0) * th);
}

int Camera::pixelWidth() const { return static_cast<int>(PixelRect().z + 0.5f); }
int Camera::pixelHeight() const { return static_cast<int>(PixelRect().w + 0.5f); }

float Camera::aspect() const {
  Vector4 r = PixelRect();
  // An empty rectangle gets aspect 1 rather than a division by zero.
  return r.w > 0 ? r.z / r.w : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  Transform* t = transform();
  // Scale on the camera's object must not squash the view.
  Matrix4x4 m = glm::translate(Matrix4x4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
  return glm::inverse(m);
}

Matrix4x4 Camera::projectionMatrix() const {
  float n = std::max(nearClipPlane, 1e-4f);
  // Keeps far beyond near, since the depth terms divide by their difference.
  float f = std::max(farClipPlane, n + 1e-3f);
  float a = aspect();
  if (orthographic) {
    float h = orthographicSize;
    return glm::orthoLH_NO(-h * a, h * a, -h, h, n, f);
  }
  float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
  return glm::perspectiveLH_NO(glm::radians(fov), a, n, f);
}

// The returned z is view-space depth, not clip depth. Behind a perspective camera it is negative
// and x and y come out mirrored, so check z before using them.
Vector3 Camera::WorldToViewportPoint(const Vector3& w) const {
  Vector4 clip = projectionMatrix() * worldToCameraMatrix() * Vector4(w, 1);
  Vector3 view = Vector3(worldToCameraMatrix() * Vector4(w, 1));
  // In perspective, clip.w is the view depth: a point in the camera's own plane has no projection
  // and gets the viewport centre.
  if (std::fabs(clip.w) < 1e-12f) return Vector3(0.5f, 0.5f, view.z);
  return Vector3(clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, view.z);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
  // z is the distance along the view direction.
  Matrix4x4 inv = glm::inverse(projectionMatrix());
  // Depth -1 is the near plane in the projections used here.
  Vector4 ndc(vp.x * 2 - 1, vp.y * 2 - 1, -1, 1);
  Vector4 nearView = inv * ndc;
  nearView /= nearView.w;
  Vector3 viewPoint;
  if (orthographic) {
    viewPoint = Vector3(nearView.x, nearView.y, vp.z);
  } else {
    // Scaled to unit depth, so vp.z measures along the view axis, not along the slanted ray. With
    // a 90 degree view and aspect 1, viewport (1, 0.5) at z 10 gives (10, 0, 10) in view space.
    Vector3 dir = Vector3(nearView) / nearView.z;  // z = 1
    viewPoint = dir * vp.z;
  }
  Transform* t = transform();
  Matrix4x4 camToWorld = glm::translate(Matrix4x4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
  return Vector3(camToWorld * Vector4(viewPoint, 1));
}

Vector3 Camera::WorldToScreenPoint(const Vector3& w) const {
  Vector3 vp = WorldToViewportPoint(w);
  Vector4 r = PixelRect();
  return Vector3(r.x + vp.x * r.z, r.y + vp.y * r.w, vp.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
  Vector4 r = PixelRect();
  // The lower limit of one pixel avoids dividing by zero when the rectangle is empty.
  Vector3 vp((s.x - r.x) / std::max(r.z, 1.0f), (s.y - r.y) / std::max(r.w, 1.0f), s.z);
  return ViewportToWorldPoint(vp);
}

void Camera::ScreenPointToRay(const Vector2& s, Vector3& origin, Vector3& direction) const {
  // Same near limit as projectionMatrix, so the ray starts on the plane actually used.
  const float n = std::max(nearClipPlane, 1e-4f);
  origin = ScreenToWorldPoint(Vector3(s, n));
  // One unit deeper at the same pixel: perspective rays fan out, orthographic ones stay parallel.
  Vector3 farPoint = ScreenToWorldPoint(Vector3(s, n + 1.0f));
  direction = Vec3::Normalized(farPoint - origin);
}

Camera* Camera::main() {
  if (!World::Exists()) return nullptr;
  RenderSystem* rs = World::Get().FindService<RenderSystem>();
  if (!rs) return nullptr;
  for (Camera* c : rs->cameras()) {
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  if (!World::Exists()) return {};
  RenderSystem* rs = World::Get().FindService<RenderSystem>();
  // The list is returned by value, so cameras enabled or disabled during a loop don't disturb it.
  return rs ? rs->cameras() : std::vector<Camera*>{};
}

void Camera::OnEnable() { World::Get().Service<RenderSystem>().Register(this); }

void Camera::OnDisable() {
  if (RenderSystem* rs = World::Get().FindService<RenderSystem>()) rs->Unregister(this);
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
  // The names are separate strings: renaming a member leaves its reflected name as it was.
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("rect", &Camera::rect)
      .Field("targetTexture", &Camera::targetTexture)
      .Field("renderShadows", &Camera::renderShadows)
      .Field("renderInterval", &Camera::renderInterval);
}

}  // namespace zelv
