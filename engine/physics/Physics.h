#pragma once
// Physics queries and settings for game code: ray casts, sphere overlaps and the
// process-wide layer collision switches.
//
// Ray casts return the nearest collider along the ray up to maxDistance whose layer
// is in the mask. A ray that starts inside a collider does not hit that collider.
// The default mask holds every layer but 2 ("Ignore Raycast"); trigger zones are hit
// unless the query or Physics::queriesHitTriggers says otherwise. A zero or
// non-finite direction hits nothing. Colliders are brought up to date with their
// transforms before each query, so a query right after a move sees the new place.
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace zelv {

class Collider;
class PhysicsWorld;
struct RayMemo;
class World;

enum class QueryTriggerInteraction {
  UseGlobal,  // as Physics::queriesHitTriggers says
  Ignore,     // trigger zones are passed through
  Collide,    // trigger zones are hit
};

class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  // Whether queries with QueryTriggerInteraction::UseGlobal hit trigger zones.
  static inline bool queriesHitTriggers = true;

  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The same, for a ray cast again and again from where it was: while the ray and
  // everything it could meet stay as they were, it answers from `memo` (see RayMemo.h)
  // instead of looking again. The answer is the one a fresh cast would give.
  static bool RaycastRemembered(RayMemo& memo, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                                float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Asks the processor ahead for what a short ray of this kind will read (a crowd's
  // step calls it for a walker a few places ahead); touches nothing.
  static void PrefetchRay(const Vector3& origin, const Vector3& direction, float maxDistance);
  // The same for the ray last cast with `memo`: what telling whether its answer still
  // holds reads, and the grid's cells too when it would have to look again.
  static void PrefetchRay(const RayMemo& memo);
  // Every hit along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider touching or inside the sphere, in no particular order.
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The same into `out` (emptied first), for a query made every step: its room stays.
  static void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                            int layerMask = AllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Switches contacts between two layers off (or back on) for the whole process. It
  // filters trigger contacts; ray casts go by their mask alone.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Whether any pair of layers is switched off (lets the trigger pass skip the test).
  static bool AnyLayerCollisionIgnored() { return anyLayerCollisionIgnored_; }

  // Brings colliders up to date with moved transforms now (queries do it themselves).
  static void SyncTransforms();

  // Longest ray actually traced; an infinite reach is cut to this.
  static constexpr float kMaxRayDistance = 1.0e6f;

  // The current world's physics, or none while it has no collider.
  static PhysicsWorld* CurrentPhysicsWorld();
  // Called by a physics world that is going away.
  static void ForgetPhysicsWorld(const PhysicsWorld* pw);

 private:
  static inline bool anyLayerCollisionIgnored_ = false;
  static PhysicsWorld* cachedPhysics_;
  static const World* cachedWorld_;
};

}  // namespace zelv
