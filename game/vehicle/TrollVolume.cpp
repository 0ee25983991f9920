/*
 * Looks up the stored volume of a sound group and writes it to the audio source on the same
 * object. Awake and OnEnable apply it directly; the coroutine then waits until the value read
 * differs from the one it remembered and applies it again. Reads share `setting_`, whose key
 * OnEnable rebuilds, so a renamed object or another `type` takes effect at the next enabling.
 */
#include "game/vehicle/TrollVolume.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/storage/FilePrefs.h"

namespace zelv {


void TrollVolume::Reflect(TypeBuilder<TrollVolume>& t) {
  t.Field("audioSource", &TrollVolume::audioSource).Field("type", &TrollVolume::type);
}

std::string TrollVolume::SettingKey() const {
  switch (type) {
    case TrollVolumeType::Engine: return "Volume_" + gameObject()->name;
    case TrollVolumeType::Doors: return "Volume_Doors";
    case TrollVolumeType::Horn: return "Volume_Horn";
    case TrollVolumeType::Interface: return "Volume_Interface";
    case TrollVolumeType::Switch: return "Volume_Switch";
    // The key is spelled differently from the enumerator, so neither can be derived from the
    // other.
    case TrollVolumeType::Compessor: return "Volume_Compressor";
  }
  // Reached only when `type` holds a number outside the enumeration, which then counts as Engine.
  return "Volume_" + gameObject()->name;
}

float TrollVolume::Setting() {
  // Read every frame by the wait below: the key is made again only on enabling.
  if (setting_.key().empty()) setting_ = StoredFloat<FilePrefs>(SettingKey(), 0);
  return setting_.Get();
}

void TrollVolume::Apply(float value) {
  if (AudioSource* s = audioSource.get()) s->volume = value;
}

void TrollVolume::Awake() {
  audioSource = GetComponent<AudioSource>();
  Apply(Setting());
}

void TrollVolume::OnEnable() {
  // A setting changed while the source was off counts at once.
  setting_ = StoredFloat<FilePrefs>(SettingKey(), 0);
  Apply(Setting());
  StartCoroutine(CheckVolume(), "CheckVolume");
}

Task TrollVolume::CheckVolume() {
  while (true) {
    const float remembered = Setting();
    co_await WaitUntil([&] { return Setting() != remembered; });
    Apply(Setting());
  }
}

}  // namespace zelv
