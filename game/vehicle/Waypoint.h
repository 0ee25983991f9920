#pragma once
// One track point: the world position of its object.
#include <cstdint>

#include "engine/core/Component.h"

namespace zelv {

class Waypoint : public Component {
 public:
  ZELV_COMPONENT(Waypoint)
  ~Waypoint() override { ++removals_; }
  // How many points were ever removed: a segment's copy of its positions is taken
  // again after any removal.
  static uint64_t removals() { return removals_; }

 private:
  static inline uint64_t removals_ = 0;
};

}  // namespace zelv
