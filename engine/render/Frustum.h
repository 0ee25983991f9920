#pragma once
// The six planes of a view (or a light's) volume, and the box test the renderer culls
// with: a box is outside when it lies wholly behind one plane.
#include <array>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"

namespace zelv {

struct FrustumPlane {
  Vector3 n;
  float d;
};

struct Frustum {
  std::array<FrustumPlane, 6> planes;

  // From a view-projection matrix (clip space -1..1 on every axis).
  static Frustum FromViewProjection(const Matrix4x4& vp) {
    auto row = [&](int i) { return Vector4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Vector4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    Frustum f;
    for (int i = 0; i < 6; ++i) {
      float len = glm::length(Vector3(p[i]));
      if (len < 1e-20f) len = 1;
      f.planes[static_cast<size_t>(i)] = {Vector3(p[i]) / len, p[i].w / len};
    }
    return f;
  }

  bool Meets(const Bounds& b) const {
    for (const FrustumPlane& p : planes) {
      float r = glm::dot(glm::abs(p.n), b.extents);
      if (glm::dot(p.n, b.center) + p.d + r < 0) return false;
    }
    return true;
  }
};

}  // namespace zelv
