#pragma once
// A hash of every transform in the loaded scenes, for "same inputs, same state" checks.
#include <cstdint>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace zelv::testing {

inline uint64_t HashTransforms(World& world) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](const void* data, size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  world.VisitObjects(true, [&](GameObject* g) {
    mix(g->name.data(), g->name.size());
    Vector3 p = g->transform()->localPosition();
    Quaternion q = g->transform()->localRotation();
    mix(&p, sizeof p);
    mix(&q, sizeof q);
    return true;
  });
  return h;
}

}  // namespace zelv::testing
