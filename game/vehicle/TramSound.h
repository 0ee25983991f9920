#pragma once
// Motor and horn sound of a car (sub-object of the vehicle root). The root wires it
// and calls its fixed step.
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;

class TramSound {
 public:
  static void Reflect(TypeBuilder<TramSound>& t);
  Ref<Tram> main;
  Ref<AudioSource> tramSound;
  Ref<AudioSource> bell;
  float minPich = 0.75f;
  float maxPich = 1.25f;
  float globalVolume = 1;
  float pitch = 0;
  float volume = 0;

  void Init(Tram* tram);
  void UpdateSounds();
};

}  // namespace zelv
