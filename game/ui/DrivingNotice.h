#pragma once
// Says briefly, on the driving screen, why the player's input cannot move the car:
// the bot drives it, it is coupled behind another car (it is driven from the lead
// car), or, while the handle asks for power, the current collector is down or the
// reversor stands at zero. Hidden when nothing stands in the way.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Switcher;
class Tram;

class DrivingNotice : public Component {
 public:
  ZELV_COMPONENT(DrivingNotice)
  static void Reflect(TypeBuilder<DrivingNotice>& t);
  Ref<GameObject> panel;
  Ref<Text> label;
  Ref<Switcher> switcher;
  // The localization key of the reason shown, "" for none.
  std::string reason;

  // The reason for `car`, "" when the player's input can move it.
  static std::string ReasonFor(const Tram& car);

  void Awake() override;
  void Update() override;
};

}  // namespace zelv
