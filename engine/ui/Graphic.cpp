/*
 * Holds the state that drawn graphics share: a base colour, two independent tint fades and a dirty
 * flag that asks for new triangles. Setters and transform changes raise the flag, and changes that
 * reach further are also reported to CanvasUpdateRegistry as layout or order work. When the
 * default mesh is filled, both fades are sampled at the current time and multiplied into the base
 * colour.
 */
#include "engine/ui/Graphic.h"
#include "engine/ui/FastCast.h"

#include "engine/core/Reflection.h"

#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace zelv {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color_).Field("raycastTarget", &Graphic::raycastTarget);
}

Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

namespace {
double Now(bool unscaled) { return unscaled ? Time::unscaledTime() : Time::timeAsDouble(); }
}  // namespace

Vector4 Graphic::Fade::Value() const {
  // A fade without duration is at its target at once, which also keeps the division below away
  // from zero.
  if (duration <= 0) return to;
  float t = static_cast<float>((Now(unscaled) - start) / duration);
  t = Mathf::Clamp01(t);
  return from + (to - from) * t;
}

void Graphic::SetColor(const Color& c) {
  if (c == color_) return;
  color_ = c;
  SetVerticesDirty();
}

void Graphic::SetVerticesDirty() { dirty_ = true; }

void Graphic::SetLayoutDirty() {
  dirty_ = true;
  // A layout reads this size only through a controller beside it or one up.
  auto drives = [](const Transform* t) {
    if (!t) return false;
    for (auto& comp : t->gameObject()->components()) {
      if (FastCast<ILayoutController>(comp.get())) return true;
    }
    return false;
  };
  const Transform* t = transform();
  if (drives(t) || drives(t->parent())) CanvasUpdateRegistry::MarkLayout(t);
}

void Graphic::OnEnable() {
  dirty_ = true;
  transform()->AddWatcher(this);
  // Its size may feed a layout, and it takes a place in the drawing order.
  CanvasUpdateRegistry::MarkAll();
}

void Graphic::OnDisable() {
  // Undoes the AddWatcher of OnEnable; the two must stay paired.
  transform()->RemoveWatcher(this);
  CanvasUpdateRegistry::MarkAll();
}

void Graphic::OnWatchedTransformChanged() {
  dirty_ = true;
  // Masks and clipping are measured in the walk over the drawing order.
  CanvasUpdateRegistry::MarkOrder();
}

bool Graphic::ChangesByItself() const {
  // Each fade is timed on the clock it was started with, so a scaled and an unscaled one can run
  // side by side.
  auto running = [](const Fade& f) { return f.duration > 0 && Now(f.unscaled) - f.start < f.duration; };
  return running(colorFade_) || running(alphaFade_);
}

RectTransform* Graphic::rectTransform() const { return FastCast<RectTransform>(transform()); }

Canvas* Graphic::canvas() const {
  for (Transform* t = transform(); t; t = t->parent()) {
    for (auto& comp_ : t->gameObject()->components()) {
      auto* c = FastCast<Canvas>(comp_.get());
      if (!c) continue;
      // A disabled canvas is passed over and the search goes on upwards.
      if (c->enabled()) return c;
    }
  }
  return nullptr;
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
  // Starts from the tint shown right now, so a fade that interrupts another does not jump: cut off
  // halfway from 1 to 0, the new one begins at 0.5.
  Vector4 now = colorFade_.Value();
  Vector4 to = target.vec();
  // Without useAlpha the alpha stays at its present value for the whole fade.
  if (!useAlpha) to.w = now.w;
  colorFade_ = Fade{now, to, Now(ignoreTimeScale), duration, ignoreTimeScale};
  dirty_ = true;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  Vector4 now = alphaFade_.Value();
  alphaFade_ = Fade{now, Vector4(1, 1, 1, alpha), Now(ignoreTimeScale), duration, ignoreTimeScale};
  dirty_ = true;
}

Color Graphic::tint() const {
  Vector4 c = colorFade_.Value();
  // The two alphas multiply, so 0.5 from each gives 0.25. The other parts of the alpha fade are
  // not used.
  c.w *= alphaFade_.Value().w;
  return {c.x, c.y, c.z, c.w};
}

Color Graphic::drawColor() const { return color_ * tint(); }

void Graphic::PopulateMesh(VertexHelper& vh, const MeshContext& ctx) {
  vh.Clear();
  vh.SetTexture(mainTexture());
  OnPopulateMesh(vh, ctx);
}

void Graphic::OnPopulateMesh(VertexHelper& vh, const MeshContext&) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  vh.AddRect(r.min(), r.max(), {0, 0}, {1, 1}, drawColor());
}

}  // namespace zelv
