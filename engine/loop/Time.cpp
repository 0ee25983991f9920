/*
 * Gives access to the clocks kept in the world's TimeState. Each call fetches them through
 * state(), so a World is needed, and nothing here advances them.
 */
#include "engine/loop/Time.h"

#include "engine/core/World.h"

namespace zelv {

TimeState& Time::state() { return World::Get().time(); }

float Time::deltaTime() {
  const TimeState& t = state();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float s) {
  // Zero, negative and NaN lengths are ignored and the old one stays.
  if (s > 0) state().fixedDeltaTime = s;
}
float Time::time() { return static_cast<float>(timeAsDouble()); }
// During a fixed step this is the fixed clock, so a WaitForSeconds issued there counts from
// fixedTime.
double Time::timeAsDouble() {
  const TimeState& t = state();
  return t.inFixedStep ? t.fixedTime : t.time;
}
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(state().unscaledTime); }
// The value stored for the frame, not a live clock: two calls within a frame agree.
double Time::realtimeSinceStartupAsDouble() { return state().unscaledTime; }
float Time::timeScale() { return state().timeScale; }
void Time::SetTimeScale(float s) { state().timeScale = s < 0 ? 0 : s; }
float Time::maximumDeltaTime() { return state().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float s) {
  if (s > 0) state().maximumDeltaTime = s;
}
uint64_t Time::frameCount() { return state().frameCount; }
uint64_t Time::fixedStepCount() { return state().fixedStepCount; }
bool Time::inFixedTimeStep() { return state().inFixedStep; }

}  // namespace zelv
