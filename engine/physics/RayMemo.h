#pragma once
// The last answer of a short ray that is cast again and again from where it was (a
// waiting walker's look-ahead, every step): given to Physics::RaycastRemembered, a ray
// equal to the last one answers from here while nothing it would meet has changed (no
// collider in its cells came, went, moved or changed shape, and the collider it hit is
// still on a layer of the mask), which is the answer a fresh cast would give. One memo
// per ray; a fresh one remembers nothing.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace zelv {

struct RayMemo {
  // The ray as it was cast (direction of unit length, reach cut as the cast cuts it).
  Vector3 origin{0}, direction{0};
  float reach = -1;
  int layerMask = 0;
  bool hitTriggers = false;
  bool hit = false;
  bool reused = false;  // the last cast answered from here
  // The grid's generation and count of changes when the answer was found; generation
  // 0: nothing to reuse (the last ray went through the trees, or a collider on a layer
  // outside the mask lay in its way, which a change of layer could bring into it).
  uint64_t generation = 0;
  uint32_t version = 0;
  RaycastHit answer;
};

}  // namespace zelv
