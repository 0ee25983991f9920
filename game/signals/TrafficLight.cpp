/*
 * Runs a crossing's lights as an endless coroutine that switches groups of light objects and waits
 * between the switches. Start and OnEnable clear the lights, set phaseEnd_ to the present and
 * launch the cycle; Hold moves phaseEnd_ on by the length of each phase. FixedUpdate rereads the
 * setting, so a change counts when the cycle next reads MZ or newBufferTime, not during a wait.
 */
#include "game/signals/TrafficLight.h"

#include "engine/core/Reflection.h"
#include "engine/loop/Time.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

void TrafficLight::Reflect(TypeBuilder<TrafficLight>& t) {
  t.Field("redLightX", &TrafficLight::redLightX)
      .Field("greenLightX", &TrafficLight::greenLightX)
      .Field("redLightZ", &TrafficLight::redLightZ)
      .Field("greenLightZ", &TrafficLight::greenLightZ)
      .Field("yellowLight", &TrafficLight::yellowLight)
      .Field("XTime", &TrafficLight::XTime)
      .Field("bufferTime", &TrafficLight::bufferTime)
      .Field("newBufferTime", &TrafficLight::newBufferTime)
      .Field("ZTime", &TrafficLight::ZTime)
      .Field("notWorking", &TrafficLight::notWorking)
      .Field("MZ", &TrafficLight::MZ);
}

void TrafficLight::SetGroup(const std::vector<Ref<GameObject>>& lights, bool on) {
  for (const Ref<GameObject>& g : lights) {
    if (g) g->SetActive(on);
  }
}

void TrafficLight::AllOff() {
  SetGroup(redLightX, false);
  SetGroup(redLightZ, false);
  SetGroup(yellowLight, false);
  SetGroup(greenLightX, false);
  SetGroup(greenLightZ, false);
}

void TrafficLight::ReadSetting() {
  // The settings store, where the settings screen keeps its toggle.
  const int value = setting_.Get();
  MZ = value != 0;
  // With bufferTime 5 the flashing mode has 3 s of amber. With a green of 10 s, each half of the
  // cycle then takes 10 + 3 + 3 = 16 s instead of 10 + 5 = 15 s.
  newBufferTime = value != 0 ? bufferTime - 2 : bufferTime;
}

void TrafficLight::Start() {
  AllOff();
  ReadSetting();
  // Until this is set, OnEnable leaves the launch to Start, so the two do not both start a cycle.
  started_ = true;
  phaseEnd_ = Time::timeAsDouble();
  StartCoroutine(TrafficLightCycle(), "TrafficLightCycle");
}

void TrafficLight::OnEnable() {
  // Disabling ended the running pass; a light enabled again starts its cycle afresh
  // rather than standing dark (or red, with its blocking collider) for good.
  if (!started_) return;
  AllOff();
  phaseEnd_ = Time::timeAsDouble();
  StartCoroutine(TrafficLightCycle(), "TrafficLightCycle");
}

void TrafficLight::FixedUpdate() { ReadSetting(); }

WaitAwaiter TrafficLight::Hold(double seconds) {
  // Counts from the planned end, not from now: if a phase due at 10 s is noticed at 10.03, a 5 s
  // phase after it still ends at 15. The 1e-9 below accepts a time that falls short of the end by
  // a rounding error.
  phaseEnd_ += seconds;
  const double end = phaseEnd_;
  return WaitUntil([end] { return Time::timeAsDouble() >= end - 1e-9; });
}

Task TrafficLight::Flash(std::vector<Ref<GameObject>>& lights) {
  for (int i = 0; i < 3; ++i) {
    SetGroup(lights, false);
    co_await Hold(0.5);
    // The group is left on after the last flash; the cycle itself switches it off.
    SetGroup(lights, true);
    co_await Hold(0.5);
  }
}

Task TrafficLight::TrafficLightCycle() {
  while (true) {
    // Read once per pass, so a light taken out of service finishes its pass first. That pass ends
    // with all groups off, and the amber blinks alone.
    if (notWorking) {
      SetGroup(yellowLight, true);
      co_await Hold(1);
      SetGroup(yellowLight, false);
      co_await Hold(1);
      continue;
    }
    SetGroup(greenLightX, true);
    SetGroup(redLightZ, true);
    co_await Hold(XTime);
    if (MZ) co_await Flash(greenLightX);
    SetGroup(greenLightX, false);
    SetGroup(yellowLight, true);
    co_await Hold(newBufferTime);
    // There is no wait among these four switches, so the change from red Z to red X and green Z
    // happens in one step.
    SetGroup(redLightZ, false);
    SetGroup(redLightX, true);
    SetGroup(yellowLight, false);
    SetGroup(greenLightZ, true);
    co_await Hold(ZTime);
    if (MZ) co_await Flash(greenLightZ);
    SetGroup(greenLightZ, false);
    SetGroup(yellowLight, true);
    co_await Hold(newBufferTime);
    SetGroup(yellowLight, false);
    SetGroup(redLightX, false);
  }
}

}  // namespace zelv
