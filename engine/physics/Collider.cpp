/*
 * Ties a collider to the physics world and answers queries on its own shape. OnEnable adds it and
 * OnDisable removes it; in between, changes are reported to the world only while body_ is set.
 * worldShape() computes the shape anew from the transform, so Raycast works without being enabled.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace zelv {

Transform* RaycastHit::transform() const {
  Collider* c = collider.get();
  return c ? c->transform() : nullptr;
}

Collider::~Collider() {
  // Normally gone with OnDisable; this covers a collider torn down without one.
  if (body_ && physicsWorld_) physicsWorld_->Remove(*this, false);
}

void Collider::Reflect(TypeBuilder<Collider>& t) {
  t.Field("isTrigger", &Collider::isTrigger_).Field("center", &Collider::center_);
}

void Collider::SetIsTrigger(bool on) {
  if (on == isTrigger_) return;
  isTrigger_ = on;
  if (body_) physicsWorld_->TriggerFlagChanged(*this);
}

void Collider::SetCenter(const Vector3& c) {
  center_ = c;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (body_) physicsWorld_->MarkShapeDirty(*this);
}

ColliderShape Collider::worldShape() const {
  ColliderShape s;
  ComputeShape(*transform(), s);
  return s;
}

bool Collider::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) const {
  hit = RaycastHit{};
  Vector3 dir = Vec3::Normalized(direction);
  // Written as a negation so that a NaN distance is refused too; a zero direction has no ray to
  // cast.
  if (dir == Vec3::zero || !(maxDistance >= 0)) return false;
  float t;
  Vector3 n;
  if (!worldShape().Raycast(origin, dir, maxDistance, t, n)) return false;
  hit.collider = const_cast<Collider*>(this);
  // The direction was normalized, so t is a length in world units whatever the caller's vector
  // measured.
  hit.distance = t;
  hit.point = origin + dir * t;
  hit.normal = n;
  return true;
}

void Collider::OnEnable() {
  // Counts a collider once in its life; enabling it again leaves firstEnableCount_ alone.
  if (!everEnabled_) {
    everEnabled_ = true;
    ++firstEnableCount_;
  }
  World::Get().Service<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
  if (body_ && physicsWorld_) physicsWorld_->Remove(*this, true);
}

}  // namespace zelv
