#pragma once
// What a ray cast found: the collider, where and at what distance the ray met it,
// and the surface normal there. A miss leaves every field at its default.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace zelv {

class Collider;
class Transform;

struct RaycastHit {
  Ref<Collider> collider;
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float distance = 0;

  // The transform of the hit collider's object (none after a miss).
  Transform* transform() const;
};

}  // namespace zelv
