/*
 * Checks query arguments and hands them to the current world's physics in the form it works with:
 * a unit direction, a finite reach and a plain yes or no for trigger zones. Input that cannot be
 * used is answered as a miss before the physics world is asked. The layer collision switches
 * belong to no world: they sit in a process-wide table that the trigger pass reads while it
 * compares pairs.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayMemo.h"
#include "engine/platform/Debug.h"

namespace zelv {

namespace {

// Bit b of row a is set when contacts between layers a and b are switched off.
std::array<uint32_t, 32>& IgnoredLayers() {
  // Starts all zero, so every pair of layers makes contacts until it is switched off.
  static std::array<uint32_t, 32> rows{};
  return rows;
}

bool ValidLayer(int layer) {
  if (layer >= 0 && layer <= 31) return true;
  Debug::LogError("Layer numbers must be between 0 and 31, got " + std::to_string(layer));
  return false;
}

// The global flag is read at each call, so changing it affects the next query.
bool HitsTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::UseGlobal ? Physics::queriesHitTriggers : q == QueryTriggerInteraction::Collide;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The last world asked and its physics, so that thousands of queries a step skip the
// service lookup. The physics world clears it when it goes, so a later world at the
// same address is never answered with a stale pointer.
PhysicsWorld* Physics::cachedPhysics_ = nullptr;
const World* Physics::cachedWorld_ = nullptr;

// The comparison matters when a physics world other than the cached one goes away: the cache then
// stays valid and is kept.
void Physics::ForgetPhysicsWorld(const PhysicsWorld* pw) {
  if (cachedPhysics_ == pw) {
    cachedPhysics_ = nullptr;
    cachedWorld_ = nullptr;
  }
}

namespace {

// The world's physics when it has one; a world without colliders answers every query
// with a miss and needs no service for it.
PhysicsWorld* CurrentPhysics() { return Physics::CurrentPhysicsWorld(); }

// Checks the ray and turns it into a unit direction and a finite reach.
bool PrepareRay(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& dir, float& reach) {
  // An infinite maxDistance is allowed and cut below; only NaN and negative values are refused.
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance < 0) return false;
  float len = glm::length(direction);
  // Guards the division below against a zero or nearly zero direction.
  if (!(len > 1e-6f)) return false;
  dir = direction / len;
  // Reach is in world units, whatever the length of the direction: (0, 0, 5) with maxDistance 10
  // becomes (0, 0, 1) with reach 10.
  reach = std::min(maxDistance, Physics::kMaxRayDistance);
  return true;
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  Vector3 dir;
  float reach;
  PhysicsWorld* pw = CurrentPhysics();
  if (!pw || !PrepareRay(origin, direction, maxDistance, dir, reach)) return false;
  return pw->Raycast(origin, dir, reach, layerMask, HitsTriggers(triggers), nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  Vector3 dir;
  float reach;
  PhysicsWorld* pw = CurrentPhysics();
  if (!pw || !PrepareRay(origin, direction, maxDistance, dir, reach)) {
    // Cleared so that a caller reusing one hit does not read the previous ray's collider after a
    // miss.
    hit = RaycastHit{};
    return false;
  }
  return pw->Raycast(origin, dir, reach, layerMask, HitsTriggers(triggers), &hit);
}

bool Physics::RaycastRemembered(RayMemo& memo, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                                float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  Vector3 dir;
  float reach;
  PhysicsWorld* pw = CurrentPhysics();
  // A refused ray leaves the memo untouched, so the answer it holds for an earlier ray can still
  // be reused.
  if (!pw || !PrepareRay(origin, direction, maxDistance, dir, reach)) {
    hit = RaycastHit{};
    return false;
  }
  return pw->RaycastRemembered(memo, origin, dir, reach, layerMask, HitsTriggers(triggers), hit);
}

void Physics::PrefetchRay(const Vector3& origin, const Vector3& direction, float maxDistance) {
  Vector3 dir;
  float reach;
  PhysicsWorld* pw = CurrentPhysics();
  if (pw && PrepareRay(origin, direction, maxDistance, dir, reach)) pw->PrefetchRay(origin, dir, reach);
}

void Physics::PrefetchRay(const RayMemo& memo) {
  if (PhysicsWorld* pw = CurrentPhysics()) pw->PrefetchRay(memo);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  Vector3 dir;
  float reach;
  PhysicsWorld* pw = CurrentPhysics();
  if (pw && PrepareRay(origin, direction, maxDistance, dir, reach)) {
    pw->RaycastAll(origin, dir, reach, layerMask, HitsTriggers(triggers), out);
  }
  return out;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, out, layerMask, triggers);
  return out;
}

void Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out, int layerMask,
                            QueryTriggerInteraction triggers) {
  // Emptied before the checks, so a refused query also leaves no old colliders behind.
  out.clear();
  PhysicsWorld* pw = CurrentPhysics();
  // A radius of 0 is valid and finds the colliders that contain the point.
  if (pw && Finite(center) && radius >= 0 && std::isfinite(radius)) {
    pw->OverlapSphere(center, radius, layerMask, HitsTriggers(triggers), out);
  }
}

bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
  // Collects every match into a temporary list first, so it costs as much as the full overlap
  // query.
  return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (!ValidLayer(layer1) || !ValidLayer(layer2)) return;
  auto& rows = IgnoredLayers();
  // Both rows change together, which keeps the table symmetric: for layers 4 and 5, row 4 gets bit
  // 5 (32) and row 5 gets bit 4 (16).
  if (ignore) {
    rows[layer1] |= 1u << layer2;
    rows[layer2] |= 1u << layer1;
  } else {
    rows[layer1] &= ~(1u << layer2);
    rows[layer2] &= ~(1u << layer1);
  }
  // Worked out from the whole table, because switching one pair back on must not clear the flag
  // while another pair is still off.
  anyLayerCollisionIgnored_ = std::any_of(rows.begin(), rows.end(), [](uint32_t r) { return r != 0; });
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  // Answers without logging, unlike the setter. The trigger pass asks this for touching pairs at
  // every step.
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
  return (IgnoredLayers()[layer1] >> layer2) & 1u;
}

PhysicsWorld* Physics::CurrentPhysicsWorld() {
  World& w = World::Get();
  // The current world is fetched and compared on each call, so a change of world is noticed here.
  if (cachedWorld_ == &w && cachedPhysics_) return cachedPhysics_;
  PhysicsWorld* pw = w.FindService<PhysicsWorld>();
  // Only a found service is cached. A world without one is looked up again at the next query,
  // which is how its first collider gets noticed.
  if (pw) {
    cachedWorld_ = &w;
    cachedPhysics_ = pw;
  }
  return pw;
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* pw = CurrentPhysics()) pw->SyncTransforms();
}

}  // namespace zelv
