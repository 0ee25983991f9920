/*
 * Drives one audio source from the car's speed. Start fills in the source and the car, then each
 * fixed step FixedUpdate turns the car's normalSpeed into a volume and a pitch, and starts or
 * stops the source by that volume.
 */
#include "game/vehicle/RollingSound.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "game/storage/FilePrefs.h"
#include "game/vehicle/Tram.h"
#include "game/vehicle/TramSound.h"

namespace zelv {


void RollingSound::Reflect(TypeBuilder<RollingSound>& t) {
  t.Field("source", &RollingSound::source)
      .Field("fullSpeed", &RollingSound::fullSpeed)
      .Field("minPitch", &RollingSound::minPitch)
      .Field("maxPitch", &RollingSound::maxPitch)
      .Field("pitchSpeed", &RollingSound::pitchSpeed);
}

// A quarter of the full speed already gives half the loudness: 1.5 of 6 yields sqrt(0.25) = 0.5.
float RollingSound::LoudnessAt(float speed, float full) {
  // Rises gently from a crawl: the square root of the speed's share.
  return full > 0 ? std::sqrt(Mathf::Clamp01(std::fabs(speed) / full)) : 1.0f;
}

// Linear from lo to hi, then held at hi: with the default fields, 6 of 12 gives 0.6 + 0.9 * 0.5 =
// 1.05.
float RollingSound::PitchAt(float speed, float lo, float hi, float atSpeed) {
  const float t = atSpeed > 0 ? Mathf::Clamp01(std::fabs(speed) / atSpeed) : 1.0f;
  return lo + (hi - lo) * t;
}

void RollingSound::Start() {
  if (!source) source = GetComponent<AudioSource>();
  car_ = GetComponentInParent<Tram>(true);
}

void RollingSound::PrefetchStep(int stage) const {
  Component::PrefetchStep(stage);
  if (stage == 0) {
    source.Prefetch();
    car_.Prefetch();
    return;
  }
  if (const AudioSource* s = source.get()) __builtin_prefetch(s->gameObject());
  if (const Tram* car = car_.get()) __builtin_prefetch(car->gameObject());
}

void RollingSound::FixedUpdate() {
  AudioSource* s = source.get();
  const Tram* car = car_.get();
  if (!s || !car || !s->isActiveAndEnabled()) return;
  const float v = car->normalSpeed;
  // The key is made again only when the car is another (or renamed): this runs every step.
  if (car != volumeCar_ || volumeName_ != car->gameObject()->name) {
    volumeCar_ = car;
    volumeName_ = car->gameObject()->name;
    volumeSetting_ = StoredFloat<FilePrefs>(TramSound::ModelVolumeKey(*car), 0);
  }
  const float volume = Mathf::Clamp01(volumeSetting_.Get() * LoudnessAt(v, fullSpeed));
  s->volume = volume;
  s->pitch = PitchAt(v, minPitch, maxPitch, pitchSpeed);
  // Play is called only on a source that is not playing, so a running sound does not start over
  // each step.
  if (volume > 0.001f) {
    if (!s->isPlaying()) s->Play();
  } else if (s->isPlaying()) {
    s->Stop();
  }
}

}  // namespace zelv
