#pragma once
// Keeps the volume of the sound source on its object equal to the stored setting of
// its volume group: a vehicle model's sounds ("Volume_" + the object's name), doors,
// horn, interface, switches or the compressor. A changed setting reaches the source
// within a frame, without a restart.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/ReflectionFwd.h"
#include "engine/loop/Task.h"
#include "game/storage/FilePrefs.h"
#include "game/storage/StoredValue.h"

namespace zelv {

enum class TrollVolumeType { Engine = 0, Doors = 1, Horn = 2, Interface = 3, Switch = 4, Compessor = 5 };
ZELV_ENUM_NAMES(TrollVolumeType, {{"Engine", TrollVolumeType::Engine},
                                  {"Doors", TrollVolumeType::Doors},
                                  {"Horn", TrollVolumeType::Horn},
                                  {"Interface", TrollVolumeType::Interface},
                                  {"Switch", TrollVolumeType::Switch},
                                  {"Compessor", TrollVolumeType::Compessor}})

class TrollVolume : public Component {
 public:
  ZELV_COMPONENT(TrollVolume)
  static void Reflect(TypeBuilder<TrollVolume>& t);
  Ref<AudioSource> audioSource;
  TrollVolumeType type = TrollVolumeType::Engine;

  void Awake() override;
  void OnEnable() override;

  // The settings key of this source's group.
  std::string SettingKey() const;
  float Setting();

 private:
  StoredFloat<FilePrefs> setting_;
  Task CheckVolume();
  void Apply(float value);
};

}  // namespace zelv
