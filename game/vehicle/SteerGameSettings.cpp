/*
 * Keeps the driving controls in step with the stored settings. They are read again each fixed
 * step, so a changed setting shows while the scene runs; the wheel's two numbers are touched only
 * when the wheel exists and their keys are stored.
 */
#include "game/vehicle/SteerGameSettings.h"

#include "engine/core/Reflection.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

void SteerGameSettings::Reflect(TypeBuilder<SteerGameSettings>& t) {
  t.Field("steeringWheel", &SteerGameSettings::steeringWheel)
      .Field("steeringArrows", &SteerGameSettings::steeringArrows)
      .Field("brake1", &SteerGameSettings::brake1)
      .Field("brake2", &SteerGameSettings::brake2);
}

void SteerGameSettings::ShowControls() {
  // A missing setting counts as 0, the arrows; a number outside 0 to 2 switches all four controls
  // off.
  const int type = FilePrefs::GetInt("SteerType", 0);
  if (steeringArrows) steeringArrows->SetActive(type == 0);
  if (steeringWheel) steeringWheel->gameObject()->SetActive(type == 1);
  if (brake1) brake1->SetActive(type == 0 || type == 1);
  if (brake2) brake2->SetActive(type == 2);
}

void SteerGameSettings::Start() { ShowControls(); }

void SteerGameSettings::FixedUpdate() {
  ShowControls();
  if (!steeringWheel) return;
  // A stored text that is not a number keeps the wheel as it is rather than set it to 0.
  SteeringWheel& wheel = *steeringWheel;
  if (FilePrefs::HasKey("SteerAngle")) {
    wheel.maxAngle = static_cast<float>(FilePrefs::GetInt("SteerAngle", static_cast<int>(wheel.maxAngle)));
  }
  if (FilePrefs::HasKey("SteerSpeed")) {
    wheel.returnSpeed = static_cast<float>(FilePrefs::GetInt("SteerSpeed", static_cast<int>(wheel.returnSpeed)));
  }
}

}  // namespace zelv
