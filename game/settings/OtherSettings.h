#pragma once
// The options screen: a list of on/off options, each a settings key (1 on, 0 off)
// with its toggle and default; every change is stored at once and read by the part
// of the game that owns the option. "DisableTrollCollisions" is handled here: it
// switches off (or on again) the collisions of physics layer 6, the vehicles'
// bodies, with each other, for the rest of the process.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Toggle.h"

namespace zelv {

template <class T>
class TypeBuilder;

// One on/off option of the screen.
struct OtherSetting {
  static void Reflect(TypeBuilder<OtherSetting>& t);
  std::string settingName;
  Ref<Toggle> toggle;
  bool defaultValue = false;
  int _value = 0;
};

class OtherSettings : public Component {
 public:
  ZELV_COMPONENT(OtherSettings)
  static void Reflect(TypeBuilder<OtherSettings>& t);
  std::vector<OtherSetting> otherSettings;

  // The physics layer of the vehicles' bodies (trams and trolleybuses alike).
  static constexpr int kTrollLayer = 6;

  void Awake() override;
  void Start() override;
  // Toggle handler: `value` 1 for on.
  void OnSettingChanged(const std::string& settingName, int value);
  // The stored "DisableTrollCollisions" as the process's collision rule (also at start-up,
  // so the choice holds from the first drive, before the screen is opened).
  static void ApplyCollisionRule();
};

}  // namespace zelv
