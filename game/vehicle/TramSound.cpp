/*
 * Turns a car's commanded speed and the player's horn input into the state of two audio sources.
 * Init links the car and starts the volume task; after that UpdateSounds sets pitch, loudness and
 * horn, while the task copies stored volumes through ApplyVolumes. The two meet in `globalVolume`:
 * the task writes it, and the next UpdateSounds multiplies it into the motor's volume.
 */
#include "game/vehicle/TramSound.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "game/storage/FilePrefs.h"
#include "game/storage/StoredValue.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void TramSound::Reflect(TypeBuilder<TramSound>& t) {
  t.Field("main", &TramSound::main)
      .Field("tramSound", &TramSound::tramSound)
      .Field("bell", &TramSound::bell)
      .Field("minPich", &TramSound::minPich)
      .Field("maxPich", &TramSound::maxPich)
      .Field("globalVolume", &TramSound::globalVolume)
      .Field("pitch", &TramSound::pitch)
      .Field("volume", &TramSound::volume);
}

// Backwards runs the motor as hard as forwards: the magnitude of the speed counts.
float TramSound::PitchAt(float speed, float minPitch, float maxPitch) {
  // The rise spans 4.65 m/s from 0.35, so it ends at 5; with pitches 0.75 and 1.25, a speed of
  // 2.675 gives a share of 0.5 and a pitch of 1.
  return minPitch + Mathf::Clamp01((std::fabs(speed) - 0.35f) / 4.65f) * (maxPitch - minPitch);
}

float TramSound::LoudnessAt(float speed) { return Mathf::Clamp01((std::fabs(speed) - 0.35f) / 0.65f); }

std::string TramSound::ModelName(const std::string& objectName) {
  // A trailing " (digits)" is the copy's number.
  const size_t open = objectName.rfind(" (");
  // The shortest copy number takes four characters, as in " (4)", so an empty " ()" stays in the
  // name.
  if (open == std::string::npos || objectName.size() < open + 4 || objectName.back() != ')') return objectName;
  // One character that is not a digit keeps the whole name: "T3SU (old)" comes back unchanged.
  for (size_t i = open + 2; i + 1 < objectName.size(); ++i) {
    if (objectName[i] < '0' || objectName[i] > '9') return objectName;
  }
  return objectName.substr(0, open);
}

std::string TramSound::ModelVolumeKey(const Tram& tram) { return "Volume_" + ModelName(tram.gameObject()->name); }

bool TramSound::HornHeld() { return Input::GetKey(KeyCode::H) || VirtualInput::GetButton("Horn"); }

void TramSound::Init(Tram* tram) {
  main = tram;
  // Lets the first UpdateSounds run in full, so a motor that starts out enabled goes off on a car
  // without the player.
  quiet_ = false;
  tram->StartCoroutine(ChechVolumeSettings(), "ChechVolumeSettings");
}

void TramSound::UpdateSounds() {
  Tram* car = main.get();
  if (!car) return;
  // On the first step after the player leaves, `quiet_` is still false, so the motor is switched
  // off once before later steps return here.
  if (!car->playerHere && quiet_) return;
  quiet_ = !car->playerHere;
  if (AudioSource* motor = tramSound.get()) {
    if (motor->enabled() != car->playerHere) motor->SetEnabled(car->playerHere);
    if (car->playerHere) {
      pitch = PitchAt(car->speed, minPich, maxPich);
      motor->pitch = pitch;
      if (!motor->isPlaying() && motor->isActiveAndEnabled()) motor->Play();
      volume = Mathf::Clamp01(globalVolume * LoudnessAt(car->speed));
      motor->volume = volume;
    }
  }
  if (!car->playerHere) return;
  if (AudioSource* horn = bell.get()) {
    const bool held = HornHeld();
    if (horn->enabled() != held) horn->SetEnabled(held);
  }
}

void TramSound::ApplyVolumes(float motor, float horn, float doors) {
  globalVolume = motor;
  if (AudioSource* b = bell.get()) {
    if (AudioSource* first = b->gameObject()->GetComponent<AudioSource>()) first->volume = horn;
  }
  if (Tram* car = main.get()) {
    if (AudioSource* d = car->animParts.doorSound.get()) d->volume = doors;
  }
}

Task TramSound::ChechVolumeSettings() {
  while (true) {
    Tram* car = main.get();
    if (!car) co_return;
    StoredFloat<FilePrefs> motorSetting(ModelVolumeKey(*car), 0), hornSetting("Volume_Horn", 0),
        doorsSetting("Volume_Doors", 0);
    const float motor = motorSetting.Get();
    const float horn = hornSetting.Get();
    const float doors = doorsSetting.Get();
    ApplyVolumes(motor, horn, doors);
    co_await WaitUntil(
        [&] { return motorSetting.Get() != motor || hornSetting.Get() != horn || doorsSetting.Get() != doors; });
    // Gives up a frame on each pass, so the loop cannot spin even if the wait above ends at once.
    co_await WaitForNextFrame();
  }
}

}  // namespace zelv
