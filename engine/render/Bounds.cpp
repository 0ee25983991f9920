/*
 * Box arithmetic for axis-aligned bounds, kept as centre and half size; growing a box goes through
 * its min and max corners and back via SetMinMax.
 */
#include "engine/render/Bounds.h"

#include <cmath>

namespace zelv {

Bounds Bounds::FromMinMax(const Vector3& mn, const Vector3& mx) {
  Bounds b;
  b.SetMinMax(mn, mx);
  return b;
}

void Bounds::SetMinMax(const Vector3& mn, const Vector3& mx) {
  center = (mn + mx) * 0.5f;
  extents = (mx - mn) * 0.5f;
}

// A default box is a point at the origin, so growing one also takes in the origin; start from the
// first point instead.
void Bounds::Encapsulate(const Vector3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }

void Bounds::Encapsulate(const Bounds& o) { SetMinMax(glm::min(min(), o.min()), glm::max(max(), o.max())); }

// Adds to the full size: Expand(2) moves each face out by 1.
void Bounds::Expand(float amount) { extents += Vector3(amount * 0.5f); }

bool Bounds::Contains(const Vector3& p) const {
  Vector3 d = glm::abs(p - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  Vector3 d = glm::abs(o.center - center);
  Vector3 e = extents + o.extents;
  return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

Bounds Bounds::Transformed(const Matrix4x4& m) const {
  // Arvo's method: the new half size is the absolute linear part applied to the old one.
  Bounds r;
  r.center = Vector3(m * Vector4(center, 1.0f));
  glm::mat3 a(m);
  // Signed entries could cancel or turn a half size negative. A quarter turn about z takes (1, 2,
  // 3) to (2, 1, 3).
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row) a[c][row] = std::fabs(a[c][row]);
  r.extents = a * extents;
  return r;
}

}  // namespace zelv
