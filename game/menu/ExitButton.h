#pragma once
// The menu's exit button: quits the game.
#include "engine/core/Component.h"
#include "engine/core/ReflectionFwd.h"

namespace zelv {

class ExitButton : public Component {
 public:
  ZELV_COMPONENT(ExitButton)
  static void Reflect(TypeBuilder<ExitButton>& t);
  void ExitGame();
};

}  // namespace zelv
