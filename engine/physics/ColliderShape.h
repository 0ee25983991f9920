#pragma once
// The world-space shape of a collider: what ray casts, overlap tests and trigger
// contacts are tested against. Colliders fill it from their transform.
#include "engine/core/Bounds.h"
#include "engine/core/Math.h"

namespace zelv {

struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };

  Kind kind = Kind::Box;
  Vector3 center{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};  // box and capsule
  Vector3 halfExtents{0.5f, 0.5f, 0.5f};  // box
  float radius = 0.5f;  // sphere and capsule
  int axis = 1;  // capsule: local axis of the segment (0 X, 1 Y, 2 Z)
  float halfSegment = 0.5f;  // capsule: half the distance between the two cap centres

  // Capsule cap centres.
  Vector3 SegmentA() const;
  Vector3 SegmentB() const;
  // Both at once (the same values).
  void Segment(Vector3& a, Vector3& b) const;

  Bounds Aabb() const;
  // True when the point lies inside or on the surface.
  bool Contains(const Vector3& p) const;
  // The nearest point of the solid to `p` (p itself when inside).
  Vector3 ClosestPoint(const Vector3& p) const;
  // First entry of the ray origin + t * dir (dir of unit length) with 0 <= t <= maxDistance.
  // A ray that starts inside the solid does not hit it.
  bool Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, float& t, Vector3& normal) const;
  // The same tests for a sphere or a capsule given by its cap centres, for callers that
  // keep those apart from the shape.
  static bool RaycastSphere(const Vector3& origin, const Vector3& dir, float maxDistance, const Vector3& center,
                            float radius, float& t, Vector3& normal);
  static bool RaycastCapsule(const Vector3& origin, const Vector3& dir, float maxDistance, const Vector3& a,
                             const Vector3& b, float radius, float& t, Vector3& normal);
  // True when the two solids share at least one point (touching counts).
  bool Overlaps(const ColliderShape& other) const;
};

}  // namespace zelv
