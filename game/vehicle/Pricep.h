#pragma once
// The rear section of an articulated vehicle: a body with one bogie of its own that
// hangs from a point on the motor car and follows the motor car's rear bogie.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/vehicle/Bogie.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;

class Pricep : public Component {
 public:
  ZELV_COMPONENT(Pricep)
  static void Reflect(TypeBuilder<Pricep>& t);
  Ref<Tram> tram;
  Ref<Transform> uzelSochleneniya;
  Ref<Transform> uzelPivot;
  Ref<Transform> lookTarget;
  Ref<Bogie> bogie;
  float speed = 0;
  Transform* _transform = nullptr;
  std::vector<Ref<Transform>> doors;
  // Where each door point sits while the car stands (same order and count as doors).
  std::vector<Ref<Transform>> doorPoses;

  void Start() override;
  void FixedUpdate() override;

 private:
  Task SyncDoors();
};

}  // namespace zelv
