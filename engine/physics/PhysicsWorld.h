#pragma once
// The physics service of a world: every enabled collider as a box in Bullet's
// dynamic trees (no dynamics), the ray and overlap queries, and the trigger contacts
// that are found after each fixed step. Created by the first collider; game code goes
// through Physics (queries, layer switches) and never needs it directly.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace zelv {

class Collider;
struct RaycastHit;
struct RayMemo;

class PhysicsWorld final : public EngineService {
 public:
  static constexpr ServiceOrder kServiceOrder = ServiceOrder::Physics;
  PhysicsWorld();
  ~PhysicsWorld() override;

  // Finds the trigger contacts of this step and delivers enter and exit calls.
  void OnPhysicsStep() override;

  // Brings colliders whose transform or shape changed up to date. Queries and the
  // step call it themselves; it costs nothing when nothing moved.
  void SyncTransforms();

  // Asks the processor for what a short ray will read (the grid's cells), ahead of a
  // step that casts it; touches nothing and syncs nothing.
  void PrefetchRay(const Vector3& origin, const Vector3& direction, float maxDistance) const;
  void PrefetchRay(const RayMemo& memo) const;

  // The queries behind Physics; `direction` must be of unit length.
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
               bool hitTriggers, RaycastHit* hit);
  bool RaycastRemembered(RayMemo& memo, const Vector3& origin, const Vector3& direction, float maxDistance,
                         int layerMask, bool hitTriggers, RaycastHit& hit);
  void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                  bool hitTriggers, std::vector<RaycastHit>& out);
  void OverlapSphere(const Vector3& center, float radius, int layerMask, bool hitTriggers,
                     std::vector<Collider*>& out);

  size_t colliderCount() const;
  // Trigger contacts that are current (each pair once).
  size_t contactCount() const;

  // Used by colliders.
  void Add(Collider& c);
  // Removes the collider; with `notify`, the contacts it was part of end with exit calls.
  void Remove(Collider& c, bool notify);
  void MarkShapeDirty(Collider& c);
  void TriggerFlagChanged(Collider& c);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelv
