/*
 * Turns a sprite, or a plain rectangle when there is none, into triangles in one of four ways:
 * whole, in nine slices, tiled or partly filled. Setters go through SetLook, which marks the image
 * only on a real change, and OnPopulateMesh later picks the builder for the type. The builders
 * work in the rectangle's local space, with PixelsPerUnit turning sprite pixels into its units.
 * Raycast maps the pointer through the same drawing rectangle as the simple type, so hits match
 * what is seen.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace zelv {

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Base<Graphic>()
      .Field("sprite", &Image::sprite_)
      .Field("type", &Image::type_)
      .Field("preserveAspect", &Image::preserveAspect_)
      .Field("fillCenter", &Image::fillCenter_)
      .Field("fillMethod", &Image::fillMethod_)
      .Field("fillOrigin", &Image::fillOrigin_)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("fillClockwise", &Image::fillClockwise_)
      .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier_)
      .Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
}

template <class M>
void Image::SetLook(M& field, M value, bool sizeToo) {
  // Sprites are compared by pointer, so setting the same sprite again after changing its contents
  // does nothing.
  if (field == value) return;
  field = std::move(value);
  if (sizeToo) {
    SetLayoutDirty();
  } else {
    SetVerticesDirty();
  }
}

void Image::SetSprite(std::shared_ptr<Sprite> s) { SetLook(sprite_, std::move(s), true); }
void Image::SetType(Type v) { SetLook(type_, v, false); }
void Image::SetPreserveAspect(bool v) { SetLook(preserveAspect_, v, false); }
void Image::SetFillCenter(bool v) { SetLook(fillCenter_, v, false); }
void Image::SetFillMethod(FillMethod v) { SetLook(fillMethod_, v, false); }
void Image::SetFillOrigin(int v) { SetLook(fillOrigin_, v, false); }
void Image::SetFillAmount(float v) { SetLook(fillAmount_, v, false); }
void Image::SetFillClockwise(bool v) { SetLook(fillClockwise_, v, false); }
void Image::SetPixelsPerUnitMultiplier(float v) { SetLook(pixelsPerUnitMultiplier_, v, true); }

std::shared_ptr<Texture> Image::mainTexture() const { return sprite_ ? sprite_->texture : nullptr; }

float Image::PixelsPerUnit() const {
  float ref = 100;
  if (Canvas* c = canvas()) ref = c->referencePixelsPerUnit();
  float ppu = sprite_ ? sprite_->pixelsPerUnit : 100;
  float m = pixelsPerUnitMultiplier_ > 0 ? pixelsPerUnitMultiplier_ : 1;
  // Sprite pixels per canvas unit: 200 against a reference of 100 gives 2, so a border of 10
  // pixels is 5 units wide.
  return ref > 0 ? ppu / ref * m : m;
}

Vector2 Image::nativeSize() const {
  if (!sprite_) return {0, 0};
  float ppu = sprite_->pixelsPerUnit;
  float ref = 100;
  if (Canvas* c = canvas()) ref = c->referencePixelsPerUnit();
  // The inverse ratio, without the multiplier: 64 pixels at 200 per unit and a reference of 100
  // make 32 units.
  float k = ppu > 0 ? ref / ppu : 1;
  return sprite_->rect.size() * k;
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite_) return;
  Vector2 s = nativeSize();
  // With both anchors at one point, the size delta is the whole size and not an addition to a
  // stretched area.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(s);
}

Rect Image::DrawingRect() const {
  Rect r = rectTransform()->rect();
  if (!preserveAspect_ || !sprite_ || sprite_->rect.width <= 0 || sprite_->rect.height <= 0) return r;
  float spriteAspect = sprite_->rect.width / sprite_->rect.height;
  float rectAspect = r.height > 0 ? r.width / r.height : spriteAspect;
  Vector2 pivot = rectTransform()->pivot();
  // The side that fits is kept and the other shrinks, with the spare room split by the pivot. A
  // square sprite in 200 by 100 becomes 100 wide, and a pivot of 0.5 moves it 50 to the right.
  if (spriteAspect > rectAspect) {
    float h = r.width / spriteAspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    float w = r.height * spriteAspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

void Image::OnPopulateMesh(VertexHelper& vh, const MeshContext&) {
  if (!rectTransform()) return;
  Color c = drawColor();
  // The sliced and tiled builders read the sprite without a check, so an image that has none must
  // not reach them.
  if (!sprite_) {
    if (type_ == Type::Filled) {
      AddFilled(vh, c);
    } else {
      AddSimple(vh, c);
    }
    return;
  }
  switch (type_) {
    case Type::Simple: AddSimple(vh, c); break;
    case Type::Sliced: AddSliced(vh, c); break;
    case Type::Tiled: AddTiled(vh, c); break;
    case Type::Filled: AddFilled(vh, c); break;
  }
}

void Image::AddSimple(VertexHelper& vh, const Color& c) const {
  Rect r = DrawingRect();
  Vector4 uv = sprite_ ? sprite_->uv() : Vector4(0, 0, 1, 1);
  vh.AddRect(r.min(), r.max(), {uv.x, uv.y}, {uv.z, uv.w}, c);
}

void Image::AddSliced(VertexHelper& vh, const Color& c) const {
  Rect r = rectTransform()->rect();
  Vector4 uvOuter = sprite_->uv();
  Vector4 b = sprite_->border;  // left, bottom, right, top (pixels)
  // Nothing to slice, so one quad does; unlike the slices, it follows preserveAspect.
  if (b == Vector4(0)) {
    AddSimple(vh, c);
    return;
  }
  float tw = sprite_->texture ? static_cast<float>(sprite_->texture->width()) : 1;
  float th = sprite_->texture ? static_cast<float>(sprite_->texture->height()) : 1;
  // Borders are in pixels, so dividing by the texture size gives texture coordinates: 16 pixels of
  // 64 move the inner edge by 0.25.
  Vector4 uvInner(uvOuter.x + b.x / tw, uvOuter.y + b.y / th, uvOuter.z - b.z / tw, uvOuter.w - b.w / th);
  // Borders in canvas units; shrunk together when the rectangle is too small.
  Vector4 u = b / PixelsPerUnit();
  // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each, leaving no middle. Their
  // texture coordinates stay as they are, so the corners are squeezed, not cut.
  float sx = u.x + u.z > r.width && u.x + u.z > 0 ? r.width / (u.x + u.z) : 1;
  float sy = u.y + u.w > r.height && u.y + u.w > 0 ? r.height / (u.y + u.w) : 1;
  u.x *= sx;
  u.z *= sx;
  u.y *= sy;
  u.w *= sy;
  float xs[4] = {r.xMin(), r.xMin() + u.x, r.xMax() - u.z, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + u.y, r.yMax() - u.w, r.yMax()};
  float us[4] = {uvOuter.x, uvInner.x, uvInner.z, uvOuter.z};
  float vs[4] = {uvOuter.y, uvInner.y, uvInner.w, uvOuter.w};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (i == 1 && j == 1 && !fillCenter_) continue;
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      vh.AddRect({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
    }
  }
}

void Image::AddTiled(VertexHelper& vh, const Color& c) const {
  Rect r = rectTransform()->rect();
  Vector4 uv = sprite_->uv();
  Vector2 tile = sprite_->rect.size() / PixelsPerUnit();
  if (tile.x <= 0 || tile.y <= 0) return;
  // Keep pathological sizes from producing millions of quads.
  const int kMaxTiles = 10000;
  float nx = std::ceil(r.width / tile.x), ny = std::ceil(r.height / tile.y);
  if (nx * ny > kMaxTiles) {
    // Growing both sides by the square root of the excess brings the count back to about the
    // limit: 40000 tiles give 2, so tiles twice as wide and high.
    float k = std::sqrt(nx * ny / kMaxTiles);
    tile *= k;
  }
  for (float y = r.yMin(); y < r.yMax(); y += tile.y) {
    float y1 = std::min(y + tile.y, r.yMax());
    // The last tile in a direction is cut at the edge, and its texture by the same share: tiles of
    // 40 in a width of 100 end with one of 20 that shows half the sprite.
    float fv = (y1 - y) / tile.y;
    for (float x = r.xMin(); x < r.xMax(); x += tile.x) {
      float x1 = std::min(x + tile.x, r.xMax());
      float fu = (x1 - x) / tile.x;
      vh.AddRect({x, y}, {x1, y1}, {uv.x, uv.y}, {uv.x + (uv.z - uv.x) * fu, uv.y + (uv.w - uv.y) * fv}, c);
    }
  }
}

namespace {

// The point where a ray from `c` at angle `deg` leaves the rectangle.
Vector2 BoundaryPoint(const Rect& r, Vector2 c, float deg) {
  float a = deg * Mathf::Deg2Rad;
  Vector2 d(std::cos(a), std::sin(a));
  float t = 1e30f;
  // The margin matters when the centre lies on a side. At 90 degrees the float cosine is about
  // -4e-8, and from a left corner that would count as reaching the left side at distance 0,
  // pulling the point back to the centre.
  if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
  if (t > 1e29f || t < 0) t = 0;
  return c + d * t;
}

}  // namespace

void Image::AddFilled(VertexHelper& vh, const Color& col) const {
  Rect r = DrawingRect();
  Vector4 uv = sprite_ ? sprite_->uv() : Vector4(0, 0, 1, 1);
  float amount = Mathf::Clamp01(fillAmount_);
  if (amount <= 0) return;
  // Maps points against the full drawing rectangle, so a partial fill uncovers the picture instead
  // of squeezing it.
  auto uvAt = [&](Vector2 p) {
    float fu = r.width > 0 ? (p.x - r.xMin()) / r.width : 0;
    float fv = r.height > 0 ? (p.y - r.yMin()) / r.height : 0;
    return Vector2(uv.x + (uv.z - uv.x) * fu, uv.y + (uv.w - uv.y) * fv);
  };
  // Origin 1 fills from the right or the top, other values from the left or the bottom: 0.25 of a
  // width of 200 keeps 50.
  if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
    Vector2 mn = r.min(), mx = r.max();
    if (fillMethod_ == FillMethod::Horizontal) {
      float w = r.width * amount;
      if (fillOrigin_ == 1) mn.x = mx.x - w; else mx.x = mn.x + w;
    } else {
      float h = r.height * amount;
      if (fillOrigin_ == 1) mn.y = mx.y - h; else mx.y = mn.y + h;
    }
    vh.AddRect(mn, mx, uvAt(mn), uvAt(mx), col);
    return;
  }
  // Radial: a fan from the centre, through the rectangle's corners inside the sweep.
  Vector2 center;
  float start = 0, total = 360;
  // Wraps into 0 to 3 to index the tables below, negative values included: -1 becomes 3.
  int o = ((fillOrigin_ % 4) + 4) % 4;
  if (fillMethod_ == FillMethod::Radial360) {
    center = r.center();
    const float origins[4] = {-90, 0, 90, 180};
    start = origins[o];
    total = 360;
  } else if (fillMethod_ == FillMethod::Radial180) {
    const Vector2 centers[4] = {{r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()},
                                {r.xMax(), r.center().y}};
    const float inward[4] = {90, 0, -90, 180};
    center = centers[o];
    // Starts a quarter turn beside the inward direction, so a full sweep covers the rectangle:
    // from the bottom edge, clockwise runs from 180 down to 0 degrees.
    start = fillClockwise_ ? inward[o] + 90 : inward[o] - 90;
    total = 180;
  } else {
    const Vector2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
    const float inward[4] = {45, -45, -135, 135};
    center = corners[o];
    start = fillClockwise_ ? inward[o] + 45 : inward[o] - 45;
    total = 90;
  }
  float sweep = total * amount * (fillClockwise_ ? -1.0f : 1.0f);
  float end = start + sweep;
  std::vector<float> angles{start};
  const Vector2 rc[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
  float lo = std::min(start, end), hi = std::max(start, end);
  // A corner inside the sweep needs its own fan edge, or a triangle would cut straight across it.
  // A square half filled counter-clockwise from the bottom gets the angles -90, -45, 45 and 90, so
  // three triangles.
  for (const Vector2& k : rc) {
    Vector2 d = k - center;
    // In the 90 degree fill one corner is the centre itself and has no direction.
    if (glm::length(d) < 1e-6f) continue;
    float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    // atan2 stays within -180 to 180 but the sweep need not: a full clockwise turn from -90 ends
    // at -450, where the corner at 45 counts as -315.
    for (float shift : {-720.0f, -360.0f, 0.0f, 360.0f, 720.0f}) {
      float b = a + shift;
      if (b > lo && b < hi) angles.push_back(b);
    }
  }
  angles.push_back(end);
  // Rising order gives the triangles the same winding for both fill directions.
  std::sort(angles.begin(), angles.end());
  UIVertex vc{{center.x, center.y, 0}, col, uvAt(center)};
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    Vector2 p0 = BoundaryPoint(r, center, angles[i]), p1 = BoundaryPoint(r, center, angles[i + 1]);
    vh.AddTriangle(vc, {{p0.x, p0.y, 0}, col, uvAt(p0)}, {{p1.x, p1.y, 0}, col, uvAt(p1)});
  }
}

bool Image::Raycast(Vector2 sp, const Camera* cam) const {
  if (alphaHitTestMinimumThreshold <= 0 || !sprite_ || !sprite_->texture) return true;
  // For the other types a place in the rectangle does not map straight to one in the sprite, so
  // the whole rectangle counts.
  if (type_ != Type::Simple) return true;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), sp, cam, local)) return false;
  Rect r = DrawingRect();
  if (!r.Contains(local)) return false;
  Vector4 uv = sprite_->uv();
  float u = uv.x + (uv.z - uv.x) * (local.x - r.xMin()) / r.width;
  float v = uv.y + (uv.w - uv.y) * (local.y - r.yMin()) / r.height;
  // Only the texture's alpha is compared; the image's colour and fades play no part, so a faded
  // image still takes hits.
  return sprite_->texture->GetPixelBilinear(u, v).a >= alphaHitTestMinimumThreshold;
}

}  // namespace zelv
