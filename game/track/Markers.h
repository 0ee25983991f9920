#pragma once
// Shows or hides a set of marker objects (route lines, guides) after the "Markers"
// setting, the one that shows the switch and stop markers. While the key is absent the
// objects keep the last state (shown to begin with).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Markers : public Component {
 public:
  ZELV_COMPONENT(Markers)
  static void Reflect(TypeBuilder<Markers>& t);
  std::vector<Ref<GameObject>> markers;
  bool isOn = true;

  void FixedUpdate() override;
};

}  // namespace zelv
