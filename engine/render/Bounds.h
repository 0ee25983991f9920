#pragma once
// An axis-aligned box given by its centre and half size, as meshes and renderers
// report their extent for culling.
#include "engine/core/Math.h"

namespace zelv {

struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 extents{0, 0, 0};  // half the size on each axis

  Bounds() = default;
  Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
  static Bounds FromMinMax(const Vector3& min, const Vector3& max);

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(const Vector3& min, const Vector3& max);
  // Grows to hold the point or box.
  void Encapsulate(const Vector3& point);
  void Encapsulate(const Bounds& other);
  void Expand(float amount);
  bool Contains(const Vector3& point) const;
  bool Intersects(const Bounds& other) const;
  // The box around this box after a transform (the corners carried over).
  Bounds Transformed(const Matrix4x4& m) const;
};

}  // namespace zelv
