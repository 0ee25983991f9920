/*
 * Turns a local size and centre into a world-space oriented box.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace zelv {

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) { t.Base<Collider>().Field("size", &BoxCollider::size_); }

void BoxCollider::SetSize(const Vector3& s) {
  size_ = s;
  ShapeChanged();
}

void BoxCollider::ComputeShape(const Transform& t, ColliderShape& out) const {
  out.kind = ColliderShape::Kind::Box;
  out.center = t.TransformPoint(center());
  out.rotation = t.rotation();
  // abs keeps mirrored objects valid: size 2 at scale -3 gives a half extent of 3.
  out.halfExtents = glm::abs(size_ * t.lossyScale()) * 0.5f;
}

}  // namespace zelv
