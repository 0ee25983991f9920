#pragma once
// The map's set of speed gauges, one per vehicle model; shows the gauge of the model
// the player sits in. The gauge switching comes with the speedometer work.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Switcher;
class Tram;

// One gauge of the map, for the cars whose object is named `tramName`.
struct SpeedometerProperties {
  static void Reflect(TypeBuilder<SpeedometerProperties>& t);
  std::string tramName;
  Ref<GameObject> speedometer;
  Ref<RectTransform> arrow;
  Ref<Text> label;
};

class InMapSpeedometers : public Component {
 public:
  ZELV_COMPONENT(InMapSpeedometers)
  static void Reflect(TypeBuilder<InMapSpeedometers>& t);
  std::vector<SpeedometerProperties> properties;
  Ref<Switcher> switcher;
  Ref<Tram> currentTram;
  Ref<Tram> prevTram;
};

}  // namespace zelv
