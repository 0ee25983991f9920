#pragma once
// A block signal: red while a vehicle is inside its trigger zone (the block), green
// otherwise. It acts on vehicles only through its light objects: a red light may carry
// a collider tagged "Tram" at the block's entry, which the bots brake for.
//
// The block stays red until the last car has left it: a consist's trailing cars still
// inside keep it occupied after the leading car has gone.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;
class Collider;

class SignalSystem : public Component {
 public:
  ZELV_COMPONENT(SignalSystem)
  static void Reflect(TypeBuilder<SignalSystem>& t);
  std::vector<Ref<GameObject>> redLights;
  std::vector<Ref<GameObject>> greenLights;
  // The leading car that entered the block, or none while the block is free.
  Ref<Tram> tram;

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // The vehicle bodies inside the block.
  size_t occupantCount() const { return inside_.size(); }
  // The car a body collider belongs to: a Tram on its object or up its parent chain, or
  // the motor car of a rear section.
  static Tram* VehicleOf(const Collider& body);

 private:
  void Show(bool occupied);
  std::vector<Ref<Collider>> inside_;
};

}  // namespace zelv
