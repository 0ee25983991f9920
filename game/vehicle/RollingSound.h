#pragma once
// The wheels of a car on the rails or the road: a looping source on the car whose
// loudness and pitch follow the speed the car really runs at, scaled by the model's
// volume setting ("Volume_" + the car's object name). Every moving car is heard
// where it is; a standing one is silent.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "game/storage/FilePrefs.h"
#include "game/storage/StoredValue.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;

class RollingSound : public Component {
 public:
  ZELV_COMPONENT(RollingSound)
  static void Reflect(TypeBuilder<RollingSound>& t);
  Ref<AudioSource> source;
  // Speed (m/s) of full loudness, and the pitch at rest and at `pitchSpeed`.
  float fullSpeed = 6;
  float minPitch = 0.6f;
  float maxPitch = 1.5f;
  float pitchSpeed = 12;

  void Start() override;
  void FixedUpdate() override;
  // The sound source, the car and their objects, a few calls ahead of the step.
  void PrefetchStep(int stage) const override;

  static float LoudnessAt(float speed, float fullSpeed);
  static float PitchAt(float speed, float minPitch, float maxPitch, float pitchSpeed);

 private:
  Ref<Tram> car_;
  const Tram* volumeCar_ = nullptr;
  std::string volumeName_;
  StoredFloat<FilePrefs> volumeSetting_;
};

}  // namespace zelv
