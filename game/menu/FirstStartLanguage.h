#pragma once
// The first screen of a new install: the language choice, each language in its own
// name, offered once. While it is open, the windows that would open behind it (the
// changelog) wait, so they are seen in the chosen language after the reload.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectionFwd.h"

namespace zelv {

class FirstStartLanguage : public Component {
 public:
  ZELV_COMPONENT(FirstStartLanguage)
  static void Reflect(TypeBuilder<FirstStartLanguage>& t);
  std::vector<Ref<GameObject>> hideWhileChoosing;

  void Awake() override;
};

}  // namespace zelv
