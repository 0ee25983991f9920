#pragma once
// An axis-aligned box in world space, given by its centre and half size.
#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace zelv {

struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 extents{0, 0, 0};  // half the size

  Bounds() = default;
  Bounds(const Vector3& centre, const Vector3& size) : center(centre), extents(size * 0.5f) {}
  static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) {
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
  }

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(const Vector3& lo, const Vector3& hi) {
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }

  // Boundary points count as inside.
  bool Contains(const Vector3& p) const {
    Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  bool Intersects(const Bounds& o) const {
    Vector3 d = glm::abs(o.center - center);
    Vector3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  void Encapsulate(const Vector3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
  void Encapsulate(const Bounds& o) { SetMinMax(glm::min(min(), o.min()), glm::max(max(), o.max())); }
  Vector3 ClosestPoint(const Vector3& p) const { return glm::clamp(p, min(), max()); }
  // Grows the size by `amount` on each axis.
  void Expand(float amount) { extents += Vector3(amount * 0.5f); }
  // The box around this box carried through a transform (Arvo's method: the new half
  // size is the absolute linear part applied to the old one).
  Bounds Transformed(const Matrix4x4& m) const {
    Bounds r;
    r.center = Vector3(m * Vector4(center, 1.0f));
    glm::mat3 a(m);
    for (int c = 0; c < 3; ++c)
      for (int row = 0; row < 3; ++row) a[c][row] = std::abs(a[c][row]);
    r.extents = a * extents;
    return r;
  }

  bool operator==(const Bounds&) const = default;
};

}  // namespace zelv
