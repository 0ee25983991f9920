#pragma once
// A box-shaped zone before a diverging switch that shows where a routed car turns:
// the leading car of a bot-driven vehicle whose route is listed in `routesToLeft`
// (`routesToRight`) switches its left (right) blinker on as it enters. A zone with
// `toDisable` set, after the switch, switches the blinkers off again. Hazard lights
// and the player's own blinkers are left alone.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zelv {

template <class T>
class TypeBuilder;

class BoxCollider;
class Collider;

class BlinkerActivator : public Component {
 public:
  ZELV_COMPONENT(BlinkerActivator)
  static void Reflect(TypeBuilder<BlinkerActivator>& t);
  std::vector<std::string> routesToLeft;
  std::vector<std::string> routesToRight;
  bool toDisable = false;
  Ref<BoxCollider> _collider;
  // Colour of the track editor's guide.
  Color _color{1, 0.6f, 0, 0.4f};

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace zelv
