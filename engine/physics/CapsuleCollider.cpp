/*
 * Turns radius, height and axis into a world-space capsule, stored as a core segment and a radius.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace zelv {

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  t.Base<Collider>()
      .Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}

void CapsuleCollider::ComputeShape(const Transform& t, ColliderShape& out) const {
  // Clamped again because direction_ is also exposed as a reflected field, and it indexes the
  // scale below.
  int axis = std::clamp(direction_, 0, 2);
  Vector3 s = glm::abs(t.lossyScale());
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  out.kind = ColliderShape::Kind::Capsule;
  out.center = t.TransformPoint(center());
  out.rotation = t.rotation();
  out.axis = axis;
  out.radius = std::abs(radius_) * across;
  // Radius 0.5 and height 2 at scale 1 give a halfSegment of 0.5. Height 0.5 is raised to 1, so
  // halfSegment is 0, never negative.
  float length = std::max(std::abs(height_) * s[axis], 2 * out.radius);
  out.halfSegment = length * 0.5f - out.radius;
}

}  // namespace zelv
