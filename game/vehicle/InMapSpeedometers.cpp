#include "game/vehicle/InMapSpeedometers.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "game/fleet/Switcher.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void SpeedometerProperties::Reflect(TypeBuilder<SpeedometerProperties>& t) {
  t.Field("tramName", &SpeedometerProperties::tramName)
      .Field("speedometer", &SpeedometerProperties::speedometer)
      .Field("arrow", &SpeedometerProperties::arrow)
      .Field("label", &SpeedometerProperties::label);
}

void InMapSpeedometers::Reflect(TypeBuilder<InMapSpeedometers>& t) {
  t.Field("properties", &InMapSpeedometers::properties)
      .Field("switcher", &InMapSpeedometers::switcher)
      .Field("currentTram", &InMapSpeedometers::currentTram)
      .Field("prevTram", &InMapSpeedometers::prevTram)
      .Method("StartRoutine", &InMapSpeedometers::StartRoutine);
}

void InMapSpeedometers::Awake() { switcher = FindObjectOfType<Switcher>(); }

void InMapSpeedometers::Start() { StartRoutine(); }

void InMapSpeedometers::FixedUpdate() { currentTram = SwitcherCar(); }

Tram* InMapSpeedometers::SwitcherCar() const {
  Switcher* s = switcher.get();
  return s ? s->current() : nullptr;
}

// Hides every gauge up to the first one of the car's model, which is shown.
void InMapSpeedometers::ShowGaugeOf(const Tram* car) {
  for (SpeedometerProperties& p : properties) {
    if (p.speedometer) p.speedometer->SetActive(false);
  }
  if (!car) return;
  for (SpeedometerProperties& p : properties) {
    if (p.tramName == car->gameObject()->name) {
      if (p.speedometer) p.speedometer->SetActive(true);
      break;
    }
  }
}

void InMapSpeedometers::StartRoutine() {
  currentTram = SwitcherCar();
  ShowGaugeOf(currentTram.get());
  checkSpeedometers_.Stop();
  checkSpeedometers_ = StartCoroutine(CheckSpeedometers(), "CheckSpeedometers");
}

Task InMapSpeedometers::CheckSpeedometers() {
  while (true) {
    co_await WaitUntil([this] { return currentTram.get() != prevTram.get(); });
    prevTram = SwitcherCar();
    ShowGaugeOf(prevTram.get());
    // The car it watches is refreshed in the fixed step: when the player changed car
    // again since (two switches in successive frames, a removal right after a switch),
    // the watch would see the same difference again at once and never let the frame end.
    co_await WaitForNextFrame();
  }
}

}  // namespace zelv
