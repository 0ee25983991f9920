/*
 * Shows the car's speed on a gauge by two separate paths. Init picks the needle and label from the
 * entries that carry the car's object name and starts the number task. LateUpdate computes both
 * readings and turns the needle, while UpdateSpeed writes the latest newSpeed as text. Neither
 * path changes the display while the player is out of the car.
 */
#include "game/vehicle/Speedometer.h"

#include "engine/core/Reflection.h"
#include <cmath>

#include "game/localization/LocalizationManager.h"
#include "game/vehicle/InMapSpeedometers.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void Speedometer::Reflect(TypeBuilder<Speedometer>& t) {
  t.Field("main", &Speedometer::main)
      .Field("maxSpeed", &Speedometer::maxSpeed)
      .Field("minSpeedArrowAngle", &Speedometer::minSpeedArrowAngle)
      .Field("maxSpeedArrowAngle", &Speedometer::maxSpeedArrowAngle)
      .Field("speedLabel", &Speedometer::speedLabel)
      .Field("arrow", &Speedometer::arrow)
      .Field("speed", &Speedometer::speed)
      .Field("speedometers", &Speedometer::speedometers)
      .Field("newSpeed", &Speedometer::newSpeed);
}

void Speedometer::Init(Tram* tram) {
  main = tram;
  // Stopped before the early return, so no earlier number task outlives a second Init.
  updateSpeed_.Stop();
  InMapSpeedometers* gauges = speedometers.get();
  if (!gauges) return;
  // Every matching entry is visited: the last one with a needle (or number) gives it.
  for (const SpeedometerProperties& p : gauges->properties) {
    if (p.tramName != tram->gameObject()->name) continue;
    if (p.arrow) arrow = p.arrow;
    if (p.label) speedLabel = p.label;
  }
  if (speedLabel) updateSpeed_ = tram->StartCoroutine(UpdateSpeed(), "UpdateSpeed");
}

void Speedometer::LateUpdate() {
  Tram* car = main.get();
  if (!car || !car->playerHere) return;
  const float s = std::fabs(car->normalSpeed);
  speed = s * 3.6f * 3.6f;
  newSpeed = s * 3.6f * 2.2f;
  if (RectTransform* needle = arrow.get()) {
    // A zero maxSpeed skips the division and puts the needle at its far end. With maxSpeed 100 and
    // angles 120 to -120, speed 25 gives 120 - 0.25 * 240 = 60 degrees.
    const float t = maxSpeed != 0 ? Mathf::Clamp01(speed / maxSpeed) : 1.0f;
    const float angle = minSpeedArrowAngle + t * (maxSpeedArrowAngle - minSpeedArrowAngle);
    // Turned only when it points elsewhere: a turn redraws the gauge's needle.
    const Quaternion q = glm::normalize(Quat::Euler(Vector3(0, 0, angle)));
    if (needle->localRotation() != q) needle->SetLocalRotation(q);
  }
}

Task Speedometer::UpdateSpeed() {
  while (true) {
    co_await WaitForSeconds(0.2);
    // Looked up afresh after each wait, since the car or label may be gone by then.
    Tram* car = main.get();
    Text* label = speedLabel.get();
    if (car && car->playerHere && label) {
      label->SetText(std::to_string(static_cast<int>(newSpeed)) + " " +
                    LocalizationManager::Instance()->GetLocalizedValue("кмч"));
    }
  }
}

}  // namespace zelv
