#include "game/settings/OtherSettings.h"

#include "engine/core/Reflection.h"
#include "engine/physics/Physics.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

void OtherSetting::Reflect(TypeBuilder<OtherSetting>& t) {
  t.Field("settingName", &OtherSetting::settingName)
      .Field("toggle", &OtherSetting::toggle)
      .Field("defaultValue", &OtherSetting::defaultValue)
      .Field("_value", &OtherSetting::_value);
}

void OtherSettings::Reflect(TypeBuilder<OtherSettings>& t) {
  t.Field("otherSettings", &OtherSettings::otherSettings);
}

void OtherSettings::Awake() {
  for (OtherSetting& s : otherSettings) {
    s._value = s.defaultValue ? 1 : 0;
    if (!FilePrefs::HasKey(s.settingName)) FilePrefs::SetInt(s.settingName, s._value);
  }
}

void OtherSettings::Start() {
  for (OtherSetting& s : otherSettings) {
    s._value = FilePrefs::GetInt(s.settingName, 0);
    Toggle* toggle = s.toggle.get();
    if (!toggle) continue;
    const std::string name = s.settingName;
    toggle->onValueChanged.AddListener([this, name](bool on) { OnSettingChanged(name, on ? 1 : 0); });
    // Set through the handler, so a stored option that differs from the toggle's scene
    // state takes effect at once (the collisions rule among them).
    toggle->SetIsOn(s._value == 1);
  }
  // A toggle already in the stored state calls no handler; the rule must hold anyway.
  ApplyCollisionRule();
}

void OtherSettings::ApplyCollisionRule() {
  Physics::IgnoreLayerCollision(kTrollLayer, kTrollLayer, FilePrefs::GetInt("DisableTrollCollisions", 0) == 1);
}

void OtherSettings::OnSettingChanged(const std::string& settingName, int value) {
  FilePrefs::SetInt(settingName, value);
  for (OtherSetting& s : otherSettings) {
    if (s.settingName == settingName) s._value = value;
  }
  if (settingName == "DisableTrollCollisions") ApplyCollisionRule();
}

}  // namespace zelv
