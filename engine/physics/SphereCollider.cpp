/*
 * Keeps a radius, calls ShapeChanged after SetRadius, and turns radius and transform into a
 * world-space sphere when ComputeShape runs.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace zelv {

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
  t.Base<Collider>().Field("radius", &SphereCollider::radius_);
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void SphereCollider::ComputeShape(const Transform& t, ColliderShape& out) const {
  Vector3 s = glm::abs(t.lossyScale());
  out.kind = ColliderShape::Kind::Sphere;
  out.center = t.TransformPoint(center());
  out.rotation = t.rotation();
  // Absolute values let a mirrored scale count by its size: radius 0.5 under scale (1, -3, 2)
  // gives 0.5 * 3 = 1.5.
  out.radius = std::abs(radius_) * std::max(s.x, std::max(s.y, s.z));
}

}  // namespace zelv
