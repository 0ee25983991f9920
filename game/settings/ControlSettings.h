#pragma once
// The controls screen: which on-screen driving controls are shown ("SteerType": 0 the
// power and brake arrows beside the handle, 1 a wheel that turns the handle, 2 only a
// brake button), how fast the keyboard, the pad and the on-screen arrows move the
// handle ("HandleSensitivity", per cent, 100 by default), and every key and pad
// button the game reads, in the player's language.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/loop/Task.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace zelv {

template <class T>
class TypeBuilder;

class ControlSettings : public Component {
 public:
  ZELV_COMPONENT(ControlSettings)
  static void Reflect(TypeBuilder<ControlSettings>& t);
  Ref<Dropdown> steerType;
  Ref<Slider> handleSensitivity;
  Ref<Text> handleSensitivityValue;
  Ref<Text> bindings;

  static constexpr int kDefaultSensitivity = 100;

  struct Binding {
    const char* action;  // localization key of what it does
    const char* keys;    // keyboard
    const char* pad;     // game pad button, or "" for none
  };
  static const std::vector<Binding>& Bindings();
  // One line per binding: "Doors: Q · pad A".
  static std::string BindingText();
  // "HandleSensitivity" as a factor (1 = 100 %), kept within 0.25..4.
  static float HandleSpeedFactor();

  void Awake() override;
  void Start() override;
  void OnSteerTypeChanged(int value);
  void OnSensitivityChanged(float value);

 private:
  void Relabel();
  Task RelabelWhenLoaded();
};

}  // namespace zelv
