/*
 * Compares the car's collector flag with the last one seen on each update, so a change is heard
 * whichever code made it.
 */
#include "game/vehicle/CollectorSound.h"

#include "engine/core/Reflection.h"
#include "game/storage/FilePrefs.h"
#include "game/vehicle/Tram.h"
#include "game/vehicle/TramSound.h"

namespace zelv {


void CollectorSound::Reflect(TypeBuilder<CollectorSound>& t) { t.Field("source", &CollectorSound::source); }

void CollectorSound::Start() {
  if (!source) source = GetComponent<AudioSource>();
  car_ = GetComponentInParent<Tram>(true);
  // The state the car starts in makes no sound.
  if (const Tram* car = car_.get()) up_ = car->animParts.pantUp;
}

void CollectorSound::Update() {
  const Tram* car = car_.get();
  AudioSource* s = source.get();
  if (!car || car->animParts.pantUp == up_) return;
  // Taken before the source is checked: a change while it cannot play is dropped, not sounded
  // late.
  up_ = car->animParts.pantUp;
  if (s && s->clip && s->isActiveAndEnabled()) {
    // The volume is read at each change; with none stored it is 0.
    s->PlayOneShot(s->clip, FilePrefs::GetFloat(TramSound::ModelVolumeKey(*car), 0));
  }
}

}  // namespace zelv
