/*
 * Works out the scale and placement of root canvases and tells CanvasUpdateRegistry what became
 * stale when a property changes. Whether a canvas is a root is not stored: each query climbs the
 * parents, so the answer follows reparenting and enabling. OnEnable registers the canvas and, for
 * a root, runs UpdateRoot, which settles the scale factor before DriveRootRect derives the
 * rectangle from it.
 */
#include "engine/ui/Canvas.h"
#include "engine/ui/FastCast.h"

#include "engine/core/Reflection.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace zelv {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("renderMode", &Canvas::renderMode_)
      .Field("worldCamera", &Canvas::worldCamera_)
      .Field("planeDistance", &Canvas::planeDistance_)
      .Field("sortingOrder", &Canvas::sortingOrder_)
      .Field("overrideSorting", &Canvas::overrideSorting_)
      .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit_)
      .Field("scaleFactor", &Canvas::scaleFactor_);
}

float Canvas::scaleFactor() const {
  // A nested canvas reports its root's factor; its own stored value is not used while an enabled
  // canvas is above it.
  if (!isRootCanvas()) {
    if (Canvas* r = rootCanvas(); r && r != this) return r->scaleFactor_;
  }
  return scaleFactor_;
}

// Zero, negative and NaN factors become 1, because DriveRootRect divides the screen size by this
// value.
void Canvas::SetScaleFactor(float f) { scaleFactor_ = f > 0 ? f : 1.0f; }

void Canvas::SetRenderMode(RenderMode v) {
  if (renderMode_ == v) return;
  renderMode_ = v;
  CanvasUpdateRegistry::MarkAll();
}

void Canvas::SetWorldCamera(Camera* v) {
  if (worldCamera_.get() == v) return;
  worldCamera_ = v;
  CanvasUpdateRegistry::MarkAll();
}

void Canvas::SetPlaneDistance(float v) {
  if (planeDistance_ == v) return;
  planeDistance_ = v;
  CanvasUpdateRegistry::MarkAll();
}

void Canvas::SetSortingOrder(int v) {
  if (sortingOrder_ == v) return;
  sortingOrder_ = v;
  // Sorting leaves rectangles as they are, so only the drawing order is marked, not the full
  // layout.
  CanvasUpdateRegistry::MarkOrder();
}

void Canvas::SetOverrideSorting(bool v) {
  if (overrideSorting_ == v) return;
  overrideSorting_ = v;
  CanvasUpdateRegistry::MarkOrder();
}

void Canvas::SetReferencePixelsPerUnit(float v) {
  if (referencePixelsPerUnit_ == v) return;
  referencePixelsPerUnit_ = v;
  // Images size and mesh their sprites by it; a native-sized one may feed a layout.
  for (Graphic* g : GetComponentsInChildren<Graphic>(true)) {
    g->SetVerticesDirty();
    g->SetLayoutDirty();
  }
  CanvasUpdateRegistry::MarkLayout(transform());
}

namespace {
// Finds the nearest enabled canvas strictly above this one. The climb starts at the parent, so a
// canvas never finds itself, and disabled canvases are passed over as if absent.
Canvas* EnabledCanvasAbove(const Canvas* c) {
  for (Transform* t = c->transform()->parent(); t; t = t->parent()) {
    for (auto& comp_ : t->gameObject()->components()) {
      auto* other = FastCast<Canvas>(comp_.get());
      if (!other) continue;
      if (other->enabled()) return other;
    }
  }
  return nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const { return EnabledCanvasAbove(this) == nullptr; }

Canvas* Canvas::rootCanvas() const {
  // Climbs from canvas to canvas until nothing enabled is above; a canvas with none above is its
  // own root.
  const Canvas* c = this;
  while (Canvas* up = EnabledCanvasAbove(c)) c = up;
  return const_cast<Canvas*>(c);
}

bool Canvas::isSortingRoot() const { return overrideSorting_ || isRootCanvas(); }

Camera* Canvas::eventCamera() const {
  // The root's mode and camera decide, so those set on a nested canvas have no effect here.
  const Canvas* root = rootCanvas();
  if (root->renderMode_ == RenderMode::ScreenSpaceOverlay) return nullptr;
  return root->worldCamera_.get();
}

RectTransform* Canvas::rectTransform() const { return FastCast<RectTransform>(transform()); }

void Canvas::ForceUpdateCanvases() {
  if (!World::Exists()) return;
  World::Get().Service<CanvasUpdateRegistry>().PerformUpdate(true);
}

void Canvas::OnEnable() {
  World::Get().Service<CanvasUpdateRegistry>().Register(this);
  // Placed at once, so that rectangles built before the first frame measure right.
  if (isRootCanvas()) UpdateRoot(Screen::width(), Screen::height());
  // A world that shows an interface takes pointer input for it.
  World::Get().Service<EventSystem>();
}

void Canvas::OnDisable() {
  // The registry is looked up and may be absent, in which case there is nothing to unregister
  // from.
  if (auto* r = World::Get().FindService<CanvasUpdateRegistry>()) r->Unregister(this);
}

void Canvas::UpdateRoot(int w, int h) {
  // The scale must be set first, since DriveRootRect reads it. Without an enabled scaler the
  // stored factor stays.
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
    SetScaleFactor(scaler->ComputeScaleFactor(w, h));
  }
  DriveRootRect(w, h);
}

void Canvas::DriveRootRect(int w, int h) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  float s = scaleFactor_;
  // Canvas units are pixels divided by the factor: a 1920x1080 screen at factor 2 gives 960x540
  // units, which the local scale of 2 below turns back into pixels.
  Vector2 size(static_cast<float>(w) / s, static_cast<float>(h) / s);
  if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
  if (rt->pivot() != Vector2(0.5f, 0.5f)) rt->SetPivot({0.5f, 0.5f});
  Camera* cam = worldCamera_.get();
  if (renderMode_ == RenderMode::ScreenSpaceOverlay || (renderMode_ == RenderMode::ScreenSpaceCamera && !cam)) {
    // With the pivot in the middle, the centre of the screen puts the rectangle's lower left
    // corner at (0, 0), so world coordinates equal pixels.
    Vector3 pos(w * 0.5f, h * 0.5f, 0);
    if (rt->position() != pos) rt->SetPosition(pos);
    if (rt->rotation() != Quat::identity()) rt->SetRotation(Quat::identity());
    if (rt->localScale() != Vector3(s, s, s)) rt->SetLocalScale({s, s, s});
  } else if (renderMode_ == RenderMode::ScreenSpaceCamera) {
    const Transform* ct = cam->transform();
    float d = planeDistance_;
    // Height of the camera's view at the plane distance. With a 60 degree field of view and
    // distance 100 it is about 115.5, so a canvas 1080 units high is scaled by about 0.107 to fill
    // it.
    float worldHeight = 2 * d * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
    float unit = size.y > 0 ? worldHeight / size.y : 1.0f;
    Vector3 pos = ct->position() + ct->forward() * d;
    if (rt->position() != pos) rt->SetPosition(pos);
    if (rt->rotation() != ct->rotation()) rt->SetRotation(ct->rotation());
    if (rt->localScale() != Vector3(unit, unit, unit)) rt->SetLocalScale({unit, unit, unit});
  }
  // World canvases keep the rectangle and the place their data give them.
}

}  // namespace zelv
