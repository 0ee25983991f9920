#pragma once
// A debugging aid: forces the game time scale to `speed` every frame step (so while
// it is in a scene, the pause menu cannot stop the game).
#include "engine/core/Component.h"

namespace zelv {

template <class T>
class TypeBuilder;

class GameSpeed : public Component {
 public:
  ZELV_COMPONENT(GameSpeed)
  static void Reflect(TypeBuilder<GameSpeed>& t);
  float speed = 1;

  void Update() override;
};

}  // namespace zelv
