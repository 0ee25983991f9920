#pragma once
// The full-screen fade overlay of a scene. Its animator carries the bool flags "Out"
// (fade to black) and "In"; scene changes activate the overlay and set "Out" first.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Fade final : public Component {
 public:
  ZELV_COMPONENT(Fade)
  static void Reflect(TypeBuilder<Fade>& t);
  Ref<Animator> animator;

  void Awake() override;
  // Sets one flag of the overlay's animator.
  void SetAnimState(const std::string& stateName, bool state);
};

}  // namespace zelv
