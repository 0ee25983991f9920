#pragma once
// The per-frame update sequence: a tree of phases, each with an ordered list of
// subsystems. It can be read, changed and installed again (a process-wide frame
// counter appends itself to the frame-step phase, for example).
//
// Default phases, in order:
//   "Initialization"  "InputUpdate", "LogFlush"
//   "FixedUpdate"     "ScriptRunBehaviourFixedUpdate", "ScriptRunDelayedFixedFrameRate",
//                     "PhysicsFixedUpdate"                      (run once per fixed step)
//   "Update"          "ScriptRunBehaviourStart", "ScriptRunBehaviourUpdate",
//                     "ScriptRunDelayedDynamicFrameRate"        (timed tasks)
//   "PreLateUpdate"   "ScriptRunBehaviourLateUpdate"
//   "PostLateUpdate"  "Render", "ScriptRunDelayedEndOfFrame", "ObjectRemoval", "SceneLoad"
#include <functional>
#include <string>
#include <vector>

namespace zelv {

struct PlayerLoopSystem {
  std::string type;
  std::function<void()> updateDelegate;
  std::vector<PlayerLoopSystem> subSystemList;
  // A top-level phase with this set runs once per fixed step, as many times a frame
  // as game time allows ("FixedUpdate" in the default loop), whatever it is named.
  bool fixedStep = false;
};

class PlayerLoop {
 public:
  static PlayerLoopSystem GetDefaultPlayerLoop();
  static PlayerLoopSystem GetCurrentPlayerLoop();
  static void SetPlayerLoop(const PlayerLoopSystem& loop);
};

}  // namespace zelv
