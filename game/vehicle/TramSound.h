#pragma once
// Motor and horn sound of a car (sub-object of the vehicle root). In each fixed step
// the motor of the player's car loops with its pitch rising from `minPich` at
// 0.35 m/s to `maxPich` at 5 m/s and its loudness from silence at 0.35 m/s to the
// model's volume at 1 m/s; other cars' motors are off. The horn (or bell) sounds while
// key H or the on-screen "Horn" button is held. A timed task keeps the motor, horn and
// door volumes equal to their settings ("Volume_" + the car's object name,
// "Volume_Horn", "Volume_Doors").
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/loop/Task.h"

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

  // The motor's pitch and loudness (before the model volume) at a commanded speed.
  static float PitchAt(float speed, float minPitch, float maxPitch);
  static float LoudnessAt(float speed);
  // The settings key of a car model's volume: "Volume_" + the model's name, which is
  // the car's object name without the number the maps and the spawner give each copy
  // ("T3SU (4)" is a T3SU), so every car of a model follows the sound screen's slider.
  static std::string ModelVolumeKey(const Tram& tram);
  static std::string ModelName(const std::string& objectName);
  // Whether the player holds the horn (key H or the on-screen button).
  static bool HornHeld();

 private:
  // The motor was found or set silent for a car without the player; nothing else turns
  // it on, so a bot's step need not look again until the player sits in.
  bool quiet_ = false;
  Task ChechVolumeSettings();
  void ApplyVolumes(float motor, float horn, float doors);
};

}  // namespace zelv
