#pragma once
// Game time and frame time. Inside a fixed step, deltaTime is the fixed-step length
// and time is the fixed-step clock; elsewhere they are the frame's.
#include <cstdint>

namespace zelv {

struct TimeState {
  double time = 0;          // game time at the current frame
  double fixedTime = 0;     // game time of the current fixed step
  double unscaledTime = 0;  // real time at the current frame
  double accumulator = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;
  int maxFixedStepsPerFrame = 16;
  uint64_t frameCount = 0;
  uint64_t fixedStepCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  static uint64_t frameCount();
  static uint64_t fixedStepCount();
  static bool inFixedTimeStep();
  static TimeState& state();
};

}  // namespace zelv
