#pragma once
// The sound screen: one volume slider per vehicle model ("Volume_" + the model's
// object name, 0.75 by default) and per sound group ("Volume_Doors", "Volume_Horn",
// "Volume_Interface", "Volume_Switch", "Volume_Compressor", 1 by default). Each change
// is stored at once; the sound sources follow their key within a frame.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Slider.h"

namespace zelv {

template <class T>
class TypeBuilder;

// One vehicle model's volume.
struct TrollsVolumeProperties {
  static void Reflect(TypeBuilder<TrollsVolumeProperties>& t);
  std::string trollName;
  Ref<Slider> volumeSlider;
  float defaultVolume = 0.75f;
};

// One sound group's volume.
struct OtherVolumeProperties {
  static void Reflect(TypeBuilder<OtherVolumeProperties>& t);
  std::string volumeName;
  Ref<Slider> volumeSlider;
  float defaultVolume = 1;
};

class Volume : public Component {
 public:
  ZELV_COMPONENT(Volume)
  static void Reflect(TypeBuilder<Volume>& t);
  std::vector<TrollsVolumeProperties> trollsVolumeProperties;
  std::vector<OtherVolumeProperties> otherVolumeProperties;

  void Awake() override;
  void Start() override;
  // Stores `value` under "Volume_" + parameterName.
  void OnSliderValueChanged(const std::string& parameterName, float value);
};

}  // namespace zelv
