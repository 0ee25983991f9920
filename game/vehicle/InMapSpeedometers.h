#pragma once
// The map's set of speed gauges, one per vehicle model; shows the gauge of the model
// the player sits in, and switches it within a frame after the player changes car.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Task.h"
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

class InMapSpeedometers final : public Component {
 public:
  ZELV_COMPONENT(InMapSpeedometers)
  static void Reflect(TypeBuilder<InMapSpeedometers>& t);
  std::vector<SpeedometerProperties> properties;
  Ref<Switcher> switcher;
  Ref<Tram> currentTram;
  Ref<Tram> prevTram;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  // Shows the current car's gauge and watches for changes of car; the pause menu runs
  // it again when the game resumes.
  void StartRoutine();

 private:
  Tram* SwitcherCar() const;
  void ShowGaugeOf(const Tram* car);
  Task CheckSpeedometers();
  // The one watch task: every resume from pause replaces it.
  TaskHandle checkSpeedometers_;
};

}  // namespace zelv
