/*
 * Converts between screen points, world points and a rectangle's local plane. Pointer tests go one
 * way: a screen point becomes a ray, the ray meets the rectangle's plane, and the hit is taken
 * into local space. Bounds go the other way, projecting world corners to the screen. Without a
 * camera, world x and y are used directly as screen coordinates.
 */
#include "engine/ui/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace zelv {

Rect RectTransformUtility::PixelRect(const Camera* cam) {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (!cam) return {0, 0, w, h};
  if (cam->targetTexture) {
    w = static_cast<float>(cam->targetTexture->width());
    h = static_cast<float>(cam->targetTexture->height());
  }
  // The camera's rect holds fractions, with z and w as width and height: (0.5, 0, 0.5, 1) on 800
  // by 600 gives (400, 0, 400, 600).
  return {cam->rect.x * w, cam->rect.y * h, cam->rect.z * w, cam->rect.w * h};
}

namespace {
float TanHalfFov(const Camera* cam) { return std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad); }
}  // namespace

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const Vector3& world) {
  if (!cam) return {world.x, world.y};
  const Transform* t = cam->transform();
  Vector3 local = glm::inverse(t->rotation()) * (world - t->position());
  Rect px = PixelRect(cam);
  float aspect = px.height > 0 ? px.width / px.height : 1.0f;
  // Keeps the divisions below from using a zero depth.
  float z = std::fabs(local.z) < 1e-6f ? 1e-6f : local.z;
  float th = TanHalfFov(cam);
  // At a field of view of 90 degrees th is 1, so y = 5 at depth 10 gives ny = 0.5, three quarters
  // of the way up the view.
  float nx = local.x / (z * th * aspect), ny = local.y / (z * th);
  return {px.x + (nx * 0.5f + 0.5f) * px.width, px.y + (ny * 0.5f + 0.5f) * px.height};
}

void RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 sp, Vector3& origin, Vector3& direction) {
  if (!cam) {
    // Starts far back on z so that planes at ordinary depths lie ahead of the ray.
    origin = {sp.x, sp.y, -100000.0f};
    direction = {0, 0, 1};
    return;
  }
  const Transform* t = cam->transform();
  Rect px = PixelRect(cam);
  float aspect = px.height > 0 ? px.width / px.height : 1.0f;
  float nx = px.width > 0 ? ((sp.x - px.x) / px.width) * 2 - 1 : 0;
  float ny = px.height > 0 ? ((sp.y - px.y) / px.height) * 2 - 1 : 0;
  float th = TanHalfFov(cam);
  Vector3 local(nx * th * aspect, ny * th, 1);
  origin = t->position();
  direction = glm::normalize(t->rotation() * local);
}

// Tests the endless plane, so a hit outside the rectangle's sides still returns true. On failure
// world stays zero.
bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 sp, const Camera* cam,
                                                              Vector3& world) {
  world = Vector3(0);
  if (!rect) return false;
  Vector3 o, d;
  ScreenPointToRay(cam, sp, o, d);
  Vector3 n = rect->rotation() * Vec3::forward;
  Vector3 p0 = rect->position();
  float denom = glm::dot(d, n);
  // A ray parallel to the plane has no usable meeting point.
  if (std::fabs(denom) < 1e-8f) return false;
  float t = glm::dot(p0 - o, n) / denom;
  if (t < 0) return false;
  world = o + d * t;
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 sp, const Camera* cam,
                                                              Vector2& local) {
  local = Vector2(0);
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, sp, cam, world)) return false;
  Vector3 l = rect->InverseTransformPoint(world);
  local = {l.x, l.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 sp, const Camera* cam) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, sp, cam, local)) return false;
  // Contains leaves out the right and top sides, so a point on a shared border counts for one
  // neighbour only.
  return rect->rect().Contains(local);
}

Rect RectTransformUtility::ScreenBounds(const RectTransform* rect, const Camera* cam) {
  if (!rect) return {};
  Vector3 c[4];
  rect->GetWorldCorners(c);
  // Inverted limits let the first corner set both ends. A rotated rectangle yields the upright box
  // around its corners.
  Vector2 lo(1e30f), hi(-1e30f);
  for (auto& w : c) {
    Vector2 s = WorldToScreenPoint(cam, w);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

}  // namespace zelv
