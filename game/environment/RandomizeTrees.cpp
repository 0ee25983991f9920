/*
 * Turns and resizes the direct children of this transform, on waking if the flag asks for it, or
 * whenever Randomize is called.
 */
#include "game/environment/RandomizeTrees.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/platform/Random.h"

namespace zelv {

void RandomizeTrees::Reflect(TypeBuilder<RandomizeTrees>& t) {
  t.Field("minScale", &RandomizeTrees::minScale)
      .Field("maxScale", &RandomizeTrees::maxScale)
      .Field("randomizeOnAwake", &RandomizeTrees::randomizeOnAwake)
      .Method("Randomize", &RandomizeTrees::Randomize);
}

void RandomizeTrees::Awake() {
  if (randomizeOnAwake) Randomize();
}

void RandomizeTrees::Randomize() {
  for (int i = 0; i < transform()->childCount(); ++i) {
    Transform* child = transform()->GetChild(i);
    child->SetLocalRotation(Quat::Euler(0, Random::Range(0.0f, 360.0f), 0));
    // One factor for all three axes keeps the proportions. It replaces the child's scale, so
    // repeated runs do not add up.
    const float s = Random::Range(minScale, maxScale);
    child->SetLocalScale(Vector3(s, s, s));
  }
}

}  // namespace zelv
