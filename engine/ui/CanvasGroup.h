#pragma once
// Fades, blocks or disables a whole branch of the interface at once: its alpha
// multiplies every graphic below it, and it can stop pointer hits and make the
// controls below it non-interactable.
#include "engine/core/Component.h"

namespace zelv {

template <class T>
class TypeBuilder;

class CanvasGroup : public Component {
 public:
  ZELV_COMPONENT(CanvasGroup)
  static void Reflect(TypeBuilder<CanvasGroup>& t);
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Whether the groups on and above `object` let its controls be used.
  static bool AllowsInteraction(const class GameObject* object);
  // Whether the groups on and above `object` let pointer hits reach it.
  static bool AllowsRaycasts(const class GameObject* object);
};

}  // namespace zelv
