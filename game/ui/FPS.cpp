#include "game/ui/FPS.h"

#include "engine/core/Math.h"
#include "engine/loop/PlayerLoop.h"
#include "engine/loop/Time.h"

namespace zelv {

namespace {

constexpr const char* kEntry = "FPS";
// The phase in which the engine runs the components' frame steps.
constexpr const char* kFramePhase = "Update";
// Frame times that add up to the interval in exact numbers may fall a rounding short
// in single precision; such an interval counts as closed.
constexpr float kSlack = 1e-5f;

}  // namespace

bool FPS::Running() {
  const PlayerLoopSystem loop = PlayerLoop::GetCurrentPlayerLoop();
  for (const PlayerLoopSystem& phase : loop.subSystemList) {
    if (phase.type != kFramePhase) continue;
    for (const PlayerLoopSystem& s : phase.subSystemList) {
      if (s.type == kEntry) return true;
    }
    return false;
  }
  return false;
}

void FPS::EnsureStarted() {
  if (Running()) return;
  frameCount = 0;
  fps = 0;
  timeSinceLastUpdate = 0;
  updateInterval = 1;
  averageFPS = 0;
  PlayerLoopSystem loop = PlayerLoop::GetCurrentPlayerLoop();
  for (PlayerLoopSystem& phase : loop.subSystemList) {
    if (phase.type != kFramePhase) continue;
    // A copy of the phase's list with the counter at the end.
    std::vector<PlayerLoopSystem> list = phase.subSystemList;
    list.push_back(PlayerLoopSystem{kEntry, [] { CountFrame(Time::unscaledDeltaTime()); }, {}});
    phase.subSystemList = std::move(list);
    PlayerLoop::SetPlayerLoop(loop);
    return;
  }
}

int FPS::GetFramerate() {
  EnsureStarted();
  return fps;
}

void FPS::CountFrame(float unscaledSeconds) {
  frameCount += 1;
  timeSinceLastUpdate += unscaledSeconds;
  if (timeSinceLastUpdate >= updateInterval - kSlack && timeSinceLastUpdate > 0) {
    averageFPS = static_cast<float>(frameCount) / timeSinceLastUpdate;
    frameCount = 0;
    timeSinceLastUpdate = 0;
  }
  fps = Mathf::RoundToInt(averageFPS);
}

}  // namespace zelv
