/*
 * Keeps a stored number for each named entry of two lists and ties it to a slider. Awake creates
 * the missing keys from the defaults; Start then shows the stored values and subscribes to the
 * sliders, so the keys exist before they are read. After that a slider's movement goes straight to
 * the store.
 */
#include "game/settings/Volume.h"

#include "engine/core/Reflection.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

void TrollsVolumeProperties::Reflect(TypeBuilder<TrollsVolumeProperties>& t) {
  t.Field("trollName", &TrollsVolumeProperties::trollName)
      .Field("volumeSlider", &TrollsVolumeProperties::volumeSlider)
      .Field("defaultVolume", &TrollsVolumeProperties::defaultVolume);
}

void OtherVolumeProperties::Reflect(TypeBuilder<OtherVolumeProperties>& t) {
  t.Field("volumeName", &OtherVolumeProperties::volumeName)
      .Field("volumeSlider", &OtherVolumeProperties::volumeSlider)
      .Field("defaultVolume", &OtherVolumeProperties::defaultVolume);
}

void Volume::Reflect(TypeBuilder<Volume>& t) {
  t.Field("trollsVolumeProperties", &Volume::trollsVolumeProperties)
      .Field("otherVolumeProperties", &Volume::otherVolumeProperties);
}

void Volume::Awake() {
  // A stored value wins over the default. An entry without a slider still gets its key: the name
  // "Horn" gives "Volume_Horn".
  auto create = [](const std::string& name, float value) {
    const std::string key = "Volume_" + name;
    if (!FilePrefs::HasKey(key)) FilePrefs::SetFloat(key, value);
  };
  for (const TrollsVolumeProperties& p : trollsVolumeProperties) create(p.trollName, p.defaultVolume);
  for (const OtherVolumeProperties& p : otherVolumeProperties) create(p.volumeName, p.defaultVolume);
}

void Volume::Start() {
  auto bind = [this](Slider* slider, const std::string& name) {
    if (!slider) return;
    slider->SetValueWithoutNotify(FilePrefs::GetFloat("Volume_" + name, 0));
    // The name is captured by value because the listener outlives this call.
    slider->onValueChanged.AddListener([this, name](float v) { OnSliderValueChanged(name, v); });
  };
  for (const TrollsVolumeProperties& p : trollsVolumeProperties) bind(p.volumeSlider.get(), p.trollName);
  for (const OtherVolumeProperties& p : otherVolumeProperties) bind(p.volumeSlider.get(), p.volumeName);
}

void Volume::OnSliderValueChanged(const std::string& parameterName, float value) {
  FilePrefs::SetFloat("Volume_" + parameterName, value);
}

}  // namespace zelv
