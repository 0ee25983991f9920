#pragma once
// Base of the box, sphere and capsule colliders. A collider follows its object's
// world position, rotation and scale; while it is enabled on an active object it
// takes part in ray casts and trigger contacts.
//
// Trigger contacts: a pair of overlapping colliders of which at least one is a
// trigger makes a contact. When it begins, every enabled component on each of the two
// objects gets OnTriggerEnter(the other collider); when it ends, OnTriggerExit. Only
// the colliders' own objects hear it, not their parents. Colliders that have never
// moved since they joined make no contact with each other, and two colliders of one
// object never touch. A contact also ends when one of its colliders is disabled,
// deactivated or removed: the side that remains hears OnTriggerExit at once, so a zone
// that counts what is inside it never keeps a vehicle that was taken away.
#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ColliderShape.h"

namespace zelv {

class PhysicsWorld;
struct PhysicsBody;
struct ColliderAccess;
struct RaycastHit;
template <class T>
class TypeBuilder;

class Collider : public Component {
 public:
  ZELV_COMPONENT(Collider)
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on);
  // Centre of the shape in the object's local space.
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& c);

  // The world-space shape and box as the transform stands now.
  ColliderShape worldShape() const;
  Bounds bounds() const { return worldShape().Aabb(); }
  // The point of the collider nearest to `position`; the position itself when inside.
  Vector3 ClosestPoint(const Vector3& position) const { return worldShape().ClosestPoint(position); }
  // A ray cast against this collider alone (its layer and trigger flag aside).
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) const;

  // True once the collider has moved since it first joined the physics world.
  bool hasMoved() const { return moved_; }
  // Grows each time a collider is enabled for the first time: an index of some
  // colliders kept outside the physics world looks for new ones only when it changed.
  static uint64_t firstEnableCount() { return firstEnableCount_; }

  void OnEnable() final;
  void OnDisable() final;

  static void Reflect(TypeBuilder<Collider>& t);

 protected:
  Collider() = default;
  // Fills `out` from the transform's world values and the collider's own fields.
  virtual void ComputeShape(const Transform& t, ColliderShape& out) const = 0;
  // Call after any change of a field that shapes the collider.
  void ShapeChanged();

 private:
  friend struct ColliderAccess;

  bool isTrigger_ = false;
  Vector3 center_{0, 0, 0};

  PhysicsWorld* physicsWorld_ = nullptr;
  PhysicsBody* body_ = nullptr;
  // Motion tracking for the rule that resting colliders make no contacts.
  uint64_t seenStamp_ = 0;
  bool hasBaseline_ = false;
  bool moved_ = false;
  bool everEnabled_ = false;
  static inline uint64_t firstEnableCount_ = 0;
};

}  // namespace zelv
