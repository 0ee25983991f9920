#pragma once
// The process's frame counter: it hooks itself into the engine's per-frame update
// sequence, after the components' frame steps, so it counts every frame whatever
// scene is loaded, and measures real (unscaled) time, so pausing does not change it.
// `fps` is the rate of the last whole second, rounded. It starts the first time it is
// asked for its rate; a world that runs a fresh update sequence gets it installed
// again (with fresh counts) at the next question.
namespace zelv {

class FPS {
 public:
  FPS() = delete;
  static inline int frameCount = 0;
  static inline int fps = 0;
  static inline float timeSinceLastUpdate = 0;
  static inline float updateInterval = 1;
  static inline float averageFPS = 0;

  // The last measured rate; starts the counter if it is not running.
  static int GetFramerate();
  static void EnsureStarted();
  // Whether the current update sequence holds the counter.
  static bool Running();
  // One frame of `unscaledSeconds` (what the sequence entry runs each frame).
  static void CountFrame(float unscaledSeconds);
};

}  // namespace zelv
