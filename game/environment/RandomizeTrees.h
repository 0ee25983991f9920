#pragma once
// Gives every tree of its group (its direct children) a random yaw and a random size,
// so one tree model does not stand in rows of clones.
#include "engine/core/Component.h"

namespace zelv {

template <class T>
class TypeBuilder;

class RandomizeTrees : public Component {
 public:
  ZELV_COMPONENT(RandomizeTrees)
  static void Reflect(TypeBuilder<RandomizeTrees>& t);
  float minScale = 0.9f;
  float maxScale = 1.1f;
  // The map's groups are shuffled when the map opens; a group placed by hand keeps its look.
  bool randomizeOnAwake = false;

  void Awake() override;
  void Randomize();
};

}  // namespace zelv
