#pragma once
// Sample scene: moves its object back and forth along a line, so that it passes
// through a trigger zone, and pauses at each end with a timed task.
#include "engine/Engine.h"

namespace zelv {

class SampleMover : public Component {
 public:
  ZELV_COMPONENT(SampleMover)
  Vector3 from{-10, 0, 0};
  Vector3 to{10, 0, 0};
  float speed = 4;        // metres per second
  float pauseSeconds = 1;  // wait at each end
  int legs = 0;           // finished legs, for tests and the summary

  void OnEnable() override;
  static void Reflect(TypeBuilder<SampleMover>& t);

 private:
  Task Run();
};

}  // namespace zelv
